/*
 * Shows rows of several kinds in one scrolling list, with text and cards painted by a delegate and
 * buttons, menus and checkboxes as real widgets laid over the rows. Setting the rows records the
 * control specs by key, updates the model, runs the layout and then matches the widgets to the
 * rows in view. Row heights and control rectangles come from a single geometry calculation that
 * the delegate and the view both use, so the spacing numbers used in painting have to agree with
 * it. Widgets come and go with scrolling; their handlers hold a key and look up the current spec
 * when triggered.
 */
#include "teams/team_list.h"

#include "screens/tournament/board_rows.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>

#include <algorithm>

namespace bv::teams {
namespace {

using Kind = TeamListRow::Kind;
using ControlKind = TeamListControl::Kind;

constexpr qreal Radius = 14;
constexpr qreal CardPadding = 16;

struct Fonts
{
    QFont title;
    QFont body;
    QFont small;
    QFont score;
    QFont label;
};

// Built afresh on each call, so a change of theme or text scale shows up at the next measurement
// or paint. Both geometry() and paint() take their line heights from here, which keeps reserved
// and painted heights equal.
Fonts fonts()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    Fonts f{t.font(theme::TextRole::titleSmall),
            t.font(theme::TextRole::bodyMedium),
            t.font(theme::TextRole::bodySmall),
            t.font(theme::TextRole::titleLarge),
            t.font(theme::TextRole::labelLarge)};
    // The score size follows the text scale but stops shrinking at half: scale 1.5 gives 33
    // pixels, while 0.3 is treated as 0.5 and gives 11.
    f.score.setPixelSize(qRound(22 * std::max<qreal>(theme::textScale(), 0.5)));
    f.score.setWeight(QFont::Bold);
    f.label.setWeight(QFont::Bold);
    return f;
}

// Rounded up to a whole pixel, so a line of 17.2 takes 18 and stacked lines don't cut into each
// other.
qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// Not rounded, so callers add a few pixels of slack before using it as a box width; otherwise
// paintText() could elide a text that just fits.
qreal textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Lays sizes out left to right from the origin, wrapping at the width; returns the rectangles and
// the height taken.
qreal flowSizes(const QList<QSizeF>& sizes, QPointF origin, qreal width, qreal gapX, qreal gapY, QList<QRectF>& out)
{
    // With width 120, gapX 10 and item widths 50, 60 and 40, the first sits at 0, the second at 60
    // and ends exactly on 120, and the third would start at 130, so it wraps to the next line.
    qreal x = 0;
    qreal y = 0;
    qreal lineHeightNow = 0;
    for (const QSizeF& size : sizes) {
        // The x > 0 test lets an item wider than the whole width stay on its line instead of
        // leaving an empty line before it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeightNow + gapY;
            lineHeightNow = 0;
        }
        out.append(QRectF(origin + QPointF(x, y), size));
        x += size.width() + gapX;
        lineHeightNow = std::max(lineHeightNow, size.height());
    }
    // The last line adds no gapY, and an empty list takes no height at all.
    return sizes.isEmpty() ? 0 : y + lineHeightNow;
}

enum class BoardForm
{
    line,
    sideBySide,
    stacked,
};

// Picks the layout from the width measured in unscaled text units, so larger text falls back to a
// narrower form sooner: 800 pixels is a line at scale 1, but at scale 1.5 it counts as 533 and
// becomes sideBySide. Painting and geometry must pass the full row width, or they would choose
// different forms for the same row.
BoardForm boardForm(qreal width)
{
    const qreal logical = width / std::max<qreal>(theme::textScale(), 0.01);
    if (logical >= 660) {
        return BoardForm::line;
    }
    return logical >= 300 ? BoardForm::sideBySide : BoardForm::stacked;
}

// Size of the text shown where a board row has no control. geometry() reserves this size and
// paint() draws into it; the 8 extra pixels keep the label from being elided.
QSizeF fixedLabelSize(const QString& label)
{
    const Fonts f = fonts();
    return QSizeF(std::ceil(textWidth(f.label, label)) + 8, lineHeight(f.label));
}

// Paints one row's slice of a card that may run over several rows. Only the outer ends are rounded
// and closed; a middle slice shows just its fill and side borders, so neighbouring rows join
// without a seam.
void paintCard(QPainter& p, const QRectF& area, CardPart part, const QColor& fill, const QColor& border)
{
    if (part == CardPart::none) {
        return;
    }
    const bool roundTop = part == CardPart::top || part == CardPart::single;
    const bool roundBottom = part == CardPart::bottom || part == CardPart::single;
    // On a side that isn't rounded, the shape reaches 16 pixels past the row, which puts its
    // corners and horizontal border outside the clip. The half pixel insets centre the 1 pixel pen
    // on a pixel row so that the border stays sharp.
    const QRectF shape = area.adjusted(0.5, roundTop ? 0.5 : -Radius - 2, -0.5, roundBottom ? -0.5 : Radius + 2);
    p.save();
    // This clip cuts off the overhanging part of the shape; without it a slice would paint into
    // the rows above and below.
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(shape, Radius, Radius);
    p.restore();
}

// Draws a single line, centred vertically in the rectangle. Callers pass only the horizontal
// alignment, and text that is too wide ends in an ellipsis rather than running into its
// neighbours.
void paintText(
    QPainter& p, const QRectF& rect, const QFont& font, const QColor& color, const QString& text, Qt::Alignment align)
{
    p.setFont(font);
    p.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    p.drawText(rect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

void paintChevron(QPainter& p, const QRectF& rect, bool expanded, const QColor& color)
{
    const QIcon icon =
        kit::kitIcon(expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), color, 22);
    icon.paint(&p, rect.toAlignedRect());
}

} // namespace

