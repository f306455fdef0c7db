/*
 * Supplies the start values, round choices and text check for a form that edits one point
 * assignment, and carries the result into a tournament. A request copies the tournament and the
 * assignment at a list position when it is built, and its save hands the result to the callback it
 * was given. The list itself is changed by applyPointAssignmentChange, which looks the position up
 * again, refuses a stale one, and then edits the list and completes the audit entry. Throughout,
 * no position means a new assignment, no assignment means removal, and round 0 means the whole
 * event.
 */
#include "standings/point_assignments.h"

#include "core/errors.h"
#include "core/round.h"
#include "core/scoring.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace bv::standings {

using bv::core::Json;
using bv::core::PointAdjustment;
using bv::core::Round;
using bv::core::Tournament;

namespace {

constexpr double MinPoints = -9.9;
constexpr double MaxPoints = 99.9;
// Tighter than the document check: typed text that is not a whole number of tenths is refused
// outright rather than rounded.
constexpr double TenthsTolerance = 1e-9;

QString noLongerExists()
{
    return QStringLiteral("The point assignment no longer exists.");
}

// Rounds 1 and 2 published and round 3 a draft: an assignment from round 2 gives true through
// round 2, one from round 3 gives false. A tournament without rounds gives false.
bool reachesPublishedRound(const Tournament& tournament, const PointAdjustment& assignment)
{
    return std::any_of(tournament.rounds.cbegin(), tournament.rounds.cend(), [&](const Round& round) {
        return isRoundAffectedByAssignment(round, assignment);
    });
}

// An absent assignment becomes an explicit JSON null, so both audit keys exist after an addition,
// a replacement and a removal alike.
Json jsonOrNull(const std::optional<PointAdjustment>& assignment)
{
    return assignment ? assignment->toJson() : Json(nullptr);
}

} // namespace

std::optional<QString> validatePointAssignmentPoints(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Most tenths have no exact double, so ten times the value is compared with its nearest whole
    // number: 2.5 gives 25 and passes, 2.55 gives about 25.5 and is refused. Both ends of the
    // range are allowed.
    const bool valid = ok && std::isfinite(value) && value >= MinPoints && value <= MaxPoints
                       && std::abs(value * 10 - std::round(value * 10)) < TenthsTolerance;
    if (valid) {
        return std::nullopt;
    }
    return QStringLiteral("Enter -9.9 to 99.9 in steps of 0.1.");
}

bool isRoundAffectedByAssignment(const Round& round, const PointAdjustment& assignment)
{
    // An assignment from round 2 reaches published rounds 2 and 3 but not round 1. A draft is not
    // reached even by a whole-event assignment.
    return round.published && (assignment.round == 0 || assignment.round <= round.number);
}

QList<PointAssignmentRoundChoice> pointAssignmentRoundChoices(qint64 plannedRounds)
{
    QList<PointAssignmentRoundChoice> choices = {{QStringLiteral("Whole event"), 0}};
    // With plannedRounds at 0 the loop does not run and "Whole event" stays the single choice.
    for (qint64 n = 1; n <= plannedRounds; ++n) {
        choices.append({QStringLiteral("After round %1").arg(n), n});
    }
    return choices;
}

QString pointAssignmentPlayersHint()
{
    return QStringLiteral("Leave every player unselected to apply to all players.");
}

PointAssignmentEditorValues PointAssignmentEditorValues::startingFrom(const std::optional<PointAdjustment>& assignment)
{
    if (!assignment) {
        return {};
    }
    return {assignment->points, assignment->round, assignment->players};
}

PointAssignmentEditorRequest::PointAssignmentEditorRequest(Tournament tournament,
                                                           std::optional<PointAdjustment> assignment,
                                                           PointAssignmentSave onSave)
    : m_tournament(std::move(tournament))
    , m_assignment(std::move(assignment))
    , m_onSave(std::move(onSave))
{
}

PointAssignmentEditorRequest PointAssignmentEditorRequest::forPosition(const Tournament& tournament,
                                                                       std::optional<int> position,
                                                                       PointAssignmentSave onSave)
{
    std::optional<PointAdjustment> assignment;
    if (position) {
        // The range check must come before at(), which requires a valid index.
        if (*position < 0 || *position >= tournament.pointAdjustments.size()) {
            throw bv::core::StateError(noLongerExists());
        }
        // A copy, so the request keeps the assignment as it was at opening even if the caller's
        // list changes later.
        assignment = tournament.pointAdjustments.at(*position);
    }
    return PointAssignmentEditorRequest(tournament, std::move(assignment), std::move(onSave));
}

