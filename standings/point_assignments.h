#pragma once

#include "core/point_adjustment.h"
#include "core/tournament.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bv::core {
struct Round;
}

namespace bv::standings {

// The life cycle of one point assignment (a penalty, correction or bonus outside the games): the
// editor's start values and checks, and the change that writes it into a tournament with its audit.

// The points field's check: the trimmed text must read as a finite number from -9.9 to 99.9 that is
// a whole number of tenths. None when valid, else "Enter -9.9 to 99.9 in steps of 0.1.".
std::optional<QString> validatePointAssignmentPoints(const QString& text);

// Whether the assignment counts in a round already published, whose pairings used the old scores:
// the round is published and the assignment counts from the whole event or from a round not after it.
bool isRoundAffectedByAssignment(const bv::core::Round& round, const bv::core::PointAdjustment& assignment);

// One choice of the editor's round field: "Whole event" (round 0) or "After round n" (round n).
struct PointAssignmentRoundChoice
{
    QString label;
    qint64 round = 0;

    friend bool operator==(const PointAssignmentRoundChoice&, const PointAssignmentRoundChoice&) = default;
};

// "Whole event", then "After round 1" to "After round <plannedRounds>".
QList<PointAssignmentRoundChoice> pointAssignmentRoundChoices(qint64 plannedRounds);

// The hint beside the editor's player selection.
QString pointAssignmentPlayersHint();

// The values the editor's form starts from: the edited assignment's own values, or points 0, the
// whole event and no player for a new one. The selection is a copy, so editing it leaves the stored
// assignment alone.
struct PointAssignmentEditorValues
{
    double points = 0.0;
    qint64 round = 0;
    QList<qint64> players;

    static PointAssignmentEditorValues startingFrom(const std::optional<bv::core::PointAdjustment>& assignment);

    friend bool operator==(const PointAssignmentEditorValues&, const PointAssignmentEditorValues&) = default;
};

// Saves the editor's result: the new assignment (none removes the edited one) and the reason. The
// future ends when the queued change has ended and carries its failure.
using PointAssignmentSave = std::function<QFuture<void>(std::optional<bv::core::PointAdjustment>, QString)>;

// The arguments of the editor page, fixed when it opens.
class PointAssignmentEditorRequest final
{
public:
    PointAssignmentEditorRequest(bv::core::Tournament tournament,
                                 std::optional<bv::core::PointAdjustment> assignment,
                                 PointAssignmentSave onSave);

    // The request for list position i of the tournament's assignments, or for a new assignment.
    // Throws StateError("The point assignment no longer exists.") for a position outside the list.
    static PointAssignmentEditorRequest
    forPosition(const bv::core::Tournament& tournament, std::optional<int> position, PointAssignmentSave onSave);

    const bv::core::Tournament& tournament() const { return m_tournament; }
    const std::optional<bv::core::PointAdjustment>& assignment() const { return m_assignment; }
    PointAssignmentEditorValues startValues() const;
    QList<PointAssignmentRoundChoice> roundChoices() const;
    QFuture<void> save(std::optional<bv::core::PointAdjustment> assignment, const QString& reason) const;

private:
    bv::core::Tournament m_tournament;
    std::optional<bv::core::PointAdjustment> m_assignment;
    PointAssignmentSave m_onSave;
};

// The route of the editor page: "/points/" followed by the list position, or by "new".
QString pointAssignmentRoutePath(std::optional<int> position);

// The change on the controller's copy of a tournament: appends the assignment (no position),
// replaces the one at the position, or removes it (no assignment); logs "Updated point assignment" or
// "Removed point assignment" with the reason and adds "previousAssignment", "newAssignment" (JSON
// forms or null) and "historicalPairingDataChanged", whether the old or the new assignment reaches a
// published round. Throws StateError("The point assignment no longer exists.") for a position outside
// the list, and InvalidArgumentError when neither a position nor an assignment is given; the
// tournament is unchanged then. When the editor tells the assignment it opened with, the one now at
// the position must still be that one (another edit or a synchronization may have changed the list
// meanwhile), else StateError(pointAssignmentChangedMessage()) and nothing changes.
void applyPointAssignmentChange(bv::core::Tournament& tournament,
                                std::optional<int> position,
                                std::optional<bv::core::PointAdjustment> assignment,
                                const QString& reason,
                                const std::optional<bv::core::PointAdjustment>& opened = std::nullopt);

// "This point assignment has changed since you opened it. Reopen it and review your change."
QString pointAssignmentChangedMessage();

// The one-line text of an assignment on screen and in the reports: the points (formatPoints), "
// points · ", "After round <n>" or "Whole event", " · ", and the players' names (each looked up by
// pairing number) joined by ", ", or "All players". "points" also for 1: "1 points · Whole event ·
// All players". A number that no player has is written "#<number>".
QString describePointAssignment(const bv::core::Tournament& tournament, const bv::core::PointAdjustment& assignment);

} // namespace bv::standings