// ---- Model

void TeamListModel::setRows(QList<TeamListRow> rows)
{
    // Keys must match in number and order to count as the same. If the sizes differ the loop never
    // starts, so m_rows[i] is not read out of range.
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i) {
        sameKeys = rows[i].key == m_rows[i].key;
    }
    if (!sameKeys) {
        // A reset makes the view drop its current index and layout state, so it is kept for when
        // rows are added, removed or reordered. With the same keys, rows are updated in place and
        // the scroll position and keyboard position survive.
        beginResetModel();
        m_rows = std::move(rows);
        m_index.clear();
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            // If two rows share a key, the later one wins and rowOfKey() finds only that one.
            m_index.insert(m_rows[i].key, int(i));
        }
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Only rows that differ are announced, which spares the others a repaint and avoids a new
        // layout when nothing visible changed.
        if (!(rows[i] == m_rows[i])) {
            m_rows[i] = std::move(rows[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        } else {
            // The callbacks may hold a newer tournament copy.
            m_rows[i].controls = std::move(rows[i].controls);
        }
    }
}

int TeamListModel::rowOfKey(const QString& key) const
{
    // An unknown key gives -1, which scrollToKey() relies on.
    return m_index.value(key, -1);
}

int TeamListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: rows exist under the invalid root index only, and no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TeamListModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that are out of range, belong to another model or have a parent, so the row
    // access below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TeamListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.kind == Kind::summary ? row.summary.home + QStringLiteral(" \u2013 ") + row.summary.away : row.title;
    case Qt::AccessibleTextRole: {
        QStringList parts;
        if (row.kind == Kind::summary) {
            parts << row.summary.home << row.summary.away << row.summary.score << row.summary.hint;
        } else {
            parts << row.leading << row.title << row.primary << row.secondary << row.subtitle << row.trailing;
        }
        // Dropping the empty fields keeps the spoken text free of stray separators: "1", "",
        // "Anna" reads as "1, Anna".
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    case RowRole:
        // Hands out a pointer into m_rows, not a copy. It may dangle or show different content
        // after the next setRows(), so use it at once and don't store it.
        return QVariant::fromValue(&row);
    default:
        return {};
    }
}

void OverlayComboBox::showPopup()
{
    // Emitted before the list opens, so the onOpened callback wired up in makeControl() runs while
    // the popup is still closed.
    emit popupAboutToShow();
    QComboBox::showPopup();
}

// ---- Delegate

TeamRowDelegate::TeamRowDelegate(TeamListView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

// Uses the view's rowWidth() rather than the option's rectangle, because the row height depends on
// the width at which its content wraps. The fractional height is rounded up so nothing is cut off.
QSize TeamRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* row = index.data(TeamListModel::RowRole).value<const TeamListRow*>();
    if (row == nullptr) {
        return {};
    }
    const qreal width = m_view->rowWidth();
    return QSize(int(width), int(std::ceil(m_view->geometry(*row, width).height)));
}

