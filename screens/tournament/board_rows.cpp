/*
 * Turns the games of a round into display rows, then works out where each part of a row sits at a
 * given width. Player numbers are resolved to cells while the rows are built, so the geometry step
 * needs no tournament, just a row, the width, a picker height and the metrics. The two steps meet
 * in the cells: a subtitle left empty while building makes the cell, and perhaps its row, lower.
 * Nothing is kept between calls.
 */
#include "screens/tournament/board_rows.h"

#include "core/scoring.h"
#include "screens/tournament/result_labels.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace bv::screens {
namespace {

// The colour dot, its gap, the flag and its gap before a name.
constexpr qreal NameInset = 10 + 8 + 20 + 8;

// Number 0 means nobody sits on that side, and the cell is returned before its number or present
// flag is set. With details hidden the subtitle stays empty, but name and federation are still
// filled.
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
        // Rating 0 stands for unrated and is left out. Title "WFM" with rating 2100 gives "WFM ·
        // 2100"; a blank title with rating 0 gives an empty subtitle, for which playerCellHeight
        // reserves no line.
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
    // The 1 px pen is centred on the outline, so the half-pixel inset keeps the whole ring inside
    // the rectangle.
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
    // The board number tells apart buttons that would otherwise read the same, as in "Enter
    // result, board 4".
    return QStringLiteral("%1, board %2").arg(text).arg(board);
}

QString BoardRow::accessibleSummary() const
{
    const QString whiteName = white.present ? white.name : QStringLiteral("Bye");
    const QString blackName = black.present ? black.name : QStringLiteral("Bye");
    // The names go in through one multi-argument call, which does not scan inserted text again.
    // Chained calls would replace a "%4" that happened to be part of a name.
    return QStringLiteral("Board %1, White, %2, Black, %3, %4")
        .arg(board)
        .arg(whiteName, blackName, resultDescription(result));
}

// The listed games are indexes into round.games and each must be in range. Rows come out in the
// order of that list, not in board order.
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
    // Walking backwards matters because insert replaces the value of an existing key. If A and
    // then B both hold number 7, A is written last and is the one found, which agrees with
    // boardPlayerName stopping at its first match.
    for (auto it = tournament.players.crbegin(); it != tournament.players.crend(); ++it) {
        byNumber.insert(it->number, &*it);
    }
    QList<BoardRow> rows;
    rows.reserve(listedGames.size());
    for (int index : listedGames) {
        const core::Game& game = round.games.at(index);
        BoardRow row;
        row.round = round.number;
        row.board = game.board;
        row.white = playerCell(byNumber, game.white, hideDetails);
        row.black = playerCell(byNumber, game.black, hideDetails);
        row.result = game.result;
        row.resultLabel = core::gameResultLabel(game.result, tournament.scoring);
        row.entry = boardEntry(tournament, round, game, editable);
        // An empty optional equals no board, so without an open board every row stays closed.
        row.pickerOpen = row.entry == BoardEntry::inlinePicker && openResultBoard == game.board;
        row.ratingNote = hasRatingOnlyCorrection(tournament, {round.number, game.board});
        // The tournament id keeps the same round and board of two tournaments from sharing a key.
        row.key = QStringLiteral("%1-%2-%3").arg(tournament.id).arg(round.number).arg(game.board);
        rows.append(row);
    }
    return rows;
}

qreal playerCellHeight(const BoardPlayerCell& cell, qreal width, const BoardRowMetrics& metrics)
{
    if (!cell.present) {
        return metrics.nameLineHeight;
    }
    // The width covers the whole cell, so a cell 200 wide leaves 154 for the name. Without a wrap
    // callback the name counts as one line, and a wrapped name counts as two however long it is.
    const bool wraps = metrics.nameWraps && metrics.nameWraps(cell.name, width - NameInset);
    qreal height = metrics.nameLineHeight * (wraps ? 2 : 1);
    if (!cell.subtitle.isEmpty()) {
        height += metrics.subtitleLineHeight;
    }
    return height;
}

