/*
 * Exercises the point assignment functions from the text check through the editor request to the
 * change in the list and the one-line description. Most tests run a table of cases, and those that
 * need a tournament start from a fresh one with eight players, two published rounds and a draft
 * third round. That mix lets one fixture give both values of the historical flag. The tests for
 * refused changes keep a copy from before the call and compare the whole tournament with it
 * afterwards.
 */
#include "standings/point_assignments.h"

#include "core/errors.h"
#include "core/round.h"
#include "core/tournament_validation.h"

#include <QFuture>

#include <gtest/gtest.h>

using namespace bv::core;
using namespace bv::standings;

namespace {

// Leaving players out gives an empty list, which stands for all players.
PointAdjustment assignment(double points, qint64 round, QList<qint64> players = {})
{
    PointAdjustment a;
    a.points = points;
    a.round = round;
    a.players = std::move(players);
    return a;
}

// Pairs players 1-2, 3-4, 5-6 and 7-8 on boards 1 to 4, matching the eight numbers the tournament
// fixture creates. Results follow the published flag: draws when published, pending in a draft.
Round round(qint64 number, bool published)
{
    Round r;
    r.number = number;
    r.published = published;
    for (qint64 board = 1; board <= 4; ++board) {
        Game game;
        game.board = board;
        game.white = 2 * board - 1;
        game.black = 2 * board;
        game.result = published ? GameResult::draw : GameResult::pending;
        r.games.append(game);
    }
    return r;
}

// Eight entrants, rounds 1 and 2 published, round 3 a draft.
Tournament tournament()
{
    Tournament t(QStringLiteral("Autumn Open"));
    for (qint64 number = 1; number <= 8; ++number) {
        TournamentPlayer player(QStringLiteral("Player %1").arg(number), number);
        // Ratings fall with the number, from 2190 for player 1 to 2120 for player 8.
        player.rating = 2200 - 10 * number;
        t.players.append(player);
    }
    t.rounds = {round(1, true), round(2, true), round(3, false)};
    return t;
}

} // namespace

TEST(PointAssignmentPoints, oneDecimalWithinRange)
{
    // Covers both ends of the range, surrounding whitespace, a plus sign, and "1.50", whose extra
    // zero does not change the value.
    const char* const valid[] = {"2.5", "-9.9", "99.9", "0", " 1.5 ", "\t-0.1\n", "1.50", "+3"};
    // "100" and "-10" are whole tenths and fail on the range alone, while "2.55" and "0.05" are in
    // range and fail on the step. "1e-2" does read as a number, 0.01, but is not a whole number of
    // tenths.
    const char* const invalid[] = {
        "2.55", "100", "abc", "0.05", "1e-2", "-10", "", "  ", "nan", "inf", "1,5", "99.91", "-9.95"};
    for (const char* text : valid) {
        EXPECT_EQ(validatePointAssignmentPoints(QString::fromUtf8(text)), std::nullopt) << text;
    }
    for (const char* text : invalid) {
        EXPECT_EQ(validatePointAssignmentPoints(QString::fromUtf8(text)),
                  std::optional<QString>(QStringLiteral("Enter -9.9 to 99.9 in steps of 0.1.")))
            << text;
    }
}

TEST(PointAssignmentRounds, onlyPublishedRoundsFromTheAssignmentsRoundOnAreAffected)
{
    struct Case
    {
        qint64 roundNumber;
        bool published;
        qint64 assignmentRound;
        bool affected;
    };
    // The first four rows keep round 2 published and move the assignment's round around it, with
    // equality counting as affected. The last two show that a draft is unaffected whichever round
    // the assignment has.
    const Case cases[] = {
        {2, true, 0, true},
        {2, true, 2, true},
        {2, true, 1, true},
        {2, true, 3, false},
        {3, false, 0, false},
        {3, false, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isRoundAffectedByAssignment(round(c.roundNumber, c.published), assignment(1, c.assignmentRound)),
                  c.affected)
            << c.roundNumber << " " << c.assignmentRound;
    }
}