// Paints everything except the controls, which are child widgets of the viewport placed by
// syncControls(). Where a row has controls, the text widths are worked out from the rectangles in
// geometry() so that names stop short of them.
void TeamRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* row = index.data(TeamListModel::RowRole).value<const TeamListRow*>();
    if (row == nullptr) {
        return;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    const Fonts f = fonts();
    QPainter& p = *painter;
    p.save();
    const QRectF full = QRectF(option.rect);
    // Rows carry their own gap at the top, which stays unpainted. Keep the two rectangles apart:
    // area starts below the gap, while the rectangles from geometry() count from the top of full
    // and already include it.
    const QRectF area = full.adjusted(0, row->spaceAbove, 0, 0);
    paintCard(p, area, row->card, t.colors.card, t.colors.border);
    if (row->tappable && (option.state & QStyle::State_MouseOver)) {
        p.save();
        // One pixel in from each edge, so the hover tint leaves the card's border visible.
        p.setClipRect(area.adjusted(1, 1, -1, -1));
        p.fillRect(area, t.hoverFill());
        p.restore();
    }
    const QColor ink = t.colors.foreground;
    const QColor muted = t.colors.mutedForeground;
    const qreal titleH = lineHeight(f.title);
    const qreal bodyH = lineHeight(f.body);
    const qreal smallH = lineHeight(f.small);
    // Badges, colour dots and fixed columns grow with the text but never shrink below their normal
    // size. geometry() uses the same floor, and the two must stay alike.
    const qreal scale = std::max<qreal>(theme::textScale(), 1);

    switch (row->kind) {
    case Kind::summary: {
        // The tinted head of the card.
        paintCard(p,
                  area.adjusted(1, 1, -1, 0),
                  row->card == CardPart::single ? CardPart::single : CardPart::top,
                  theme::withAlpha(t.colors.primary, 0.045),
                  Qt::transparent);
        const QRectF inner = area.adjusted(14, 14, -14, -14);
        const TeamMatchSummaryData& s = row->summary;
        // A bye shows only the home name and the score text, then leaves before the hint;
        // geometry() reserves no hint line for it either.
        if (s.bye) {
            paintText(p, QRectF(inner.topLeft(), QSizeF(inner.width(), titleH)), f.title, ink, s.home, Qt::AlignLeft);
            paintText(p,
                      QRectF(inner.left(), inner.top() + titleH + 4, inner.width(), bodyH),
                      f.body,
                      muted,
                      s.score,
                      Qt::AlignLeft);
            break;
        }
        const qreal scoreH = lineHeight(f.score);
        // Wide enough for the longer of score and caption, plus 4 pixels so that neither is
        // elided.
        const qreal blockW =
            std::max(textWidth(f.score, s.score), textWidth(f.small, QStringLiteral("Game points"))) + 4;
        qreal y = inner.top();
        // Must be the same test on the same inner width as in geometry(), which subtracts 28 for
        // these two insets of 14. A mismatch would paint the tall form into a row measured for the
        // low one.
        if (isWideMatchSummary(inner.width(), theme::textScale())) {
            const qreal blockH = scoreH + smallH;
            // The names share what is left after the score block and a 16 pixel gap on both sides
            // of it. With an inner width of 500 and a block of 100, each name gets 184 and the
            // block starts at 200.
            const qreal nameW = std::max<qreal>(0, (inner.width() - blockW - 32) / 2);
            const qreal centre = y + blockH / 2;
            paintText(p, QRectF(inner.left(), centre - titleH / 2, nameW, titleH), f.title, ink, s.home, Qt::AlignLeft);
            paintText(p,
                      QRectF(inner.right() - nameW, centre - titleH / 2, nameW, titleH),
                      f.title,
                      ink,
                      s.away,
                      Qt::AlignRight);
            const qreal bx = inner.left() + nameW + 16;
            paintText(p, QRectF(bx, y, blockW, scoreH), f.score, ink, s.score, Qt::AlignHCenter);
            paintText(p,
                      QRectF(bx, y + scoreH, blockW, smallH),
                      f.small,
                      muted,
                      QStringLiteral("Game points"),
                      Qt::AlignHCenter);
            y += blockH;
        } else {
            paintText(p, QRectF(inner.left(), y, inner.width(), titleH), f.title, ink, s.home, Qt::AlignHCenter);
            y += titleH + 8;
            paintText(p, QRectF(inner.left(), y, inner.width(), scoreH), f.score, ink, s.score, Qt::AlignHCenter);
            paintText(p,
                      QRectF(inner.left(), y + scoreH, inner.width(), smallH),
                      f.small,
                      muted,
                      QStringLiteral("Game points"),
                      Qt::AlignHCenter);
            y += scoreH + smallH + 8;
            paintText(p, QRectF(inner.left(), y, inner.width(), titleH), f.title, ink, s.away, Qt::AlignHCenter);
            y += titleH;
        }
        // The 8 pixel gap and one small line are what geometry() adds to the height when there is
        // a hint.
        if (!s.hint.isEmpty()) {
            paintText(p, QRectF(inner.left(), y + 8, inner.width(), smallH), f.small, muted, s.hint, Qt::AlignHCenter);
        }
        break;
    }
    case Kind::note:
        paintText(p, area.adjusted(CardPadding, 12, -CardPadding, -12), f.small, muted, row->title, Qt::AlignLeft);
        break;
    case Kind::heading:
        paintText(p, QRectF(area.left(), area.top(), area.width(), titleH), f.title, ink, row->title, Qt::AlignLeft);
        break;
    case Kind::board: {
        const TeamRowGeometry g = m_view->geometry(*row, full.width());
        const QRectF inner = area.adjusted(CardPadding, 10, -CardPadding, -10);
        // The rectangle is relative to the whole row, gap included, so it is moved by
        // full.topLeft(); using area would count spaceAbove twice.
        QRectF control = row->controls.isEmpty() ? QRectF() : g.controls.first().translated(full.topLeft());
        // Without a control, the trailing text takes its place: bottom left when stacked,
        // otherwise at the right and centred. The rectangle is still needed afterwards, since its
        // left edge limits the names in the two wider forms.
        if (row->controls.isEmpty()) {
            const QSizeF label = fixedLabelSize(row->trailing);
            const BoardForm form = boardForm(full.width());
            control = form == BoardForm::stacked
                          ? QRectF(inner.left(), inner.bottom() - label.height(), label.width(), label.height())
                          : QRectF(inner.right() - label.width(),
                                   inner.center().y() - label.height() / 2,
                                   label.width(),
                                   label.height());
            paintText(
                p, control, f.label, ink, row->trailing, form == BoardForm::stacked ? Qt::AlignLeft : Qt::AlignRight);
        }
        const qreal dot = 10 * scale;
        const auto side = [&](const QRectF& rect, const QString& name, bool white) {
            screens::paintColourDot(p, QRectF(rect.left(), rect.center().y() - dot / 2, dot, dot), white);
            paintText(p, rect.adjusted(dot + 8, 0, 0, 0), f.body, ink, name, Qt::AlignLeft);
        };
        const qreal boardW = 72 * scale;
        switch (boardForm(full.width())) {
        case BoardForm::line: {
            // The names share the room between the board column and the control. In a row 800 wide
            // at scale 1 with a 100 wide control, the control starts at 684, leaving 684 - 16 - 72
            // - 24 = 572: halves of 286, each 8 less for the gap.
            const qreal names = std::max<qreal>(0, control.left() - inner.left() - boardW - 24);
            const qreal y = inner.center().y() - bodyH / 2;
            paintText(p, QRectF(inner.left(), y, boardW, bodyH), f.body, muted, row->title, Qt::AlignLeft);
            side(QRectF(inner.left() + boardW, y, names / 2 - 8, bodyH), row->primary, true);
            side(QRectF(inner.left() + boardW + names / 2, y, names / 2 - 8, bodyH), row->secondary, false);
            break;
        }
        case BoardForm::sideBySide: {
            const qreal w = std::max<qreal>(0, control.left() - inner.left() - 12);
            // Title, 2, first name, 2, second name: the same sum as in geometry(), centred so that
            // a taller control doesn't push the text to the top.
            const qreal h = smallH + 2 * bodyH + 4;
            const qreal y = inner.center().y() - h / 2;
            paintText(p, QRectF(inner.left(), y, w, smallH), f.small, muted, row->title, Qt::AlignLeft);
            side(QRectF(inner.left(), y + smallH + 2, w, bodyH), row->primary, true);
            side(QRectF(inner.left(), y + smallH + 4 + bodyH, w, bodyH), row->secondary, false);
            break;
        }
        case BoardForm::stacked: {
            // Starts at the top instead of centring, because the control or label occupies the
            // bottom of the row.
            qreal y = inner.top();
            paintText(p, QRectF(inner.left(), y, inner.width(), smallH), f.small, muted, row->title, Qt::AlignLeft);
            y += smallH + 2;
            side(QRectF(inner.left(), y, inner.width(), bodyH), row->primary, true);
            side(QRectF(inner.left(), y + bodyH + 2, inner.width(), bodyH), row->secondary, false);
            break;
        }
        }
        break;
    }
    case Kind::actions:
        if (!row->title.isEmpty()) {
            paintText(p,
                      QRectF(area.left() + 12, area.top() + 4, area.width() - 24, smallH),
                      f.small,
                      muted,
                      row->title,
                      Qt::AlignLeft);
        }
        break;
    case Kind::teamHeader: {
        const QRectF inner = area.adjusted(12, 12, -12, -12);
        const qreal badge = 32 * scale;
        const QRectF badgeRect(inner.left(), inner.top(), badge, badge);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.muted);
        p.drawRoundedRect(badgeRect, t.r(), t.r());
        p.restore();
        paintText(p, badgeRect, f.label, ink, row->leading, Qt::AlignHCenter);
        const TeamRowGeometry g = m_view->geometry(*row, full.width());
        qreal right = inner.right();
        // The chevron takes 24 pixels plus a gap of 8. geometry() takes off the same 32 for an
        // expandable row, so its controls end to the left of the chevron.
        if (row->expandable) {
            paintChevron(p, QRectF(inner.right() - 24, inner.top() + (badge - 24) / 2, 24, 24), row->expanded, muted);
            right -= 32;
        }
        // The leftmost control sets the limit for the text. These rectangles start at the row's
        // left edge, hence full.left().
        for (const QRectF& c : g.controls) {
            right = std::min(right, full.left() + c.left() - 8);
        }
        const qreal x = badgeRect.right() + 12;
        const qreal w = std::max<qreal>(0, right - x);
        paintText(p, QRectF(x, inner.top(), w, titleH), f.title, ink, row->title, Qt::AlignLeft);
        paintText(p, QRectF(x, inner.top() + titleH, w, smallH), f.small, muted, row->subtitle, Qt::AlignLeft);
        QList<QSizeF> sizes;
        for (const RosterChip& chip : row->chips) {
            sizes.append(kit::iconStatusBadgeSize(chip.text));
        }
        QList<QRectF> chipRects;
        // Wraps the chips again at the painted width; the height they need was reserved by the
        // matching flow in geometry().
        flowSizes(sizes, QPointF(x, inner.top() + titleH + smallH + 6), w, 6, 6, chipRects);
        for (qsizetype i = 0; i < chipRects.size(); ++i) {
            kit::paintIconStatusBadge(p,
                                      chipRects[i],
                                      row->chips[i].text,
                                      {},
                                      row->chips[i].warning ? std::optional<QColor>(t.colors.warning) : std::nullopt);
        }
        break;
    }
    case Kind::rosterEntry:
    case Kind::player: {
        const QRectF inner = area.adjusted(CardPadding, 8, -CardPadding, -8);
        qreal x = inner.left();
        // The leading text has a 28 unit column and a gap of 4. Without it the title moves to the
        // left edge, so a list that mixes both won't line up.
        if (!row->leading.isEmpty()) {
            paintText(p, QRectF(x, inner.top(), 28 * scale, bodyH), f.body, muted, row->leading, Qt::AlignLeft);
            x += 32 * scale;
        }
        const TeamRowGeometry g = m_view->geometry(*row, full.width());
        qreal end = inner.right();
        for (const QRectF& c : g.controls) {
            end = std::min(end, full.left() + c.left() - 12);
        }
        const qreal ratingW = textWidth(f.body, row->trailing) + 4;
        const qreal w = std::max<qreal>(0, end - ratingW - 12 - x);
        paintText(p, QRectF(x, inner.top(), w, bodyH), f.body, ink, row->title, Qt::AlignLeft);
        if (!row->subtitle.isEmpty()) {
            paintText(p, QRectF(x, inner.top() + bodyH, w, smallH), f.small, muted, row->subtitle, Qt::AlignLeft);
        }
        paintText(p,
                  QRectF(inner.right() - ratingW, inner.top(), ratingW, bodyH),
                  f.body,
                  muted,
                  row->trailing,
                  Qt::AlignRight);
        break;
    }
    case Kind::panelHeader: {
        const QRectF inner = area.adjusted(CardPadding, 0, -12, 0);
        paintText(p,
                  QRectF(inner.left(), inner.top(), inner.width() - 32, inner.height()),
                  f.title,
                  ink,
                  row->title,
                  Qt::AlignLeft);
        if (row->expandable) {
            paintChevron(p, QRectF(inner.right() - 24, inner.center().y() - 12, 24, 24), row->expanded, muted);
        }
        break;
    }
    }
    // The ring appears only on tappable rows, the same ones that keyPressEvent() activates, and
    // only while the list itself has the focus rather than one of its controls.
    if ((option.state & QStyle::State_HasFocus) && m_view->hasFocus() && row->tappable) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.colors.ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(2, 2, -2, -2), 10, 10);
    }
    p.restore();
}

