/*
 * Measures and paints the agenda's rows. Both sides start from calendarAgendaRowAt: sizeHint turns
 * the row into a height through calendarAgendaRowHeight, and paint draws it inside the rectangle
 * the view gives. For tournament lines both go through lineLayout, so a change there moves the
 * measured height and the painted parts together. The empty text and the undated heading have
 * their offsets written out twice, once in the height and once in paint, and the two must be kept
 * equal. The row heights include the gap below a box, which paint takes off again.
 */
#include "screens/calendar/calendar_agenda_delegate.h"

#include "screens/calendar/calendar_agenda_model.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace bv::screens {
namespace {

constexpr int RowGap = 8;
constexpr int Padding = 12;
constexpr int TileWidth = 52;
constexpr int ChevronWidth = 24;
constexpr int BadgeGap = 6;

QFont nameFont()
{
    return theme::themeOf().font(theme::TextRole::titleSmall);
}

QFont lineFont()
{
    return theme::themeOf().font(theme::TextRole::bodySmall);
}

// Two small lines (month and weekday) around a large one (day), plus 4 pixels above and 4 below;
// paint stacks the texts from tile.top() + 4.
int tileHeight()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    return QFontMetrics(t.font(theme::TextRole::labelSmall)).height() * 2
           + QFontMetrics(t.font(theme::TextRole::titleLarge)).height() + 8;
}

using Badge = std::tuple<QString, QString, std::optional<QColor>>;

// Used for measuring and for painting, so both see the same badges in the same order. The status
// comes first, which makes the list non-empty; Demo passes no colour of its own.
QList<Badge> badgesOf(const CalendarAgendaRow& row)
{
    QList<Badge> badges{{core::tournamentStatusLabel(row.status),
                         tournamentStatusIcon(row.status),
                         tournamentStatusColor(theme::themeOf(), row.status)}};
    if (row.demo) {
        badges.append({QStringLiteral("Demo"), QStringLiteral("science"), std::nullopt});
    }
    return badges;
}

// A gap is added after each badge and the last one taken off again: widths of 60 and 50 give 66 +
// 56 - 6 = 116. An empty list would give -6, but badgesOf returns at least the status.
int badgesWidth(const QList<Badge>& badges)
{
    int width = 0;
    for (const auto& [label, icon, color] : badges) {
        width += kit::iconStatusBadgeSize(label, icon).width() + BadgeGap;
    }
    return width - BadgeGap;
}

// Where the parts of a tournament line go inside its box. The name keeps its line; the badges
// follow it when they fit, else they take a line of their own; the other lines wrap.
struct LineLayout
{
    QRect tile;
    QRect name;
    QPoint badges;
    QRect dateLine;
    QRect counts;
    QRect milestone;
    QRect note;
    // The height of the box with its padding, without the RowGap below it.
    int height = 0;
};

// The 10000 only leaves room to wrap downwards; the result is the height the text needs at that
// width.
int wrappedHeight(const QFontMetrics& metrics, int width, const QString& text)
{
    return metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height();
}

// Walks down the text column with y, placing one part after another. Only the left, top and right
// of the box are read, so a caller that wants just the height may pass any box height.
LineLayout lineLayout(const CalendarAgendaRow& row, const QRect& box)
{
    LineLayout layout;
    layout.tile = QRect(box.left() + Padding, box.top() + Padding, TileWidth, tileHeight());
    // QRect::right() is the last pixel inside, hence the + 1 before the gap of 12. In a box 400
    // wide at x = 0 the tile spans 12 to 63, the text starts at 76 and the width below is 399 - 12
    // - 24 - 8 - 76 = 279. The floor of 60 keeps the width positive in a very narrow box.
    const int left = layout.tile.right() + 1 + 12;
    const int width = std::max(60, box.right() - Padding - ChevronWidth - 8 - left);
    const QFontMetrics name(nameFont());
    const QFontMetrics line(lineFont());
    const int badgeHeight = kit::iconStatusBadgeSize(QStringLiteral("X")).height();
    const int nameLine = std::max(name.height(), badgeHeight);
    int y = box.top() + Padding;
    const int badges = badgesWidth(badgesOf(row));
    const int nameWidth = name.horizontalAdvance(row.name);
    // With a width of 279 and badges of 116, a name of 120 needs 248 and shares its line; a name
    // of 160 needs 288 and sends the badges to the next line.
    if (nameWidth + 12 + badges <= width) {
        // The 2 spare pixels keep the whole name inside the width that paint elides it to.
        layout.name = QRect(left, y, nameWidth + 2, nameLine);
        layout.badges = QPoint(left + nameWidth + 12, y + (nameLine - badgeHeight) / 2);
        y += nameLine + 4;
    } else {
        // The name may be wider than this line; paint then cuts it with an ellipsis, since names
        // do not wrap.
        layout.name = QRect(left, y, width, name.height());
        y += name.height() + 4;
        layout.badges = QPoint(left, y);
        y += badgeHeight + 6;
    }
    const int dateHeight = wrappedHeight(line, width, row.dateLine);
    layout.dateLine = QRect(left, y, width, dateHeight);
    y += dateHeight + 2;
    const int countsHeight = wrappedHeight(line, width, row.counts);
    layout.counts = QRect(left, y, width, countsHeight);
    y += countsHeight;
    if (row.milestone) {
        y += 4;
        // Room for the clock icon and a gap of 6. Paint computes the same indent, and a difference
        // would make the text wrap at another width than the one measured here.
        const int indent = std::min(14, line.height()) + 6;
        const int height = wrappedHeight(line, width - indent, *row.milestone);
        layout.milestone = QRect(left, y, width, height);
        y += height;
    }
    if (row.datesPassed) {
        y += 4;
        const int height = wrappedHeight(line, width, QString::fromLatin1(DatesPassedNote));
        layout.note = QRect(left, y, width, height);
        y += height;
    }
    // With short texts the tile is the taller part and sets the height. y started at the top
    // padding, so that is taken off before both paddings are added.
    const int content = std::max(y - box.top() - Padding, layout.tile.height());
    layout.height = content + 2 * Padding;
    return layout;
}

} // namespace

