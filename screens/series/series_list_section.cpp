/*
 * Shows the series of the workspace as tappable rows, or an empty state when there are none. A
 * change of the controller goes through a gate to refresh(), which rebuilds all rows from the
 * controller's list; the section holds no copy of the series itself. Taps and deletions only call
 * the actions given by the owner, with the series id that each row carries as its key, so the rows
 * change once the controller does.
 */
#include "screens/series/series_list_section.h"

#include "core/series.h"
#include "screens/series/series_widgets.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/notes.h"
#include "shell/refresh_when_shown.h"
#include "store/workspace_controller.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::series {

// Keeps the order of the input and fills only the parts this list shows. With 3 tournaments and 12
// players the subtitle reads "3 stages · 12 entrants".
QList<SeriesRow> seriesListRows(const QList<core::Series>& seriesList)
{
    QList<SeriesRow> rows;
    rows.reserve(seriesList.size());
    for (const core::Series& series : seriesList) {
        SeriesRow row;
        row.key = series.id;
        row.title = series.name;
        row.titleBold = true;
        row.badge = series.finished ? QStringLiteral("Completed") : QStringLiteral("Open");
        row.subtitle = QString::number(series.tournamentIds.size()) + QStringLiteral(" stages · ")
                       + QString::number(series.playerIds.size()) + QStringLiteral(" entrants");
        row.actionIcon = QStringLiteral("delete");
        row.actionTip = QStringLiteral("Delete series");
        row.chevron = true;
        row.tappable = true;
        rows.append(row);
    }
    return rows;
}

// Keeps a reference to the controller, which must therefore outlive the section.
SeriesListSection::SeriesListSection(store::WorkspaceController& controller, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
{
    setObjectName(QStringLiteral("series-list-section"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("series-list-page"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(16);
    auto* title =
        new SeriesText(theme::TextRole::headlineSmall, RowInk::foreground, QStringLiteral("Series"), m_content);
    title->setObjectName(QStringLiteral("series-list-title"));
    column->addWidget(title);
    m_new = seriesButton(QStringLiteral("series-new"),
                         QStringLiteral("New series"),
                         theme::ButtonKind::primary,
                         QStringLiteral("add"),
                         m_content);
    column->addWidget(m_new, 0, Qt::AlignLeft);
    connect(m_new, &QPushButton::clicked, this, [this] {
        // Each action may be left empty; calling an empty std::function would throw, so all three
        // are tested first.
        if (m_actions.newSeries) {
            m_actions.newSeries();
        }
    });
    m_empty = new kit::EmptyState(QStringLiteral("trophy"), QStringLiteral("No series yet"), nullptr, m_content);
    m_empty->setObjectName(QStringLiteral("series-list-empty"));
    column->addWidget(m_empty);
    m_list = new SeriesRowList(QStringLiteral("series-list"), m_content);
    column->addWidget(m_list);
    column->addStretch(1);
    connect(m_list, &SeriesRowList::rowTapped, this, [this](const QString& id) {
        if (m_actions.openSeries) {
            m_actions.openSeries(id);
        }
    });
    // The row also reports a screen position for its action, which deleting does not need.
    connect(m_list, &SeriesRowList::actionTriggered, this, [this](const QString& id, const QPoint&) {
        if (m_actions.deleteSeries) {
            m_actions.deleteSeries(id);
        }
    });
    m_scroll->setWidget(m_content);

    // Change signals go to the gate and not straight to refresh(), so that the gate decides when
    // the rows are rebuilt.
    auto* gate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller, &store::WorkspaceController::changed, gate, &shell::RefreshWhenShown::request);
    // Fills the section once without waiting for a first change signal.
    refresh();
}

void SeriesListSection::refresh()
{
    const QList<SeriesRow> rows = seriesListRows(m_controller.series());
    m_list->setRows(rows);
    // Exactly one of the list and the empty state is visible after each refresh.
    m_list->setVisible(!rows.isEmpty());
    m_empty->setVisible(rows.isEmpty());
}

void SeriesListSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The side padding depends on the width, so the margins of the content are set here and not in
    // the constructor. They are whole pixels, hence the rounding.
    const int side = qRound(kit::contentSidePadding(width()));
    m_content->layout()->setContentsMargins(side, 16, side, 24);
}

} // namespace bv::series
