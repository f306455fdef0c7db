/*
 * Turns game results into the texts shown to users. The wording of single results comes from core;
 * this code adds the picker's list and reads stored snapshots, both taking their labels from
 * shortResultLabel, with "Clear" as the one exception.
 */
#include "screens/rounds/result_labels.h"

#include "core/round.h"
#include "core/scoring.h"
#include "core/team_settings.h"

#include <QStringList>

namespace bv::screens {

QString shortResultLabel(core::GameResult result)
{
    // The standard scoring gives each bye its fixed text.
    return core::gameResultLabel(result, core::ScoringRules{});
}

QString resultDescription(core::GameResult result)
{
    return core::gameResultDescription(result);
}

const QList<ResultChoice>& resultPickerChoices()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The order here is the order of the chips.
    static const QList<ResultChoice> choices = [] {
        using core::GameResult;
        QList<ResultChoice> list;
        for (GameResult result : {GameResult::white,
                                  GameResult::draw,
                                  GameResult::black,
                                  GameResult::whiteForfeit,
                                  GameResult::blackForfeit,
                                  GameResult::doubleForfeit,
                                  GameResult::whiteHalf,
                                  GameResult::blackHalf,
                                  GameResult::doubleLoss}) {
            list.append({result, shortResultLabel(result), resultDescription(result)});
        }
        list.append({GameResult::pending, QStringLiteral("Clear"), QStringLiteral("Remove the result")});
        return list;
    }();
    return choices;
}

QString resultSnapshotLabel(const core::Json& snapshot)
{
    // A "result" key marks a single game; anything else is read as a team match.
    if (snapshot.is_object() && snapshot.contains("result")) {
        return shortResultLabel(core::Game::fromJson(snapshot).result);
    }
    const core::TeamMatch match = core::TeamMatch::fromJson(snapshot);
    // A forfeit returns before the boards are looked at, so their results don't appear in the
    // label.
    if (match.forfeited) {
        return *match.forfeited + QStringLiteral(" team forfeit");
    }
    QStringList boards;
    for (const core::MatchBoard& board : match.boards) {
        // Boards 1 and 2 with a white win and a draw give "1: 1–0 · 2: ½–½"; a match without
        // boards gives an empty text.
        boards.append(QStringLiteral("%1: %2").arg(board.board).arg(shortResultLabel(board.result)));
    }
    return boards.join(QStringLiteral(" · "));
}

} // namespace bv::screens