PointAssignmentEditorValues PointAssignmentEditorRequest::startValues() const
{
    return PointAssignmentEditorValues::startingFrom(m_assignment);
}

QList<PointAssignmentRoundChoice> PointAssignmentEditorRequest::roundChoices() const
{
    return pointAssignmentRoundChoices(m_tournament.plannedRounds);
}

QFuture<void> PointAssignmentEditorRequest::save(std::optional<PointAdjustment> assignment, const QString& reason) const
{
    // Calling an empty std::function throws std::bad_function_call, so a request built without a
    // callback can be read but not saved.
    return m_onSave(std::move(assignment), reason);
}

QString pointAssignmentRoutePath(std::optional<int> position)
{
    return QStringLiteral("/points/") + (position ? QString::number(*position) : QStringLiteral("new"));
}

QString pointAssignmentChangedMessage()
{
    return QStringLiteral("This point assignment has changed since you opened it. Reopen it and review your change.");
}

QString describePointAssignment(const Tournament& tournament, const PointAdjustment& assignment)
{
    QStringList names;
    // Names follow the order stored in the assignment. An unknown number stays visible as "#42";
    // if it were dropped and no name remained, the text would wrongly read "All players".
    for (const qint64 number : assignment.players) {
        const auto player = std::find_if(tournament.players.cbegin(), tournament.players.cend(), [&](const auto& p) {
            return p.number == number;
        });
        names.append(player != tournament.players.cend() ? player->name : QStringLiteral("#%1").arg(number));
    }
    const QString scope = assignment.round == 0 ? QStringLiteral("Whole event")
                                                : QStringLiteral("After round %1").arg(assignment.round);
    // The arg overload with several strings fills all places in one pass, so a "%1" inside a
    // player's name is not replaced.
    return QStringLiteral("%1 points \u00b7 %2 \u00b7 %3")
        .arg(bv::core::formatPoints(assignment.points),
             scope,
             names.isEmpty() ? QStringLiteral("All players") : names.join(QStringLiteral(", ")));
}

void applyPointAssignmentChange(Tournament& tournament,
                                std::optional<int> position,
                                std::optional<PointAdjustment> assignment,
                                const QString& reason,
                                const std::optional<PointAdjustment>& opened)
{
    // Stays empty for a new assignment, which later makes "previousAssignment" null.
    std::optional<PointAdjustment> previous;
    if (position) {
        // The position refers to the list as the editor saw it; a list changed underneath must not
        // lose or overwrite another assignment.
        if (*position < 0 || *position >= tournament.pointAdjustments.size()) {
            throw bv::core::StateError(noLongerExists());
        }
        previous = tournament.pointAdjustments.at(*position);
        // Compared by value, so an equal assignment now at this position is accepted. Without
        // opened, the range check above is the sole guard.
        if (opened && !(*previous == *opened)) {
            throw bv::core::StateError(pointAssignmentChangedMessage());
        }
    } else if (!assignment) {
        throw bv::core::InvalidArgumentError(QStringLiteral("A new point assignment needs a value."));
    }

    // Worked out before the list is edited, and after the last check that can throw here. The old
    // assignment counts as well as the new one: moving it from published round 2 to draft round 3
    // takes its points out of round 2.
    const bool changed = (previous && reachesPublishedRound(tournament, *previous))
                         || (assignment && reachesPublishedRound(tournament, *assignment));

    if (!position) {
        tournament.pointAdjustments.append(*assignment);
    } else if (!assignment) {
        tournament.pointAdjustments.removeAt(*position);
    } else {
        tournament.pointAdjustments[*position] = *assignment;
    }

    tournament.logActivity(
        assignment ? QStringLiteral("Updated point assignment") : QStringLiteral("Removed point assignment"), reason);
    // The reference relies on logActivity having just added its entry at the end of the audit; the
    // keys below go into that entry.
    Json& entry = tournament.audit.back();
    entry["previousAssignment"] = jsonOrNull(previous);
    entry["newAssignment"] = jsonOrNull(assignment);
    entry["historicalPairingDataChanged"] = changed;
}

} // namespace bv::standings
