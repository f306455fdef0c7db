/*
 * Turns a round's games into plain row data, and works out where each part of such a row goes at a
 * given width. Building resolves pairing numbers to players and settles labels, entry mode and
 * picker state, so layout needs only the row and the metrics. Layout first fixes the width of the
 * result's box, then breaks the names to the room left, and derives heights from the resulting
 * lines. The broken lines are returned inside the geometry, so a painter can draw exactly what was
 * measured.
 */
#include "screens/rounds/board_rows.h"

#include "core/scoring.h"
#include "screens/rounds/result_labels.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace bv::screens {
namespace {

// The colour dot, its gap, the flag and its gap before a name.
constexpr qreal NameInset = 10 + 8 + 20 + 8;

// Number 0 gives a cell with present false, which is shown as a bye. A number missing from the
// hash still counts as present, but has only a name such as "#17", without federation or subtitle.
BoardPlayerCell
playerCell(const QHash<qint64, const core::TournamentPlayer*>& byNumber, qint64 number, bool hideDetails)
{
    BoardPlayerCell cell;
    if (number == 0) {
        return cell;
    }
    cell.number = number;
    const core::TournamentPlayer* player = byNumber.value(number, nullptr);
    cell.present = true;
    if (player == nullptr) {
        // A number no entrant holds still names the side, so the board stays readable.
        cell.name = QStringLiteral("#%1").arg(number);
        return cell;
    }
    cell.name = player->name;
    cell.federation = player->federation;
    if (!hideDetails) {
        QStringList parts;
        if (!player->title.trimmed().isEmpty()) {
            parts.append(player->title.trimmed());
        }
        // A rating of 0 counts as none: "FM" with 2314 gives "FM · 2314", "FM" with 0 gives just
        // "FM".
        if (player->rating != 0) {
            parts.append(QString::number(player->rating));
        }
        cell.subtitle = parts.join(QStringLiteral(" · "));
    }
    return cell;
}

} // namespace

QString boardPlayerName(const core::Tournament& tournament, qint64 number)
{
    if (number == 0) {
        return QStringLiteral("Empty board");
    }
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.number == number) {
            return player.name;
        }
    }
    return QStringLiteral("#%1").arg(number);
}

void paintColourDot(QPainter& painter, const QRectF& rect, bool white)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x94, 0xA3, 0xB8), 1));
    painter.setBrush(white ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x1E, 0x29, 0x3B));
    // Half a pixel in on each side, so the 1-pixel rim stays inside the rectangle.
    painter.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

QString BoardRow::resultKey() const
{
    return QStringLiteral("game-result-%1-%2").arg(round).arg(board);
}

QString BoardRow::resultButtonText() const
{
    return result == core::GameResult::pending ? QStringLiteral("Enter result") : resultLabel;
}

QString BoardRow::resultAccessibleName() const
{
    const QString text =
        result == core::GameResult::pending ? QStringLiteral("Enter result") : resultDescription(result);
    return QStringLiteral("%1, board %2").arg(text).arg(board);
}

QString BoardRow::accessibleSummary() const
{
    const QString whiteName = white.present ? white.name : QStringLiteral("Bye");
    const QString blackName = black.present ? black.name : QStringLiteral("Bye");
    // The two names and the description go in through one arg() call, so a name that happens to
    // contain "%3" is not taken for a placeholder.
    return QStringLiteral("Board %1, White, %2, Black, %3, %4")
        .arg(board)
        .arg(whiteName, blackName, resultDescription(result));
}

