#pragma once

// The two fixed texts of every game result and the labels built from them: the short label of
// board rows, round controls and corrections, the long description read out and shown as tooltips,
// the choices of the inline result picker and the label of a stored correction snapshot.

#include "core/game_result.h"
#include "core/json.h"

#include <QList>
#include <QString>

namespace bv::screens {

// "1–0", "½–½", "+–−", "1 requested bye", "1 bye", "½ bye", "0 bye", "–" for pending: the fixed
// texts, whatever points the tournament's scoring gives a bye (a board row shows those instead).
QString shortResultLabel(core::GameResult result);
// "White wins", "Double forfeit · neither player played", "No result yet", ...
QString resultDescription(core::GameResult result);

// One chip of the inline result picker.
struct ResultChoice
{
    core::GameResult result;
    QString label;
    QString tooltip;
};

// white, draw, black, the three forfeits, the two half results, the double loss and "Clear"
// (pending, "Remove the result"); byes are never offered.
const QList<ResultChoice>& resultPickerChoices();

// The label of a correction's before or after snapshot: the short label of a game's result; for a
// team match "<side> team forfeit" when a side forfeited, else "<board>: <short label>" per board
// joined by " · ".
QString resultSnapshotLabel(const core::Json& snapshot);

} // namespace bv::screens