TEST(PointAssignmentEditor, startsFromTheAssignmentOrTheDefaults)
{
    EXPECT_EQ(PointAssignmentEditorValues::startingFrom(std::nullopt), (PointAssignmentEditorValues{0.0, 0, {}}));
    Tournament t = tournament();
    t.plannedRounds = 3;
    // Two entries, so position 1 below picks the second and position 2 is the first one outside
    // the list.
    t.pointAdjustments = {assignment(-1, 0, {7}), assignment(0.5, 2, {1, 3})};

    int saves = 0;
    // Counts the calls and returns a finished future, so waitForFinished below has nothing to wait
    // for.
    const auto request = PointAssignmentEditorRequest::forPosition(t, 1, [&](std::optional<PointAdjustment>, QString) {
        ++saves;
        return QtFuture::makeReadyFuture();
    });
    PointAssignmentEditorValues values = request.startValues();
    EXPECT_EQ(values, (PointAssignmentEditorValues{0.5, 2, {1, 3}}));
    // Changing the form's values must not reach the assignment held by the request, which the next
    // check confirms.
    values.players.append(5);
    EXPECT_EQ(request.assignment()->players, (QList<qint64>{1, 3}));
    EXPECT_EQ(request.roundChoices(),
              (QList<PointAssignmentRoundChoice>{{QStringLiteral("Whole event"), 0},
                                                 {QStringLiteral("After round 1"), 1},
                                                 {QStringLiteral("After round 2"), 2},
                                                 {QStringLiteral("After round 3"), 3}}));
    request.save(std::nullopt, QStringLiteral("r")).waitForFinished();
    EXPECT_EQ(saves, 1);

    // The empty callbacks here are never called, since neither request is saved.
    EXPECT_FALSE(PointAssignmentEditorRequest::forPosition(t, std::nullopt, {}).assignment());
    EXPECT_THROW(PointAssignmentEditorRequest::forPosition(t, 2, {}), StateError);
    EXPECT_EQ(pointAssignmentRoutePath(3), QStringLiteral("/points/3"));
    EXPECT_EQ(pointAssignmentRoutePath(std::nullopt), QStringLiteral("/points/new"));
}

TEST(PointAssignmentChange, aNewAssignmentIsAppendedAndAudited)
{
    Tournament t = tournament();
    applyPointAssignmentChange(t, std::nullopt, assignment(-1, 0, {7}), QStringLiteral("Late arrival"));
    ASSERT_EQ(t.pointAdjustments.size(), 1);
    EXPECT_EQ(t.pointAdjustments[0], assignment(-1, 0, {7}));
    const Json& entry = t.audit.back();
    EXPECT_EQ(entry["action"], "Updated point assignment");
    EXPECT_EQ(entry["detail"], "Late arrival");
    EXPECT_TRUE(entry["previousAssignment"].is_null());
    // The dump fixes the key order and the form of the numbers: points are written as a double,
    // "-1.0", while the round and the player numbers are integers.
    EXPECT_EQ(entry["newAssignment"].dump(), R"({"points":-1.0,"round":0,"players":[7]})");
    // True because a whole-event assignment reaches the published rounds 1 and 2.
    EXPECT_EQ(entry["historicalPairingDataChanged"], true);
    // The changed tournament, with its extra audit keys, must still pass the document validation.
    EXPECT_NO_THROW(validateTournament(t));
}