QList<BoardRow> buildBoardRows(const core::Tournament& tournament,
                               const core::Round& round,
                               const QList<int>& listedGames,
                               std::optional<qint64> openResultBoard,
                               bool editable,
                               bool hideDetails)
{
    // The first entrant with a number wins, as everywhere a number is looked up.
    QHash<qint64, const core::TournamentPlayer*> byNumber;
    byNumber.reserve(tournament.players.size());
    for (const core::TournamentPlayer& player : tournament.players) {
        byNumber.insert(player.number, &player);
    }
    // insert() replaces an existing entry, so walking backwards leaves the first entrant in place:
    // if positions 2 and 5 share a number, 5 is written first and 2 then replaces it. The pointers
    // refer into tournament.players and are used only within this call.
    for (auto it = tournament.players.crbegin(); it != tournament.players.crend(); ++it) {
        byNumber.insert(it->number, &*it);
    }
    QList<BoardRow> rows;
    rows.reserve(listedGames.size());
    for (int index : listedGames) {
        // The list holds positions in round.games, not board numbers; each must be in range. Rows
        // come out in the order of the list.
        const core::Game& game = round.games.at(index);
        BoardRow row;
        row.round = round.number;
        row.board = game.board;
        row.white = playerCell(byNumber, game.white, hideDetails);
        row.black = playerCell(byNumber, game.black, hideDetails);
        row.result = game.result;
        row.resultLabel = core::gameResultLabel(game.result, tournament.scoring);
        row.entry = boardEntry(tournament, round, game, editable);
        // An empty openResultBoard equals no board, so no picker opens. A matching board number is
        // not enough either: the game must also take its result through the inline picker.
        row.pickerOpen = row.entry == BoardEntry::inlinePicker && openResultBoard == game.board;
        row.ratingNote = hasRatingOnlyCorrection(tournament, {round.number, game.board});
        row.key = QStringLiteral("%1-%2-%3").arg(tournament.id).arg(round.number).arg(game.board);
        rows.append(row);
    }
    return rows;
}

BoardCellText boardCellText(const BoardPlayerCell& cell, qreal width, const BoardRowMetrics& metrics)
{
    BoardCellText text;
    if (!cell.present) {
        return text;
    }
    // A cell narrower than the dot, flag and gaps gets a room of 0, never a negative width.
    const qreal room = std::max<qreal>(width - NameInset, 0);
    text.name = metrics.nameLines ? metrics.nameLines(cell.name, room) : QStringList{cell.name};
    if (!cell.subtitle.isEmpty()) {
        text.subtitle = metrics.subtitleLines ? metrics.subtitleLines(cell.subtitle, room) : QStringList{cell.subtitle};
    }
    return text;
}

// Two name lines of 20 and one subtitle line of 16 make 56. A bye has no lines at all, yet keeps a
// height of 20.
qreal playerCellHeight(const BoardCellText& text, const BoardRowMetrics& metrics)
{
    return metrics.nameLineHeight * std::max<qsizetype>(text.name.size(), 1)
           + metrics.subtitleLineHeight * text.subtitle.size();
}