// Must agree with paint for each kind. The floor of 40 keeps the wrap width positive when the view
// is still very narrow.
int calendarAgendaRowHeight(const CalendarAgendaRow& row, int width)
{
    const QFontMetrics line(lineFont());
    switch (row.kind) {
    case CalendarAgendaRow::Kind::emptyText:
        return wrappedHeight(QFontMetrics(theme::themeOf().font(theme::TextRole::bodyMedium)),
                             std::max(40, width - 2 * Padding),
                             row.text)
               + 2 * Padding + RowGap;
    case CalendarAgendaRow::Kind::undatedHeading:
        // 12 above the title, 2 between title and subtitle, 8 below; paint puts the subtitle at 12
        // + 2 = 14 plus the title height.
        return 12 + QFontMetrics(theme::themeOf().font(theme::TextRole::titleMedium)).height() + 2
               + wrappedHeight(line, std::max(40, width), row.subtitle) + 8;
    case CalendarAgendaRow::Kind::event:
        break;
    }
    return lineLayout(row, QRect(0, 0, width, 1000)).height + RowGap;
}

CalendarAgendaDelegate::CalendarAgendaDelegate(const CalendarAgendaSurface& surface, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_surface(surface)
{
}

QSize CalendarAgendaDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const std::optional<CalendarAgendaRow> row = calendarAgendaRowAt(index);
    // The width comes from the surface rather than the option, so the heights match those
    // CalendarAgendaView::fit adds up. An index without a row gets height 0.
    const int width = m_surface.rowWidth();
    return {width, row ? calendarAgendaRowHeight(*row, width) : 0};
}

