/*
 * Paints one row of a team list and reports its size. The row comes from the model as a
 * TeamListRow pointer, while width, control rectangles and list focus come from TeamRowPainting.
 * Painting goes in layers: the card slice, the hover fill, the content of the row's kind, then the
 * focus ring. The paddings, gaps and line heights used here repeat those of teamRowGeometry, so a
 * change to a number on one side needs the same change on the other, or text is cut off or runs
 * into the controls.
 */
#include "screens/teams/team_row_delegate.h"

#include "screens/rounds/board_rows.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bv::teams {
namespace {

using Kind = TeamListRow::Kind;

// Paints the slice of a card that falls in this row. Where the card goes on into a neighbouring
// row, the shape is stretched past the area by more than the corner radius, so its rounded corners
// and closing edge fall outside the clip and adjoining rows look like one surface.
void paintCard(QPainter& p, const QRectF& area, CardPart part, const QColor& fill, const QColor& border)
{
    if (part == CardPart::none) {
        return;
    }
    const bool roundTop = part == CardPart::top || part == CardPart::single;
    const bool roundBottom = part == CardPart::bottom || part == CardPart::single;
    // The half-pixel inset keeps the one-pixel border inside the clip on the edges that are really
    // drawn.
    const QRectF shape =
        area.adjusted(0.5, roundTop ? 0.5 : -RowCardRadius - 2, -0.5, roundBottom ? -0.5 : RowCardRadius + 2);
    p.save();
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(shape, RowCardRadius, RowCardRadius);
    p.restore();
}

// Draws one line of text, centred vertically in the rectangle and cut with an ellipsis when it is
// too wide. Callers pass the horizontal alignment. The font and pen stay set on the painter
// afterwards.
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
    // An expanded row shows the upward arrow, a collapsed one the downward arrow.
    const QIcon icon =
        kit::kitIcon(expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), color, 22);
    icon.paint(&p, rect.toAlignedRect());
}

} // namespace

// The painting is kept by reference, so it must outlive the delegate.
TeamRowDelegate::TeamRowDelegate(const TeamRowPainting& painting, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_painting(painting)
{
}

// The width comes from the list and not from the style option. The height is rounded up to a whole
// pixel so that a fractional geometry does not cost the last line of text its bottom edge.
QSize TeamRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* row = index.data(TeamListModel::RowRole).value<const TeamListRow*>();
    // An index without a row gets an invalid size here and is left unpainted by paint().
    if (row == nullptr) {
        return {};
    }
    const qreal width = m_painting.rowWidth();
    return QSize(int(width), int(std::ceil(m_painting.geometry(*row, width).height)));
}