// ---- View

TeamListView::TeamListView(QWidget* parent)
    : QListView(parent)
    , m_model(new TeamListModel(this))
    , m_delegate(new TeamRowDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Row heights differ by kind, width and content, so the view must ask for the size of each row
    // and not reuse the first.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are activated, not selected. The current index still moves with the arrow keys, and
    // keyPressEvent() works from that.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    // Without tracking, the mouse would be reported only with a button held down and the hover
    // fill would not follow it.
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
}

TeamListView::~TeamListView() = default;

// The viewport excludes the vertical scroll bar, so this narrows when the bar appears and takes up
// room, and wrapped rows may then grow taller.
qreal TeamListView::rowWidth() const
{
    return viewport()->width();
}

void TeamListView::setRows(QList<TeamListRow> rows)
{
    // Filled before the model changes, because rows are moved away below and the model's signals
    // can already lead to syncControls(). Control keys must be unique across the whole list, not
    // just within a row: a repeated key replaces the earlier spec, and both would share one
    // widget.
    m_specs.clear();
    for (const TeamListRow& row : rows) {
        for (const TeamListControl& control : row.controls) {
            m_specs.insert(control.key, control);
        }
    }
    m_model->setRows(std::move(rows));
    // The model change may only have scheduled a layout. Running it now gives the rows their final
    // rectangles before the controls are placed.
    executeDelayedItemsLayout();
    syncControls();
}