void CalendarAgendaDelegate::paint(QPainter* painter,
                                   const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const std::optional<CalendarAgendaRow> found = calendarAgendaRowAt(index);
    if (!found) {
        return;
    }
    const CalendarAgendaRow& row = *found;
    const theme::WorkspaceTheme& t = theme::themeOf();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect;
    if (row.kind == CalendarAgendaRow::Kind::emptyText) {
        const QRect box = area.adjusted(0, 0, 0, -RowGap);
        painter->setPen(QPen(t.colors.border, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the 1-pixel pen on pixel centres, so the line stays sharp and
        // inside the box.
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
        painter->setFont(t.font(theme::TextRole::bodyMedium));
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(
            box.adjusted(Padding, Padding, -Padding, -Padding), Qt::TextWordWrap | Qt::AlignLeft, row.text);
        painter->restore();
        return;
    }
    if (row.kind == CalendarAgendaRow::Kind::undatedHeading) {
        const QFont title = t.font(theme::TextRole::titleMedium);
        const int titleHeight = QFontMetrics(title).height();
        painter->setFont(title);
        painter->setPen(t.colors.foreground);
        painter->drawText(QRect(area.left(), area.top() + 12, area.width(), titleHeight), Qt::AlignLeft, row.text);
        painter->setFont(lineFont());
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(QRect(area.left(), area.top() + 14 + titleHeight, area.width(), area.height()),
                          Qt::TextWordWrap | Qt::AlignLeft,
                          row.subtitle);
        painter->restore();
        return;
    }

    // The strip of RowGap left below the box is what separates the lines.
    const QRect box = area.adjusted(0, 0, 0, -RowGap);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
    painter->fillPath(outline, t.colors.card);
    kit::ListRowOptions look;
    look.radius = t.l();
    // Drawn between the card fill and the border, so the hover look covers the first and not the
    // second.
    kit::paintListRow(*painter, QRectF(box), look, m_surface.hoveredRow() == index.row(), false);
    painter->setPen(QPen(t.colors.border, 1));
    painter->drawPath(outline);
    // The widget pointer may be null and is checked before its focus is asked for.
    if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        painter->setPen(QPen(t.colors.ring, 2));
        painter->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), t.l(), t.l());
    }

    // The same function gave the row its height, so the parts end inside the box as long as it has
    // the measured width.
    const LineLayout layout = lineLayout(row, box);
    // The date tile: the month in the status colour, the day large, the weekday.
    const QColor statusColor = tournamentStatusColor(t, row.status);
    const QRect& tile = layout.tile;
    QPainterPath tilePath;
    tilePath.addRoundedRect(QRectF(tile), t.r(), t.r());
    painter->fillPath(tilePath, theme::withAlpha(statusColor, t.isDark() ? 0.18 : 0.10));
    QFont small = t.font(theme::TextRole::labelSmall);
    small.setBold(true);
    const int smallHeight = QFontMetrics(small).height();
    const QFont large = t.font(theme::TextRole::titleLarge);
    const int largeHeight = QFontMetrics(large).height();
    painter->setFont(small);
    painter->setPen(statusColor);
    painter->drawText(QRect(tile.left(), tile.top() + 4, tile.width(), smallHeight), Qt::AlignCenter, row.tile.month);
    painter->setFont(large);
    painter->setPen(t.colors.foreground);
    painter->drawText(
        QRect(tile.left(), tile.top() + 4 + smallHeight, tile.width(), largeHeight), Qt::AlignCenter, row.tile.day);
    painter->setFont(t.font(theme::TextRole::labelSmall));
    painter->setPen(t.colors.mutedForeground);
    painter->drawText(QRect(tile.left(), tile.top() + 4 + smallHeight + largeHeight, tile.width(), smallHeight),
                      Qt::AlignCenter,
                      row.tile.weekday);

    // The name with its badges, then the lines.
    const QFont nameFace = nameFont();
    const QFontMetrics nameMetrics(nameFace);
    painter->setFont(nameFace);
    painter->setPen(t.colors.foreground);
    painter->drawText(layout.name,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(row.name, Qt::ElideRight, layout.name.width()));
    const int right = layout.dateLine.right();
    // Matters when the badges have their own line but it is too narrow: the first one that would
    // pass the column's right edge ends the loop, and those after it are left out too. The status
    // comes first and so has the best chance to stay.
    int x = layout.badges.x();
    for (const auto& [label, icon, color] : badgesOf(row)) {
        const QSize size = kit::iconStatusBadgeSize(label, icon);
        if (x + size.width() > right + 1) {
            break;
        }
        kit::paintIconStatusBadge(*painter, QRectF(QPointF(x, layout.badges.y()), QSizeF(size)), label, icon, color);
        x += size.width() + BadgeGap;
    }
    painter->setFont(lineFont());
    painter->setPen(t.colors.mutedForeground);
    painter->drawText(layout.dateLine, Qt::TextWordWrap | Qt::AlignLeft, row.dateLine);
    painter->drawText(layout.counts, Qt::TextWordWrap | Qt::AlignLeft, row.counts);
    if (row.milestone) {
        const QFontMetrics lineMetrics(lineFont());
        const int icon = std::min(14, lineMetrics.height());
        // Centred on the first line of the milestone, also when its text wraps.
        kit::paintIcon(
            *painter,
            QRectF(layout.milestone.left(), layout.milestone.top() + (lineMetrics.height() - icon) / 2.0, icon, icon),
            QStringLiteral("schedule"),
            t.colors.primary);
        painter->setPen(t.colors.foreground);
        painter->drawText(
            layout.milestone.adjusted(icon + 6, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft, *row.milestone);
    }
    if (row.datesPassed) {
        // A theme may leave the warning colour unset; the note then takes the destructive one.
        painter->setPen(t.colors.warning.isValid() ? t.colors.warning : t.colors.destructive);
        painter->drawText(layout.note, Qt::TextWordWrap | Qt::AlignLeft, QString::fromLatin1(DatesPassedNote));
    }
    kit::paintIcon(*painter,
                   QRectF(box.right() - Padding - ChevronWidth + 3, box.center().y() - 9, 18, 18),
                   QStringLiteral("chevron_right"),
                   t.colors.mutedForeground);
    painter->restore();
}

} // namespace bv::screens