BoardRowGeometry boardRowGeometry(const BoardRow& row, qreal width, qreal pickerHeight, const BoardRowMetrics& metrics)
{
    BoardRowGeometry g;
    const qreal s = breakpointScale(metrics.textScale);
    const qreal hp = metrics.horizontalPadding;
    const qreal vp = metrics.verticalPadding;
    const qreal inner = std::max<qreal>(width - 2 * hp, 0);
    // The result cell is capped at the padded width, so it cannot spill over the padding of a very
    // narrow row.
    const qreal resultWidth = std::max<qreal>(std::min(resultCellWidth(width, metrics.textScale), inner), 0);
    const qreal resultHeight = metrics.resultHeight;
    g.form = boardRowForm(width, metrics.textScale);
    qreal contentBottom = vp;
    qreal noteLeft = hp;
    switch (g.form) {
    case BoardRowForm::columns: {
        const qreal boardWidth = boardCellWidth(metrics.textScale);
        // The 40 is a gap of 20 on either side of the result. With inner 800, board 60 and result
        // 120, each side gets 290: measured from the left padding, white ends at 350, the result
        // spans 370 to 490 and black runs from 510 to 800.
        const qreal side = std::max<qreal>((inner - boardWidth - resultWidth - 40) / 2, 0);
        const qreal whiteHeight = playerCellHeight(row.white, side, metrics);
        const qreal blackHeight = playerCellHeight(row.black, side, metrics);
        const qreal line = std::max({whiteHeight, blackHeight, resultHeight});
        const qreal top = vp;
        const qreal left = hp;
        g.board = QRectF(left, top, boardWidth, line);
        g.white = QRectF(left + boardWidth, top + (line - whiteHeight) / 2, side, whiteHeight);
        g.result = QRectF(g.board.right() + side + 20, top + (line - resultHeight) / 2, resultWidth, resultHeight);
        g.black = QRectF(g.result.right() + 20, top + (line - blackHeight) / 2, side, blackHeight);
        contentBottom = top + line;
        noteLeft = left + boardWidth;
        break;
    }
    case BoardRowForm::twoLine: {
        // 28 px of board number at the standard text size; larger text widens it.
        const qreal boardWidth = 28 * s;
        const qreal players = std::max<qreal>(inner - boardWidth - 12 - resultWidth, 0);
        const qreal whiteHeight = playerCellHeight(row.white, players, metrics);
        const qreal blackHeight = playerCellHeight(row.black, players, metrics);
        const qreal stack = whiteHeight + 2 + blackHeight;
        // The taller of the name stack and the result sets the line, and the other is centred in
        // it. Two names of 20 make a stack of 42, so a result 32 high starts 5 below the top.
        const qreal line = std::max(stack, resultHeight);
        const qreal top = vp;
        g.board = QRectF(hp, top, boardWidth, line);
        g.white = QRectF(hp + boardWidth, top + (line - stack) / 2, players, whiteHeight);
        g.black = QRectF(hp + boardWidth, g.white.bottom() + 2, players, blackHeight);
        g.result = QRectF(hp + boardWidth + players + 12, top + (line - resultHeight) / 2, resultWidth, resultHeight);
        contentBottom = top + line;
        noteLeft = hp + boardWidth;
        break;
    }
    case BoardRowForm::stacked: {
        const qreal top = vp;
        g.result = QRectF(hp + inner - resultWidth, top, resultWidth, resultHeight);
        g.board = QRectF(hp, top, std::max<qreal>(inner - resultWidth - 8, 0), resultHeight);
        // The names sit below the board and result line here, so they are measured against the
        // full inner width.
        const qreal whiteHeight = playerCellHeight(row.white, inner, metrics);
        const qreal blackHeight = playerCellHeight(row.black, inner, metrics);
        g.white = QRectF(hp, top + resultHeight + 4, inner, whiteHeight);
        g.black = QRectF(hp, g.white.bottom() + 2, inner, blackHeight);
        contentBottom = g.black.bottom();
        noteLeft = hp;
        break;
    }
    }
    // The note starts where contentBottom and noteLeft were left by the chosen form, so a new form
    // must set both. Its height is added before baseHeight is taken.
    if (row.ratingNote) {
        g.note = QRectF(noteLeft, contentBottom + 2, std::max<qreal>(hp + inner - noteLeft, 0), metrics.noteHeight);
        contentBottom = g.note.bottom();
    }
    // The base height leaves the picker out; the picker begins exactly there, and its height comes
    // from the caller whatever pickerOpen says.
    g.baseHeight = std::max(BoardRowMinHeight, contentBottom + vp);
    g.picker = QRectF(hp + PickerIndent, g.baseHeight, std::max<qreal>(inner - PickerIndent, 0), pickerHeight);
    return g;
}

} // namespace bv::screens
