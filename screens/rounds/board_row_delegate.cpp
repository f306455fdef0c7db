/*
 * Paints one board of a round as a list row and reports how tall that row must be. Both jobs take
 * their layout from the same geometry source, so the height reserved matches the parts drawn in
 * it. Painting fetches the row from the model, moves the origin to the row's corner, then draws
 * background, board number, both player cells, result and note in that order.
 */
#include "screens/rounds/board_row_delegate.h"

#include "screens/common/federation_flag.h"
#include "screens/rounds/board_list_model.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bv::screens {
namespace {

constexpr qreal DotSize = 10;

} // namespace

// Dot and flag are centred on the first text line, not on the cell, so they stay beside the name
// when it wraps. For a cell at 0,0 with a line height of 20, the dot covers x 0 to 10, the flag 18
// to 38, and the name starts at 46. That 46 equals NameInset in board_rows.cpp, which decides
// where names break, so the two must change together.
BoardCellParts boardCellParts(const QRectF& cell, qreal lineHeight)
{
    BoardCellParts parts;
    const qreal mid = cell.top() + lineHeight / 2;
    parts.dot = QRectF(cell.left(), mid - DotSize / 2, DotSize, DotSize);
    parts.flag = QRectF(cell.left() + DotSize + 8, mid - 7.5, 20, 15);
    parts.name = QRectF(
        parts.flag.right() + 8, cell.top(), std::max<qreal>(cell.right() - parts.flag.right() - 8, 0), cell.height());
    return parts;
}

QString resultCellText(const BoardRow& row)
{
    return row.entry != BoardEntry::none ? row.resultButtonText() : row.resultLabel;
}

QFont resultCellFont(const QFont& resultFont, const BoardRow& row)
{
    QFont font = resultFont;
    const bool entered = row.entry != BoardEntry::none && row.result != core::GameResult::pending;
    font.setWeight(entered ? QFont::DemiBold : QFont::Medium);
    return font;
}

// Only a reference to the painting is kept, so it must outlive the delegate.
BoardRowDelegate::BoardRowDelegate(const BoardRowPainting& painting, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_painting(painting)
{
}

QSize BoardRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const BoardRowGeometry g = m_painting.geometry(index.row());
    // Rounding up keeps a fractional height, say 98.4, from cutting off the bottom of the row. The
    // picker counts at its current height, so a change to it has to be announced through
    // rowHeightChanged.
    return {qRound(m_painting.rowWidth()), static_cast<int>(std::ceil(g.baseHeight + g.picker.height()))};
}

void BoardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const std::optional<BoardRow> shown = boardRowAt(index);
    // Returning before save() keeps the painter's state stack balanced.
    if (!shown) {
        return;
    }
    const BoardRow& row = *shown;
    const int i = index.row();
    const int rowCount = index.model()->rowCount(index.parent());
    const theme::WorkspaceTheme& t = theme::themeOf();
    const BoardRowGeometry g = m_painting.geometry(i);
    const BoardRowMetrics& m = m_painting.metrics();
    QPainter& p = *painter;
    p.save();
    // The geometry counts from the row's own corner, so everything below draws in row coordinates.
    p.translate(option.rect.topLeft());
    const qreal entrance = m_painting.entranceValue(i);
    kit::ListEntrances::apply(p, QRect(QPoint(0, 0), option.rect.size()), entrance);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    kit::ListRowOptions look;
    // With 5 rows, row 4 gets no divider and is marked as the last.
    look.divider = i < rowCount - 1;
    look.lastRow = !look.divider;
    look.minHeight = BoardRowMinHeight;
    kit::paintListRow(p, QRectF(0, 0, option.rect.width(), option.rect.height()), look, m_painting.isHovered(i), false);

    // The board number.
    p.setFont(m_painting.boardFont());
    p.setPen(t.colors.mutedForeground);
    // Stacked rows spell out "Board 7"; the other forms pad to two digits, so 7 becomes "07" and
    // 112 stays as it is.
    const QString number = g.form == BoardRowForm::stacked
                               ? QStringLiteral("Board %1").arg(row.board)
                               : QStringLiteral("%1").arg(row.board, 2, 10, QLatin1Char('0'));
    // In the two-line form g.board is as tall as both players together, and centring there would
    // put the number between them. One name line at White's top sets it beside White's name.
    const QRectF boardLine = g.form == BoardRowForm::twoLine
                                 ? QRectF(g.board.left(), g.white.top(), g.board.width(), m.nameLineHeight)
                                 : g.board;
    p.drawText(boardLine, Qt::AlignVCenter | Qt::AlignLeft, number);

    auto paintCell = [&](const QRectF& cell, const BoardPlayerCell& player, const BoardCellText& text, bool white) {
        const BoardCellParts parts = boardCellParts(cell, m.nameLineHeight);
        paintColourDot(p, parts.dot, white);
        if (!player.present) {
            p.setFont(m_painting.nameFont());
            p.setPen(t.colors.mutedForeground);
            p.drawText(QRectF(parts.flag.left(), cell.top(), cell.right() - parts.flag.left(), m.nameLineHeight),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("Bye"));
            return;
        }
        paintFederationFlag(p, parts.flag, player.federation);
        p.setFont(m_painting.nameFont());
        p.setPen(t.colors.foreground);
        qreal y = cell.top();
        for (const QString& line : text.name) {
            p.drawText(QRectF(parts.name.left(), y, parts.name.width(), m.nameLineHeight),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       line);
            y += m.nameLineHeight;
        }
        // Counts at least one name line, as playerCellHeight does, so the subtitle starts where
        // the measured cell expects it.
        y = cell.top() + m.nameLineHeight * std::max<qsizetype>(text.name.size(), 1);
        p.setFont(m_painting.subtitleFont());
        p.setPen(t.colors.mutedForeground);
        for (const QString& line : text.subtitle) {
            p.drawText(QRectF(parts.name.left(), y, parts.name.width(), m.subtitleLineHeight),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       line);
            y += m.subtitleLineHeight;
        }
    };
    paintCell(g.white, row.white, g.whiteText, true);
    paintCell(g.black, row.black, g.blackText, false);

    // The result cell: a button look for direct entry, plain centred text otherwise.
    const bool direct = row.entry != BoardEntry::none;
    const QRectF cell = g.result.adjusted(1, 1, -1, -1);
    const QFont font = resultCellFont(m_painting.resultFont(), row);
    // Measured in the font that is drawn, since the weight changes the width. A 64-pixel box is 62
    // after the inset and leaves 54 for text.
    const QString text = QFontMetricsF(font).elidedText(resultCellText(row), Qt::ElideRight, cell.width() - 8);
    p.setFont(font);
    // Tested before pickerOpen, so a pending board keeps its outline while its picker is open; the
    // tinted fill marks an open picker on a board that already has a result.
    if (direct && row.result == core::GameResult::pending) {
        p.setPen(QPen(t.scheme.outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), t.r(), t.r());
        p.setPen(t.colors.foreground);
    } else if (direct && row.pickerOpen) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::withAlpha(t.colors.primary, t.isDark() ? 0.22 : 0.1));
        p.drawRoundedRect(cell, t.r(), t.r());
        p.setPen(t.colors.foreground);
    } else {
        p.setPen(direct ? t.colors.foreground : t.colors.mutedForeground);
    }
    p.drawText(cell, Qt::AlignCenter, text);

    if (row.ratingNote) {
        p.setFont(m_painting.noteFont());
        p.setPen(kit::InfoNote::amber(t.isDark()));
        p.drawText(g.note,
                   Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(m_painting.noteFont())
                       .elidedText(QStringLiteral("Rating correction recorded · standings unchanged"),
                                   Qt::ElideRight,
                                   g.note.width()));
    }
    p.restore();
}

} // namespace bv::screens