// Works out a row's height and the rectangles of its controls for a given width. The rectangles
// are relative to the row's top left corner, include spaceAbove and follow the order of
// row.controls, since syncControls() pairs the two lists by index. A spacing changed here must be
// changed in paint() too.
TeamRowGeometry TeamListView::geometry(const TeamListRow& row, qreal width) const
{
    const Fonts f = fonts();
    const qreal titleH = lineHeight(f.title);
    const qreal bodyH = lineHeight(f.body);
    const qreal smallH = lineHeight(f.small);
    const qreal scale = std::max<qreal>(theme::textScale(), 1);
    const qreal top = row.spaceAbove;
    TeamRowGeometry g;
    QList<QSizeF> sizes;
    for (const TeamListControl& control : row.controls) {
        sizes.append(controlSize(control));
    }
    switch (row.kind) {
    case Kind::summary: {
        const qreal inner = width - 28;
        if (row.summary.bye) {
            g.height = 14 + titleH + 4 + bodyH + 14;
        } else if (isWideMatchSummary(inner, theme::textScale())) {
            // With line heights of 24 for the title, 29 for the score and 16 for small text, the
            // wide form takes 14 + 45 + 14 = 73, and a hint makes it 97.
            g.height = 14 + std::max(titleH, lineHeight(f.score) + smallH) + 14;
        } else {
            g.height = 14 + titleH + 8 + lineHeight(f.score) + smallH + 8 + titleH + 14;
        }
        if (!row.summary.bye && !row.summary.hint.isEmpty()) {
            g.height += 8 + smallH;
        }
        break;
    }
    case Kind::note:
        g.height = 12 + smallH + 12;
        break;
    case Kind::heading:
        g.height = titleH + 8;
        break;
    case Kind::board: {
        // A board row places only its first control. A row with a fixed label is measured in the
        // same way, so its height allows for the label.
        const QSizeF control = sizes.isEmpty() ? fixedLabelSize(row.trailing) : sizes.first();
        const qreal right = width - CardPadding;
        switch (boardForm(width)) {
        case BoardForm::line: {
            const qreal h = std::max(bodyH, control.height());
            g.height = 10 + h + 10;
            g.controls.append(QRectF(
                right - control.width(), top + 10 + (h - control.height()) / 2, control.width(), control.height()));
            break;
        }
        case BoardForm::sideBySide: {
            const qreal h = std::max(smallH + 2 * bodyH + 4, control.height());
            g.height = 10 + h + 10;
            g.controls.append(QRectF(
                right - control.width(), top + 10 + (h - control.height()) / 2, control.width(), control.height()));
            break;
        }
        case BoardForm::stacked: {
            // The title and both names with 2 pixels between them, in step with the stacked branch
            // of paint(). The control goes 8 below and is narrowed if it is wider than the row's
            // inner width.
            const qreal texts = smallH + 2 + 2 * bodyH + 2;
            g.height = 10 + texts + 8 + control.height() + 10;
            g.controls.append(QRectF(CardPadding,
                                     top + 10 + texts + 8,
                                     std::min(control.width(), width - 2 * CardPadding),
                                     control.height()));
            break;
        }
        }
        // The rectangle above was laid out for the label's size; with no control to place there it
        // is dropped, and paint() positions the label itself.
        if (sizes.isEmpty()) {
            g.controls.clear();
        }
        break;
    }
    case Kind::actions: {
        // The 6 pixels separate the caption from the controls; without a caption, the controls
        // move up by the whole amount.
        const qreal labelH = row.title.isEmpty() ? 0 : smallH + 6;
        const qreal h = flowSizes(sizes, QPointF(12, top + 4 + labelH), width - 24, 10, 8, g.controls);
        g.height = 4 + labelH + h + 10;
        break;
    }
    case Kind::teamHeader: {
        const qreal badge = 32 * scale;
        qreal right = width - 12 - (row.expandable ? 32 : 0);
        // Placed from the right edge inwards and prepended, so the list keeps the order of
        // row.controls. In an expandable row 400 wide, right starts at 356; two controls of 36
        // land at 320 and then, after a gap of 4, at 280.
        for (qsizetype i = sizes.size(); i-- > 0;) {
            right -= sizes[i].width();
            g.controls.prepend(
                QRectF(right, top + 12 + (badge - sizes[i].height()) / 2, sizes[i].width(), sizes[i].height()));
            right -= 4;
        }
        QList<QSizeF> chips;
        for (const RosterChip& chip : row.chips) {
            chips.append(kit::iconStatusBadgeSize(chip.text));
        }
        QList<QRectF> placed;
        // A little narrower than the width paint() gives the chips: by 12 without controls and by
        // 8 with them. Until the floor of 40 takes over, the reserved height therefore errs on the
        // tall side.
        const qreal textW = std::max<qreal>(40, right - 12 - (12 + badge + 12));
        const qreal chipsH = flowSizes(chips, QPointF(), textW, 6, 6, placed);
        g.height = 12 + std::max(badge, titleH + smallH + (chips.isEmpty() ? 0 : 6 + chipsH)) + 12;
        break;
    }
    case Kind::rosterEntry:
    case Kind::player: {
        qreal controlsH = 0;
        for (const QSizeF& size : sizes) {
            controlsH = std::max(controlsH, size.height());
        }
        // The tallest of three needs wins. With a body line of 20, a small line of 16, a subtitle
        // and a 36 high control, that is the largest of 40, 52 and 44, so 52.
        g.height = std::max<qreal>({40, 8 + bodyH + (row.subtitle.isEmpty() ? 0 : smallH) + 8, controlsH + 8});
        qreal right = width - 8;
        for (qsizetype i = sizes.size(); i-- > 0;) {
            right -= sizes[i].width();
            g.controls.prepend(
                QRectF(right, top + (g.height - sizes[i].height()) / 2, sizes[i].width(), sizes[i].height()));
            right -= 4;
        }
        break;
    }
    case Kind::panelHeader:
        g.height = std::max<qreal>(48, 12 + titleH + 12);
        break;
    }
    // Added last because the roster rows centre their controls on the height without the gap and
    // add top themselves.
    g.height += top;
    return g;
}