// The painter state is saved once the row is known to exist and restored at the very end, so each
// case must leave the switch with break and not return.
void TeamRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* row = index.data(TeamListModel::RowRole).value<const TeamListRow*>();
    if (row == nullptr) {
        return;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    const TeamRowFonts f = teamRowFonts();
    QPainter& p = *painter;
    p.save();
    const QRectF full = QRectF(option.rect);
    // The space above the row belongs to its height but not to its card. Control rectangles
    // already include that space, so they are offset from the full rectangle and not from this
    // one.
    const QRectF area = full.adjusted(0, row->spaceAbove, 0, 0);
    paintCard(p, area, row->card, t.colors.card, t.colors.border);
    // The hover fill is clipped one pixel inside the area so that it does not cover the card's
    // border.
    if (row->tappable && (option.state & QStyle::State_MouseOver)) {
        p.save();
        p.setClipRect(area.adjusted(1, 1, -1, -1));
        p.fillRect(area, t.hoverFill());
        p.restore();
    }
    const QColor ink = t.colors.foreground;
    const QColor muted = t.colors.mutedForeground;
    const qreal titleH = textLineHeight(f.title);
    const qreal bodyH = textLineHeight(f.body);
    const qreal smallH = textLineHeight(f.small);
    // Enlarged text enlarges the dots, badge and fixed columns too, but reduced text does not
    // shrink them. teamRowGeometry uses the same lower bound of 1.
    const qreal scale = std::max<qreal>(theme::textScale(), 1);

    switch (row->kind) {
    // The tint is inset by one pixel at the top and sides to leave the border visible. Its lower
    // corners are rounded when the summary is the whole card; otherwise it runs flat to the row's
    // bottom edge.
    case Kind::summary: {
        // The tinted head of the card.
        paintCard(p,
                  area.adjusted(1, 1, -1, 0),
                  row->card == CardPart::single ? CardPart::single : CardPart::top,
                  theme::withAlpha(t.colors.primary, 0.045),
                  Qt::transparent);
        const QRectF inner = area.adjusted(14, 14, -14, -14);
        const TeamMatchSummaryData& s = row->summary;
        // A bye has two left-aligned lines and no opponent or hint; the geometry reserves no
        // height for a hint in that case either.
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
        const qreal scoreH = textLineHeight(f.score);
        // The score and its caption share one column, as wide as the wider of the two plus a
        // little slack against eliding.
        const qreal blockW =
            std::max(textAdvance(f.score, s.score), textAdvance(f.small, QStringLiteral("Game points"))) + 4;
        qreal y = inner.top();
        if (isWideMatchSummary(inner.width(), theme::textScale())) {
            const qreal blockH = scoreH + smallH;
            // Both names get equal widths, which keeps the score centred with a gap of 16 on each
            // side. With an inner width of 600 and a block of 100, each name gets 234: the home
            // name ends at 234, the score spans 250 to 350 and the away name starts at 366.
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
            // Too narrow for one line: home team, score, caption and away team are stacked, in the
            // order and with the gaps that the geometry adds up.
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
        // Both forms leave y at the bottom of what they drew, so the hint follows 8 below either
        // of them.
        if (!s.hint.isEmpty()) {
            paintText(p, QRectF(inner.left(), y + 8, inner.width(), smallH), f.small, muted, s.hint, Qt::AlignHCenter);
        }
        break;
    }
    case Kind::note:
        paintText(
            p, area.adjusted(RowCardPadding, 12, -RowCardPadding, -12), f.small, muted, row->title, Qt::AlignLeft);
        break;
    case Kind::heading:
        paintText(p, QRectF(area.left(), area.top(), area.width(), titleH), f.title, ink, row->title, Qt::AlignLeft);
        break;
    case Kind::board: {
        const TeamRowGeometry g = m_painting.geometry(*row, full.width());
        const QRectF inner = area.adjusted(RowCardPadding, 10, -RowCardPadding, -10);
        // A row with controls needs at least one rectangle from the geometry, since first()
        // requires a non-empty list.
        QRectF control = row->controls.isEmpty() ? QRectF() : g.controls.first().translated(full.topLeft());
        // Without controls the result is painted as plain text. Its rectangle takes the place of
        // the control's, so the code below can measure the room for the names from its left edge
        // in both cases.
        if (row->controls.isEmpty()) {
            const QSizeF label = fixedResultLabelSize(row->trailing);
            const BoardRowForm form = teamBoardRowForm(full.width());
            control = form == BoardRowForm::stacked
                          ? QRectF(inner.left(), inner.bottom() - label.height(), label.width(), label.height())
                          : QRectF(inner.right() - label.width(),
                                   inner.center().y() - label.height() / 2,
                                   label.width(),
                                   label.height());
            paintText(p,
                      control,
                      f.label,
                      ink,
                      row->trailing,
                      form == BoardRowForm::stacked ? Qt::AlignLeft : Qt::AlignRight);
        }
        const qreal dot = 10 * scale;
        // Draws a player as a colour dot, centred on the line, with the name after it. The primary
        // name is given the white dot and the secondary the other one.
        const auto side = [&](const QRectF& rect, const QString& name, bool white) {
            screens::paintColourDot(p, QRectF(rect.left(), rect.center().y() - dot / 2, dot, dot), white);
            paintText(p, rect.adjusted(dot + 8, 0, 0, 0), f.body, ink, name, Qt::AlignLeft);
        };
        const qreal boardW = 72 * scale;
        switch (teamBoardRowForm(full.width())) {
        case BoardRowForm::line: {
            // The names share what is left between the board column and the control. At scale 1,
            // with the inner edge at 0 and the control at 600, that is 504: the first name spans
            // 72 to 316 and the second 324 to 568, dots included.
            const qreal names = std::max<qreal>(0, control.left() - inner.left() - boardW - 24);
            const qreal y = inner.center().y() - bodyH / 2;
            paintText(p, QRectF(inner.left(), y, boardW, bodyH), f.body, muted, row->title, Qt::AlignLeft);
            side(QRectF(inner.left() + boardW, y, names / 2 - 8, bodyH), row->primary, true);
            side(QRectF(inner.left() + boardW + names / 2, y, names / 2 - 8, bodyH), row->secondary, false);
            break;
        }
        case BoardRowForm::sideBySide: {
            const qreal w = std::max<qreal>(0, control.left() - inner.left() - 12);
            // The block of three lines is centred by itself, because a control taller than the
            // text makes the row higher than the block.
            const qreal h = smallH + 2 * bodyH + 4;
            const qreal y = inner.center().y() - h / 2;
            paintText(p, QRectF(inner.left(), y, w, smallH), f.small, muted, row->title, Qt::AlignLeft);
            side(QRectF(inner.left(), y + smallH + 2, w, bodyH), row->primary, true);
            side(QRectF(inner.left(), y + smallH + 4 + bodyH, w, bodyH), row->secondary, false);
            break;
        }
        // The control lies below the names here, so they may use the whole inner width.
        case BoardRowForm::stacked: {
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
    // Just the optional label is painted; the geometry places the controls below it.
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
        // The badge has its own save and restore so that its brush, missing pen and antialiasing
        // do not reach the text that follows.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.muted);
        p.drawRoundedRect(badgeRect, t.r(), t.r());
        p.restore();
        paintText(p, badgeRect, f.label, ink, row->leading, Qt::AlignHCenter);
        const TeamRowGeometry g = m_painting.geometry(*row, full.width());
        qreal right = inner.right();
        if (row->expandable) {
            paintChevron(p, QRectF(inner.right() - 24, inner.top() + (badge - 24) / 2, 24, 24), row->expanded, muted);
            right -= 32;
        }
        // The text ends 8 before the leftmost control, or at the edge left by the chevron when
        // there are no controls.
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
        // flowSizes appends one rectangle per size in order, so a rectangle and its chip share an
        // index.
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
        const QRectF inner = area.adjusted(RowCardPadding, 8, -RowCardPadding, -8);
        qreal x = inner.left();
        // The leading text has a fixed column, so titles line up from row to row whatever its
        // length. Without it the title starts at the left edge.
        if (!row->leading.isEmpty()) {
            paintText(p, QRectF(x, inner.top(), 28 * scale, bodyH), f.body, muted, row->leading, Qt::AlignLeft);
            x += 32 * scale;
        }
        const TeamRowGeometry g = m_painting.geometry(*row, full.width());
        qreal end = inner.right();
        for (const QRectF& c : g.controls) {
            end = std::min(end, full.left() + c.left() - 12);
        }
        const qreal ratingW = textAdvance(f.body, row->trailing) + 4;
        // The title gives way to the trailing text. With x at 44, the end at 300 and a trailing
        // width of 40, the title gets 204 and stops at 248, 12 before the trailing text at 260.
        const qreal w = std::max<qreal>(0, end - ratingW - 12 - x);
        paintText(p, QRectF(x, inner.top(), w, bodyH), f.body, ink, row->title, Qt::AlignLeft);
        if (!row->subtitle.isEmpty()) {
            paintText(p, QRectF(x, inner.top() + bodyH, w, smallH), f.small, muted, row->subtitle, Qt::AlignLeft);
        }
        // Beside the controls, never under them: a control is a widget over the row.
        paintText(p, QRectF(end - ratingW, inner.top(), ratingW, bodyH), f.body, muted, row->trailing, Qt::AlignRight);
        break;
    }
    case Kind::panelHeader: {
        const QRectF inner = area.adjusted(RowCardPadding, 0, -12, 0);
        // The 32 for the chevron is kept free even when the header cannot expand.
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
    // The ring is painted last so that no content covers it. It needs the focus state on the row,
    // focus in the list itself and a tappable row.
    if ((option.state & QStyle::State_HasFocus) && m_painting.hasListFocus() && row->tappable) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.colors.ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(2, 2, -2, -2), 10, 10);
    }
    p.restore();
}

} // namespace bv::teams
