/*
 * Shows the history rows of a ReportHistoryModel in a list that grows to its full height. The
 * model supplies texts and flags by role, HistoryDelegate measures and paints a row from them, and
 * the view holds the entrance state that the delegate asks for while painting. A valid player
 * number is what makes a row tappable: it decides the hover and pressed looks, the focus ring, the
 * hand cursor and whether activation emits playerActivated(). Changes of rows or theme ask the
 * surrounding layout to read the height again.
 */
#include "screens/reports/report_history_list.h"

#include "screens/common/federation_flag.h"
#include "screens/reports/report_history_model.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/list_row.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace bv::screens {
namespace {

using reports::ReportHistoryModel;
using theme::themeOf;

// Flags are three quarters as high as wide, so 15 px here.
constexpr int FlagWidth = 20;

QFont actionFont()
{
    QFont font = themeOf().font(theme::TextRole::bodySmall);
    font.setPixelSize(qRound(theme::DisplaySettings::instance().scaled(12)));
    font.setWeight(QFont::DemiBold);
    return font;
}

class HistoryDelegate final : public QStyledItemDelegate
{
public:
    explicit HistoryDelegate(ReportHistoryList* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceTheme& t = themeOf();
        int height = QFontMetrics(actionFont()).height();
        if (!index.data(ReportHistoryModel::DetailRole).toString().isEmpty()) {
            // The detail line is at least as high as the flag when the row shows one. With an
            // action line of 16 px and a detail line of 17 px the content is 16 + 2 + 17 = 35 px.
            height += 2
                      + std::max(QFontMetrics(t.font(theme::TextRole::bodySmall)).height(),
                                 index.data(ReportHistoryModel::ShowsFederationRole).toBool() ? FlagWidth * 3 / 4 : 0);
        }
        // The 24 px are the 12 px above and below that paint() takes off again, so the two must
        // change together. Content of 35 px gives a row of 59 px; a lone action line of 16 px
        // gives 40 and is raised to 52.
        return {option.rect.width(), std::max(height + 24, 52)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceTheme& t = themeOf();
        // Asking for the value is also what starts a row's entrance, so it belongs in painting and
        // not in measuring, which covers rows not yet seen.
        const qreal entrance = m_view->entranceValue(index.data(ReportHistoryModel::KeyRole).toString());
        if (entrance <= 0) {
            return;
        }
        painter->save();
        kit::ListEntrances::apply(*painter, option.rect, entrance);
        painter->setRenderHint(QPainter::Antialiasing);
        const bool tappable = index.data(ReportHistoryModel::PlayerNumberRole).isValid();
        kit::ListRowOptions row;
        // The last row has no divider. When a row is added below it, it needs one.
        row.divider = index.row() + 1 < index.model()->rowCount();
        row.minHeight = 52;
        kit::paintListRow(*painter,
                          option.rect,
                          row,
                          tappable && (option.state & QStyle::State_MouseOver),
                          tappable && (option.state & QStyle::State_Sunken));

        const QFont action = actionFont();
        const QFont small = t.font(theme::TextRole::bodySmall);
        const QString time = index.data(ReportHistoryModel::TimeRole).toString();
        const int timeWidth = QFontMetrics(small).horizontalAdvance(time);
        const QRect area = option.rect.adjusted(16, 12, -16, -12);
        // The time keeps its full width and the texts give way. In a row 400 px wide starting at
        // 0, the area runs from 16 to 383; a time 100 px wide leaves the texts up to 383 - 100 -
        // 16 = 267.
        const int textRight = area.right() - timeWidth - 16;

        painter->setFont(small);
        painter->setPen(t.colors.mutedForeground);
        // QRect::right() is the last pixel inside the rectangle, so the extra pixel of width makes
        // the time end exactly on the area's edge.
        painter->drawText(QRect(area.right() - timeWidth, area.top(), timeWidth + 1, area.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          time);

        const QString detail = index.data(ReportHistoryModel::DetailRole).toString();
        const int actionHeight = QFontMetrics(action).height();
        const int block = detail.isEmpty() ? actionHeight : actionHeight + 2 + QFontMetrics(small).height();
        // Action and detail are centred as one block, so a row without detail has its action in
        // the middle.
        int y = area.top() + (area.height() - block) / 2;
        painter->setFont(action);
        painter->setPen(t.colors.foreground);
        // In a very narrow row the time can leave less than nothing; zero keeps the width valid
        // for the rectangle and for eliding.
        const int textWidth = std::max(0, textRight - area.left());
        painter->drawText(QRect(area.left(), y, textWidth, actionHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(action).elidedText(index.data().toString(), Qt::ElideRight, textWidth));
        if (!detail.isEmpty()) {
            y += actionHeight + 2;
            int x = area.left();
            const int lineHeight = QFontMetrics(small).height();
            if (index.data(ReportHistoryModel::ShowsFederationRole).toBool()) {
                const qreal flagHeight = FlagWidth * 0.75;
                // Centred on the detail line: with a line of 17 px the 15 px flag starts 1 px
                // below its top. A line lower than the flag makes the offset negative, and the
                // flag then stands out equally above and below.
                paintFederationFlag(*painter,
                                    QRectF(x, y + (lineHeight - flagHeight) / 2, FlagWidth, flagHeight),
                                    index.data(ReportHistoryModel::FederationRole).toString());
                x += FlagWidth + 8;
            }
            painter->setFont(small);
            painter->setPen(t.colors.mutedForeground);
            const int detailWidth = std::max(0, textRight - x);
            painter->drawText(QRect(x, y, detailWidth, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(small).elidedText(detail, Qt::ElideRight, detailWidth));
        }
        if ((option.state & QStyle::State_HasFocus) && tappable) {
            painter->setPen(QPen(t.colors.ring, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), t.r(), t.r());
        }
        // Undoes the entrance's changes to the painter, which the view goes on to use for the next
        // row.
        painter->restore();
    }

private:
    ReportHistoryList* m_view;
};

} // namespace

ReportHistoryList::ReportHistoryList(ReportHistoryModel& model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_entrances(new kit::ListEntrances(this))
{
    setObjectName(QStringLiteral("report-history"));
    setModel(&model);
    // The view does not take ownership of a delegate; this one is deleted with the list because
    // the list is its parent.
    setItemDelegate(new HistoryDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent() could
    // not set the cursor on hover.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setAccessibleName(QStringLiteral("History"));
    // Rows without a player number can still be activated by the view, so the number is tested
    // here again.
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const QVariant number = index.data(ReportHistoryModel::PlayerNumberRole);
        if (number.isValid()) {
            emit playerActivated(number.toLongLong());
        }
    });
    // sizeHint() is the sum of the rows, and a layout does not ask for it again until told that it
    // changed.
    const auto resized = [this] {
        updateGeometry();
    };
    connect(&model, &QAbstractItemModel::modelReset, this, resized);
    connect(&model, &QAbstractItemModel::rowsInserted, this, resized);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, resized);
}

qreal ReportHistoryList::entranceValue(const QString& key)
{
    // Outside a scope a row enters at once: the first index waits for nothing.
    return m_entrances->value(key, 0);
}

void ReportHistoryList::setClock(std::function<qint64()> clock)
{
    m_entrances->setClock(std::move(clock));
}

const QStringList& ReportHistoryList::enteredKeys() const
{
    return m_entrances->enteredKeys();
}

bool ReportHistoryList::isEntering() const
{
    return m_entrances->isEntering();
}

QSize ReportHistoryList::sizeHint() const
{
    int height = 0;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        // Rows differ in height, with and without detail, so each is measured: rows of 52 and 59
        // px make a list of 111 px plus the frame. An empty model gives the frame alone.
        height += sizeHintForRow(row);
    }
    return {QListView::sizeHint().width(), height + 2 * frameWidth()};
}

void ReportHistoryList::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // The rows' height, and so the list's, follows the text size.
        scheduleDelayedItemsLayout();
        updateGeometry();
        viewport()->update();
    }
}

void ReportHistoryList::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The cursor is set on the viewport, the child widget that lies under the mouse. Below the
    // last row the index is invalid and the arrow returns.
    viewport()->setCursor(index.isValid() && index.data(ReportHistoryModel::PlayerNumberRole).isValid()
                              ? Qt::PointingHandCursor
                              : Qt::ArrowCursor);
}

} // namespace bv::screens