QSizeF TeamListView::controlSize(const TeamListControl& control) const
{
    // Measured on a hidden widget of the same kind, once per look: the style decides the size.
    const theme::WorkspaceTheme& t = theme::themeOf();
    // The things that change how large a control comes out. When one of them differs from the last
    // call, the stored sizes are all discarded.
    const QString mark = QStringLiteral("%1/%2/%3").arg(theme::textScale()).arg(t.controlHeight()).arg(t.isDark());
    if (mark != m_measureMark) {
        m_measureMark = mark;
        m_sizes.clear();
    }
    // Holds what affects the size: kind, label, whether there is an icon, and a menu's entries.
    // Controls that differ only in key, tooltip or state thus share one measurement.
    QString signature = QString::number(int(control.kind)) + QLatin1Char('|') + control.label + QLatin1Char('|')
                        + (control.icon.isEmpty() ? QString() : QStringLiteral("i"));
    if (control.kind == ControlKind::menu) {
        for (const TeamListControl::Item& item : control.items) {
            signature += QLatin1Char('|') + item.label;
        }
    }
    if (const auto it = m_sizes.constFind(signature); it != m_sizes.constEnd()) {
        return *it;
    }
    // Measuring has to create and update widgets, though callers see a const query. One hidden
    // prototype is kept per kind and rewritten for each new signature.
    auto* self = const_cast<TeamListView*>(this);
    QWidget*& prototype = self->m_prototypes[int(control.kind)];
    if (prototype == nullptr) {
        prototype = self->makeControl(control);
        // makeControl() names the widget after the control's key. Clearing the name keeps a search
        // by object name from finding this prototype instead of the control on show.
        prototype->setObjectName(QString());
        prototype->hide();
    }
    self->applyControl(prototype, control);
    // A widget is normally polished when first shown, and this one stays hidden; without the call,
    // its size hint could ignore the style.
    prototype->ensurePolished();
    QSize size = prototype->sizeHint();
    // Icon buttons are square on their longest side: a hint of 30 by 28 with a control height of
    // 36 becomes 36 by 36.
    if (control.kind == ControlKind::iconButton) {
        const int side = std::max({size.width(), size.height(), t.controlHeight()});
        size = QSize(side, side);
    }
    size.setHeight(std::max(size.height(), t.controlHeight()));
    const QSizeF measured(size);
    m_sizes.insert(signature, measured);
    return measured;
}