TEST(PointAssignmentChange, historicalFlagFollowsTheOldAndTheNewAssignment)
{
    struct Case
    {
        const char* name;
        std::optional<PointAdjustment> stored;
        std::optional<PointAdjustment> saved;
        bool changed;
    };
    // Rounds 1 and 2 are published in the fixture, so the flag is false just where both the stored
    // and the saved assignment are absent or start at round 3. The two moves between rounds 2 and
    // 3 show that either side alone is enough to set it.
    const Case cases[] = {
        {"new for the draft round", std::nullopt, assignment(1, 3), false},
        {"new for round 2", std::nullopt, assignment(1, 2), true},
        {"new for the whole event", std::nullopt, assignment(1, 0), true},
        {"moved from round 2 to round 3", assignment(1, 2), assignment(1, 3), true},
        {"moved from round 3 to round 2", assignment(1, 3), assignment(1, 2), true},
        {"changed within round 3", assignment(1, 3), assignment(0.5, 3), false},
        {"removed from round 3", assignment(1, 3), std::nullopt, false},
        {"removed from round 1", assignment(1, 1), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament t = tournament();
        std::optional<int> position;
        if (c.stored) {
            // The stored assignment sits between two others, so an edit at a wrong index would
            // show. Both neighbours cover the whole event and reach published rounds; the rows
            // expecting false therefore also prove that the flag looks at the edited assignment
            // and not at the rest of the list.
            t.pointAdjustments = {assignment(2, 0, {1}), *c.stored, assignment(3, 0, {2})};
            position = 1;
        }
        applyPointAssignmentChange(t, position, c.saved, QStringLiteral("Reason"));
        EXPECT_EQ(t.audit.back()["historicalPairingDataChanged"], c.changed);
        EXPECT_EQ(t.audit.back()["previousAssignment"], c.stored ? c.stored->toJson() : Json(nullptr));
        if (c.stored && !c.saved) {
            EXPECT_EQ(t.audit.back()["action"], "Removed point assignment");
            EXPECT_TRUE(t.audit.back()["newAssignment"].is_null());
            // Removal closes the gap and keeps the neighbours in order.
            EXPECT_EQ(t.pointAdjustments, (QList<PointAdjustment>{assignment(2, 0, {1}), assignment(3, 0, {2})}));
        } else if (c.stored) {
            EXPECT_EQ(t.pointAdjustments[1], *c.saved);
            EXPECT_EQ(t.pointAdjustments.size(), 3);
        }
    }
}

TEST(PointAssignmentChange, aPositionNoLongerInTheListChangesNothing)
{
    Tournament t = tournament();
    t.pointAdjustments = {assignment(1, 0)};
    const Tournament before = t;
    // The list holds one assignment, so 1 is just past its end, -1 is below it and 5 is far
    // outside.
    for (const int position : {1, -1, 5}) {
        // Caught by hand instead of with EXPECT_THROW so that the message can be checked too.
        try {
            applyPointAssignmentChange(t, position, assignment(2, 0), QStringLiteral("Reason"));
            ADD_FAILURE() << "accepted position " << position;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The point assignment no longer exists."));
        }
        // Removing at a bad position must be refused just like replacing.
        EXPECT_THROW(applyPointAssignmentChange(t, position, std::nullopt, QStringLiteral("Reason")), StateError);
    }
    EXPECT_THROW(applyPointAssignmentChange(t, std::nullopt, std::nullopt, QStringLiteral("Reason")),
                 InvalidArgumentError);
    // Covers all the refused calls above at once: had one of them touched the list or the audit
    // before throwing, the copies would differ.
    EXPECT_TRUE(tournamentsEqual(t, before));
}

TEST(PointAssignmentChange, anAssignmentChangedSinceTheEditorOpenedIsNotOverwrittenOrRemoved)
{
    // The editor opened on the second assignment; meanwhile the first was removed elsewhere, so the
    // position now holds the third one.
    Tournament t = tournament();
    const PointAdjustment opened = assignment(-1, 0, {3});
    t.pointAdjustments = {assignment(2, 0, {1}), opened, assignment(3, 0, {2})};
    // Leaves opened at position 0 of t, where the last step of this test edits it successfully.
    t.pointAdjustments.removeFirst();
    // This copy loses opened as well, so its position 0 holds the 3-point assignment of player 2.
    // The position is in range and the comparison with opened is what must refuse it.
    Tournament shifted = t;
    shifted.pointAdjustments.removeFirst();
    const Tournament before = shifted;
    // The first value tries to replace the assignment, the empty one tries to remove it.
    for (const std::optional<PointAdjustment>& saved : {std::optional(assignment(-0.5, 0, {3})), std::optional<PointAdjustment>()}) {
        try {
            applyPointAssignmentChange(shifted, 0, saved, QStringLiteral("Reason"), opened);
            ADD_FAILURE() << "changed another assignment";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), pointAssignmentChangedMessage());
        }
    }
    EXPECT_TRUE(tournamentsEqual(shifted, before));

    // The same assignment still in its place is changed as asked.
    applyPointAssignmentChange(t, 0, assignment(-0.5, 0, {3}), QStringLiteral("Reason"), opened);
    EXPECT_EQ(t.pointAdjustments[0], assignment(-0.5, 0, {3}));
}

TEST(PointAssignmentText, describesPointsScopeAndPlayers)
{
    Tournament t = tournament();
    // Halves appear as "½" and other tenths as decimals. Number 42 belongs to none of the eight
    // players, so it is written with "#". The texts hold characters outside ASCII and are
    // therefore read as UTF-8 below.
    const QList<std::pair<PointAdjustment, const char*>> cases{
        {assignment(1, 0), "1 points · Whole event · All players"},
        {assignment(-0.5, 3, {2, 5}), "-½ points · After round 3 · Player 2, Player 5"},
        {assignment(2.5, 1, {8}), "2½ points · After round 1 · Player 8"},
        {assignment(0.3, 0, {42}), "0.3 points · Whole event · #42"},
    };
    for (const auto& [a, text] : cases) {
        EXPECT_EQ(describePointAssignment(t, a), QString::fromUtf8(text));
    }
}
