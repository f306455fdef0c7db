/*
 * Shows one list of platforms twice, as a ring and as legend rows, and keeps the two in step. The
 * card holds the platforms and the highlighted key; each change to either ends in refresh(), which
 * derives the colours, the middle texts and the rows from them. A row chosen in the list hands its
 * key to toggleHighlight(), so the highlight travels from the list through the card to both
 * displays. The model is reset only when its rows differ, while the highlight goes to it by a
 * separate call.
 */
#include "screens/admin/devices_card.h"

#include "admin/audience_breakdown.h"
#include "screens/admin/admin_colors.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/donut_chart.h"
#include "screens/admin/segment_list_model.h"
#include "screens/admin/segment_list_view.h"
#include "screens/admin/segment_row_delegate.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QVBoxLayout>

namespace bv::admin {

using theme::TextRole;

// The labels, the ring and the list are created without a parent; adding them to the column makes
// the body own them. The closing refresh() uses all of them, so it must stay last.
DevicesCard::DevicesCard(QWidget* parent)
    : AdminCard(nullptr, QMargins(20, 20, 20, 20), parent)
    , m_chart(new DonutChart)
    , m_empty(new AdminLabel(
          QStringLiteral("No signed-in activity in this period."), TextRole::bodyMedium, AdminLabel::Tone::muted))
    , m_model(new SegmentListModel(this))
    , m_list(new SegmentListView(true))
{
    setObjectName(QStringLiteral("devices-card"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new AdminLabel(QStringLiteral("Devices"), TextRole::titleMedium));
    column->addWidget(new AdminLabel(
        QStringLiteral("Last observed platform \u00b7 active users"), TextRole::bodySmall, AdminLabel::Tone::muted));
    column->addWidget(m_chart, 0, Qt::AlignHCenter);
    column->addWidget(m_empty);
    m_list->setObjectName(QStringLiteral("devices-list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SegmentRowDelegate(SegmentRowDelegate::Look::colourDot, m_list));
    column->addWidget(m_list);
    column->addWidget(
        new AdminLabel(QStringLiteral("One last-observed platform per active account. Select a platform to "
                                      "highlight it. Older clients may remain unknown."),
                       TextRole::bodySmall,
                       AdminLabel::Tone::muted));
    setChild(body);
    auto choose = [this](const QModelIndex& index) {
        toggleHighlight(index.data(SegmentListModel::KeyRole).toString());
    };
    connect(m_list, &QAbstractItemView::clicked, this, choose);
    connect(m_list, &QAbstractItemView::activated, this, choose);
    refresh();
}

void DevicesCard::setSegments(const QList<AudienceSegment>& platforms)
{
    m_platforms = platforms;
    // The highlight is held by key, so it survives a new order or new counts. A key that is gone
    // must be dropped before refresh(): with no segment matching it, every arc would be faded.
    if (!highlightedSegment(m_platforms, m_highlighted)) {
        m_highlighted.reset();
    }
    refresh();
}

void DevicesCard::toggleHighlight(const QString& key)
{
    if (m_highlighted == key) {
        m_highlighted.reset();
    } else {
        m_highlighted = key;
    }
    refresh();
}

void DevicesCard::refresh()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const qint64 total = segmentTotal(m_platforms);
    QList<QColor> colors;
    for (const AudienceSegment& segment : m_platforms) {
        colors.append(platformColor(segment.key, t));
    }
    const std::optional<AudienceSegment> highlighted = highlightedSegment(m_platforms, m_highlighted);
    DonutChartPainter painter;
    // New list objects are made on each refresh. The painter's repaint test compares the pointers,
    // so the ring is redrawn each time, even with equal contents.
    painter.segments = std::make_shared<const QList<AudienceSegment>>(m_platforms);
    painter.colors = std::make_shared<const QList<QColor>>(colors);
    painter.highlightedKey = m_highlighted;
    painter.trackColor = adminTrackColor(t);
    m_chart->setPainter(std::move(painter),
                        QString::number(highlighted ? highlighted->users : total),
                        highlighted ? highlighted->label : QStringLiteral("active users"));
    m_chart->setAccessibleName(devicesAccessibleText(m_platforms));
    m_empty->setVisible(total == 0);
    // A reset makes the view forget its current row, so a change of highlight alone must not cause
    // one. The sizes are compared first because std::equal walks the model's rows for the full
    // length of m_platforms. Colours are not compared.
    if (m_model->segments().size() != m_platforms.size() || m_model->rowCount() == 0
        || !std::equal(
            m_platforms.begin(), m_platforms.end(), m_model->segments().begin(), [](const auto& a, const auto& b) {
                return a.key == b.key && a.label == b.label && a.users == b.users;
            })) {
        m_model->setSegments(m_platforms, total, colors);
    }
    // Comes after the rows are set, since the model announces the change for the rows it holds at
    // that moment.
    m_model->setHighlightedKey(m_highlighted);
}

// Emptying the model first is what forces the refill: the platforms are unchanged by a theme
// change, and refresh() would otherwise find equal rows and leave the old colours in place.
void DevicesCard::changeEvent(QEvent* event)
{
    AdminCard::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // The colours follow the theme: the rows are filled again.
        m_model->setSegments({}, 0, {});
        refresh();
    }
}

} // namespace bv::admin