BoardRowGeometry boardRowGeometry(const BoardRow& row, qreal width, qreal pickerHeight, const BoardRowMetrics& metrics)
{
    BoardRowGeometry g;
    const qreal s = breakpointScale(metrics.textScale);
    const qreal hp = metrics.horizontalPadding;
    const qreal vp = metrics.verticalPadding;
    const qreal inner = std::max<qreal>(width - 2 * hp, 0);
    // The result's column, and within it a box no wider than the result needs, so that a short
    // result leaves its room to the names.
    const qreal column = std::max<qreal>(std::min(resultCellWidth(width, metrics.textScale), inner), 0);
    const qreal needed = metrics.resultWidth ? metrics.resultWidth(row) : column;
    const qreal floor = row.entry != BoardEntry::none ? ResultMinWidth : 0;
    // The column has the last word, even over the button's minimum. With a column of 94, a result
    // needing 42 gets 42 as plain text and 64 as a button, while one needing 96 is held to 94.
    const qreal box = std::min(column, std::max(needed, floor));
    const qreal resultHeight = metrics.resultHeight;
    g.form = boardRowForm(width, metrics.textScale);
    qreal contentBottom = vp;
    qreal noteLeft = hp;
    switch (g.form) {
    case BoardRowForm::columns: {
        // The columns stay where the list's header names them; White reaches up to the box, which
        // is centred in its column.
        const qreal boardWidth = boardCellWidth(metrics.textScale);
        // The 40 is a gap of 20 on each side of the result column. For a width of 800, padding 16,
        // board number 58 and column 94, side is 288 and the column starts at 382. A box of 64
        // then starts at 397, so White gets 311 and Black keeps 288, from 496 to the padding at
        // 784.
        const qreal side = std::max<qreal>((inner - boardWidth - column - 40) / 2, 0);
        const qreal columnLeft = hp + boardWidth + side + 20;
        const qreal boxLeft = columnLeft + (column - box) / 2;
        const qreal whiteWidth = std::max<qreal>(boxLeft - ResultGap - (hp + boardWidth), 0);
        g.whiteText = boardCellText(row.white, whiteWidth, metrics);
        g.blackText = boardCellText(row.black, side, metrics);
        const qreal whiteHeight = playerCellHeight(g.whiteText, metrics);
        const qreal blackHeight = playerCellHeight(g.blackText, metrics);
        // The tallest part sets the line, and the other parts are centred in it.
        const qreal line = std::max({whiteHeight, blackHeight, resultHeight});
        const qreal top = vp;
        g.board = QRectF(hp, top, boardWidth, line);
        g.white = QRectF(hp + boardWidth, top + (line - whiteHeight) / 2, whiteWidth, whiteHeight);
        g.result = QRectF(boxLeft, top + (line - resultHeight) / 2, box, resultHeight);
        g.black = QRectF(columnLeft + column + 20, top + (line - blackHeight) / 2, side, blackHeight);
        contentBottom = top + line;
        noteLeft = hp + boardWidth;
        break;
    }
    case BoardRowForm::twoLine: {
        // 28 px of board number at the standard text size; larger text widens it. The box stands
        // at the right end of the row and the players take everything before it.
        const qreal boardWidth = 28 * s;
        const qreal boxLeft = hp + inner - box;
        // At 400 wide with padding 16 and a box of 64, the box starts at 320. Taking off the gap
        // of 12 and the 44 before the names leaves 264 for both players.
        const qreal players = std::max<qreal>(boxLeft - ResultGap - (hp + boardWidth), 0);
        g.whiteText = boardCellText(row.white, players, metrics);
        g.blackText = boardCellText(row.black, players, metrics);
        const qreal whiteHeight = playerCellHeight(g.whiteText, metrics);
        const qreal blackHeight = playerCellHeight(g.blackText, metrics);
        const qreal stack = whiteHeight + 2 + blackHeight;
        const qreal line = std::max(stack, resultHeight);
        const qreal top = vp;
        g.board = QRectF(hp, top, boardWidth, line);
        g.white = QRectF(hp + boardWidth, top + (line - stack) / 2, players, whiteHeight);
        g.black = QRectF(hp + boardWidth, g.white.bottom() + 2, players, blackHeight);
        g.result = QRectF(boxLeft, top + (line - resultHeight) / 2, box, resultHeight);
        contentBottom = top + line;
        noteLeft = hp + boardWidth;
        break;
    }
    case BoardRowForm::stacked: {
        const qreal top = vp;
        // The result and the board number share the first line. The players follow below it, so
        // their names break at the full inner width, whatever the box takes.
        g.result = QRectF(hp + inner - box, top, box, resultHeight);
        g.board = QRectF(hp, top, std::max<qreal>(inner - box - 8, 0), resultHeight);
        g.whiteText = boardCellText(row.white, inner, metrics);
        g.blackText = boardCellText(row.black, inner, metrics);
        g.white = QRectF(hp, top + resultHeight + 4, inner, playerCellHeight(g.whiteText, metrics));
        g.black = QRectF(hp, g.white.bottom() + 2, inner, playerCellHeight(g.blackText, metrics));
        contentBottom = g.black.bottom();
        noteLeft = hp;
        break;
    }
    }
    // The note lines up with the names, or with the padding when stacked. Moving contentBottom
    // makes the row grow with it; without a note the rectangle stays empty.
    if (row.ratingNote) {
        g.note = QRectF(noteLeft, contentBottom + 2, std::max<qreal>(hp + inner - noteLeft, 0), metrics.noteHeight);
        contentBottom = g.note.bottom();
    }
    // contentBottom already includes the top padding, so only the bottom one is added. Content 36
    // high with padding 12 gives 60 and is raised to 64; the spare 4 pixels fall below the
    // content, which does not move.
    g.baseHeight = std::max(BoardRowMinHeight, contentBottom + vp);
    // The picker starts below baseHeight, so opening it shifts none of the parts above. The full
    // row height is baseHeight plus pickerHeight, which the caller has to add up.
    g.picker = QRectF(hp + PickerIndent, g.baseHeight, std::max<qreal>(inner - PickerIndent, 0), pickerHeight);
    return g;
}

} // namespace bv::screens
