#pragma once

// What one board row shows, built from the tournament (plain data for the list model), and where
// its parts go in a row of a given width (one rule for painting, hit-testing and the buttons placed
// over the rows).

#include "core/game_result.h"
#include "core/tournament.h"
#include "screens/rounds/board_layout.h"
#include "screens/rounds/rounds_view_state.h"

#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bv::screens {

// One side of a board: the player, or a bye (no player).
struct BoardPlayerCell
{
    bool present = false;
    qint64 number = 0;
    QString name;
    QString federation;
    // The title and the rating joined by " · "; empty when both are missing or details are hidden.
    QString subtitle;

    friend bool operator==(const BoardPlayerCell&, const BoardPlayerCell&) = default;
};

struct BoardRow
{
    qint64 round = 0;
    qint64 board = 0;
    BoardPlayerCell white;
    BoardPlayerCell black;
    core::GameResult result = core::GameResult::pending;
    // The result under the tournament's scoring ("½ bye" with half-point byes).
    QString resultLabel;
    BoardEntry entry = BoardEntry::none;
    bool pickerOpen = false;
    // A rating-only correction is recorded for the board.
    bool ratingNote = false;
    // "<tournament id>-<round>-<board>": the row's identity for its entrance.
    QString key;

    // "game-result-<round>-<board>".
    QString resultKey() const;
    // "Enter result" or the label; read out as "<text>, board <b>" with the description.
    QString resultButtonText() const;
    QString resultAccessibleName() const;
    // Everything the row says, for assistive technology.
    QString accessibleSummary() const;

    friend bool operator==(const BoardRow&, const BoardRow&) = default;
};

// The name of a board's player by pairing number: "Empty board" for 0, "#<n>" for a number no
// entrant holds (the first entrant with the number otherwise).
QString boardPlayerName(const core::Tournament& tournament, qint64 number);
// The colour dot of a board side: light for White, dark for Black, with a thin grey-blue rim.
void paintColourDot(QPainter& painter, const QRectF& rect, bool white);

// The rows of the listed games of a round. Editable rows route taps as boardEntry decides; the
// Overview passes hideDetails for rows without subtitles.
QList<BoardRow> buildBoardRows(const core::Tournament& tournament,
                               const core::Round& round,
                               const QList<int>& listedGames,
                               std::optional<qint64> openResultBoard,
                               bool editable,
                               bool hideDetails = false);

// The measures a row is laid out with (logical pixels).
struct BoardRowMetrics
{
    qreal textScale = 1;
    // 48, or 32 with the kit's compact controls.
    qreal resultHeight = 48;
    qreal verticalPadding = 12;
    qreal horizontalPadding = 16;
    qreal nameLineHeight = 20;
    qreal subtitleLineHeight = 16;
    qreal noteHeight = 18;
    // The lines a name and a subtitle take at a width (at most two, the last one elided when the
    // text does not fit), measured by the caller's fonts. Without them a text takes one line.
    std::function<QStringList(const QString& text, qreal width)> nameLines;
    std::function<QStringList(const QString& text, qreal width)> subtitleLines;
    // The width the row's result needs: its text with the button's padding around it. Without it
    // the result takes its whole column.
    std::function<qreal(const BoardRow& row)> resultWidth;
};

// What a player cell shows, line by line.
struct BoardCellText
{
    QStringList name;
    QStringList subtitle;
};

// Where the parts of a row go.
struct BoardRowGeometry
{
    BoardRowForm form = BoardRowForm::columns;
    QRectF board;
    QRectF white;
    // The result's box: as wide as its text needs (a button at least ResultMinWidth), within
    // the result column; the names take the room up to it.
    QRectF result;
    QRectF black;
    QRectF note;
    // The picker's area under the row, of the given height.
    QRectF picker;
    // The row's height without the picker.
    qreal baseHeight = 0;
    BoardCellText whiteText;
    BoardCellText blackText;
};

// The minimum row height.
inline constexpr qreal BoardRowMinHeight = 64;
// The picker is indented under the row.
inline constexpr qreal PickerIndent = 34;
// A result button is never narrower than this.
inline constexpr qreal ResultMinWidth = 64;
// The space between a name and the result's box.
inline constexpr qreal ResultGap = 12;

// The geometry of a row at the top-left of a width; pickerHeight is the picker's visible height.
BoardRowGeometry boardRowGeometry(const BoardRow& row, qreal width, qreal pickerHeight, const BoardRowMetrics& metrics);
// The lines of a player cell of that width (the colour dot and the flag come before the name).
BoardCellText boardCellText(const BoardPlayerCell& cell, qreal width, const BoardRowMetrics& metrics);
// The height of those lines; a bye takes one name line.
qreal playerCellHeight(const BoardCellText& text, const BoardRowMetrics& metrics);

} // namespace bv::screens