// Returns null for a control whose row is out of view, because widgets exist only for visible
// rows. Call scrollToKey() first to have it created.
QWidget* TeamListView::control(const QString& key) const
{
    const QPointer<QWidget> widget = m_controls.value(key);
    return widget.data();
}

// Accepts a control's key or a row's key. Controls are searched first, so they win if both use the
// same key; an unknown key leaves the view where it is.
void TeamListView::scrollToKey(const QString& key)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        for (const TeamListControl& control : m_model->rows()[row].controls) {
            if (control.key == key) {
                scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
                // Ensures the widgets for the new position exist on return, so control() can be
                // called straight after.
                syncControls();
                return;
            }
        }
    }
    const int row = m_model->rowOfKey(key);
    if (row >= 0) {
        scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
        syncControls();
    }
}

void TeamListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Row heights depend on the width alone, so a change of height only needs the controls matched
    // again.
    if (!qFuzzyCompare(m_laidWidth, rowWidth())) {
        m_laidWidth = rowWidth();
        // Scheduling comes first because executeDelayedItemsLayout() does nothing unless a layout
        // is pending.
        scheduleDelayedItemsLayout();
        executeDelayedItemsLayout();
    }
    syncControls();
}

void TeamListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Scrolling brings rows in and out of view, so widgets must be created, moved or dropped along
    // with them.
    syncControls();
}

void TeamListView::updateGeometries()
{
    QListView::updateGeometries();
    // The base class calls this at the end of a layout, when row positions may have moved. It can
    // also happen from inside syncControls(), where the m_syncing flag ends the nested call.
    syncControls();
}

void TeamListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A changed row may be taller or shorter than before.
    scheduleDelayedItemsLayout();
}

void TeamListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        return;
    }
    const TeamListRow& row = m_model->rows()[index.row()];
    const QRect rect = visualRect(index);
    // The gap above a card belongs to the row's rectangle but not to the card. With the row at 100
    // and a gap of 12, a release at 111 does nothing and one at 112 activates the row.
    if (row.tappable && event->position().y() >= rect.top() + row.spaceAbove) {
        emit rowActivated(row.key);
    }
}

void TeamListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        const TeamListRow& row = m_model->rows()[currentIndex().row()];
        if (row.tappable) {
            emit rowActivated(row.key);
            // Returning here keeps the base class from handling the same key as well; for rows
            // that aren't tappable it still gets the event.
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void TeamListView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        // New fonts change the line heights, so the rows are laid out again as well as repainted.
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
}

// Makes the widgets match the rows in view: it creates or updates and positions those that are
// wanted, then removes the rest. It can be called at any time and as often as needed, since
// unchanged widgets are barely touched.
void TeamListView::syncControls()
{
    // The layout run below can call back here through updateGeometries(); the nested call must not
    // alter m_controls while this one is working on it.
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    // The rows must be laid out before their rectangles say where the controls go.
    executeDelayedItemsLayout();
    QSet<QString> wanted;
    const int height = viewport()->height();
    // Starting at the row under the top edge avoids walking through the rows scrolled past. If
    // there is no row at that point, the scan starts from row 0 and skips what lies above.
    const QModelIndex first = indexAt(QPoint(1, 1));
    for (int r = first.isValid() ? first.row() : 0; r < m_model->rowCount(); ++r) {
        const QModelIndex index = m_model->index(r);
        const QRect rect = visualRect(index);
        // Rows run from top to bottom, so once one starts below the viewport the later ones do
        // too.
        if (rect.top() > height) {
            break;
        }
        if (rect.bottom() < 0) {
            continue;
        }
        const TeamListRow& row = m_model->rows()[r];
        if (row.controls.isEmpty()) {
            continue;
        }
        const TeamRowGeometry g = geometry(row, rect.width());
        // Stops at the shorter list: a board row has one rectangle, so any further controls in it
        // get no widget.
        for (qsizetype i = 0; i < row.controls.size() && i < g.controls.size(); ++i) {
            const TeamListControl& spec = row.controls[i];
            wanted.insert(spec.key);
            QWidget* widget = m_controls.value(spec.key);
            // Also the case when the stored pointer was cleared because its widget was destroyed;
            // the insert then replaces the dead entry.
            if (widget == nullptr) {
                widget = makeControl(spec);
                m_controls.insert(spec.key, widget);
            }
            applyControl(widget, spec);
            widget->setGeometry(g.controls[i].translated(rect.topLeft()).toAlignedRect());
            widget->show();
        }
    }
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (!wanted.contains(it.key()) || it.value().isNull()) {
            if (QWidget* widget = it.value()) {
                widget->hide();
                widget->setObjectName(QString());
                // Deferred because this may be running inside the widget's own click handler, when
                // onTriggered calls setRows(). The widget is hidden and loses its name now, so it
                // is neither seen nor found by name before it is deleted.
                widget->deleteLater();
            }
            it = m_controls.erase(it);
        } else {
            ++it;
        }
    }
    m_syncing = false;
}

// Creates the widget and connects its signals; text, icon and state come later from
// applyControl(). Handlers capture the key, not the spec, so a widget that outlives several
// setRows() calls still runs the newest callback. The viewport is the parent, so it owns the
// widget and positions are in viewport coordinates.
QWidget* TeamListView::makeControl(const TeamListControl& spec)
{
    const QString key = spec.key;
    QWidget* widget = nullptr;
    switch (spec.kind) {
    case ControlKind::button:
    case ControlKind::primaryButton:
    case ControlKind::chip: {
        auto* button = new QPushButton(viewport());
        button->setProperty("buttonKind",
                            spec.kind == ControlKind::primaryButton ? QStringLiteral("primary")
                            : spec.kind == ControlKind::chip        ? QStringLiteral("ghost")
                                                                    : QStringLiteral("outline"));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, key] {
            // A copy on purpose: the callback may call setRows(), which clears m_specs and would
            // destroy the function while it runs. A key that is gone gives an empty spec, and the
            // click does nothing.
            const TeamListControl current = m_specs.value(key);
            if (current.onTriggered) {
                current.onTriggered(QString());
            }
        });
        widget = button;
        break;
    }
    case ControlKind::iconButton: {
        auto* button = new QToolButton(viewport());
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, key] {
            const TeamListControl current = m_specs.value(key);
            if (current.onTriggered) {
                current.onTriggered(QString());
            }
        });
        widget = button;
        break;
    }
    case ControlKind::menu: {
        auto* menu = new OverlayComboBox(viewport());
        connect(menu, &OverlayComboBox::popupAboutToShow, this, [this, key] {
            const TeamListControl current = m_specs.value(key);
            if (current.onOpened) {
                current.onOpened();
            }
        });
        // The activated signal comes from a user's choice and not from setCurrentIndex(), but it
        // also fires when the current entry is picked again. The comparison with the spec's value
        // filters that out.
        connect(menu, &QComboBox::activated, this, [this, key, menu](int index) {
            const TeamListControl current = m_specs.value(key);
            const QString value = menu->itemData(index).toString();
            if (current.onTriggered && value != current.value) {
                current.onTriggered(value);
            }
        });
        widget = menu;
        break;
    }
    case ControlKind::toggle: {
        auto* toggle = new QCheckBox(viewport());
        // Uses clicked rather than toggled, since clicked isn't emitted by setChecked(). The new
        // state travels as "true" or "false", the same text that applyControl() reads back.
        connect(toggle, &QCheckBox::clicked, this, [this, key](bool on) {
            const TeamListControl current = m_specs.value(key);
            if (current.onTriggered) {
                current.onTriggered(on ? QStringLiteral("true") : QStringLiteral("false"));
            }
        });
        widget = toggle;
        break;
    }
    }
    widget->setObjectName(key);
    // An empty signature never equals a real one, which contains separators, so the first
    // applyControl() always writes everything.
    widget->setProperty("teamListSignature", QString());
    return widget;
}

// Brings a widget in line with its spec. The signature covers what is shown but not the callbacks;
// those need no update here because the handlers read them from m_specs.
void TeamListView::applyControl(QWidget* widget, const TeamListControl& spec)
{
    // Only what changed is written, so an open menu or a focused button keeps its state.
    QString signature = spec.label + QLatin1Char('|') + spec.icon + QLatin1Char('|') + spec.tooltip + QLatin1Char('|')
                        + spec.value + QLatin1Char('|') + QString::number(spec.enabled);
    for (const TeamListControl::Item& item : spec.items) {
        signature += QLatin1Char('|') + item.value + QLatin1Char('=') + item.label + QString::number(item.enabled);
    }
    if (widget->property("teamListSignature").toString() == signature) {
        return;
    }
    widget->setProperty("teamListSignature", signature);
    const theme::WorkspaceTheme& t = theme::themeOf();
    widget->setEnabled(spec.enabled);
    widget->setToolTip(spec.tooltip);
    // A control without a label, such as an icon button, is announced by its tooltip instead.
    widget->setAccessibleName(spec.label.isEmpty() ? spec.tooltip : spec.label);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(spec.label);
        if (!spec.icon.isEmpty()) {
            const QColor ink =
                spec.kind == ControlKind::primaryButton ? t.colors.primaryForeground : t.colors.foreground;
            const int size = spec.kind == ControlKind::chip ? 16 : 17;
            button->setIcon(kit::kitIcon(spec.icon, ink, size));
            button->setIconSize(QSize(size, size));
        }
    } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        tool->setIcon(kit::kitIcon(spec.icon, t.colors.foreground, 20));
        tool->setIconSize(QSize(20, 20));
    } else if (auto* menu = qobject_cast<QComboBox*>(widget)) {
        // Clearing and refilling moves the current index several times; blocking the signals keeps
        // those steps from looking like changes to a listener.
        const QSignalBlocker block(menu);
        menu->clear();
        for (const TeamListControl::Item& item : spec.items) {
            menu->addItem(item.label, item.value);
            if (!item.enabled) {
                // A combo box holds a QStandardItemModel unless given another model, and its items
                // can be disabled one by one. The entry just added is the last, and once disabled
                // it stays visible but can't be chosen.
                if (auto* items = qobject_cast<QStandardItemModel*>(menu->model())) {
                    items->item(menu->count() - 1)->setEnabled(false);
                }
            }
        }
        // If no entry carries the value, findData() gives -1 and the box shows no selection.
        menu->setCurrentIndex(menu->findData(spec.value));
    } else if (auto* toggle = qobject_cast<QCheckBox*>(widget)) {
        const QSignalBlocker block(toggle);
        toggle->setText(spec.label);
        // Only the exact text "true" checks the box; an empty or any other value leaves it
        // unchecked.
        toggle->setChecked(spec.value == u"true");
    }
}

} // namespace bv::teams
