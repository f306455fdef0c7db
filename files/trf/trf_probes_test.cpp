/*
 * Checks the team, planned-round and rounds-played probes together with the declared-rank readers,
 * on texts built in place. Two local builders put fields at the fixed columns the readers expect,
 * and failure() turns a thrown core::FormatError into its message, so that refusals can be
 * compared as text.
 */
#include "files/trf/trf_probes.h"

#include "core/errors.h"
#include "files/trf/declared_ranks.h"
#include "files/trf/trf_fields.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::files {
namespace {

QString failure(const std::function<void()>& action)
{
    // An exception of another type is not caught here and fails the test; an action that returns
    // normally yields a text that matches none of the expected messages.
    try {
        action();
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// A 001 line with the given rank text in columns 86-89 and round cells from column 92.
QString player(qint64 number, const QString& rank, const QString& cells = {})
{
    TrfLineBuffer line = newTrfLineBuffer(91);
    placeTrfField(line, 1, 3, QStringLiteral("001"), false);
    placeTrfField(line, 5, 4, QString::number(number), true);
    placeTrfField(line, 86, 4, rank, true);
    // With cells, the first 91 columns are kept at full width, blanks included, so that the first
    // cell character lands in column 92.
    return (cells.isEmpty() ? line.text() : line.leading(91) + cells);
}

TEST(TrfProbes, isTeamTrf_looksForAnyTeamSign)
{
    // The third case ends its lines with lone carriage returns, and the last has "310 " in
    // mid-line, where it must not count.
    const struct
    {
        const char16_t* text;
        bool team;
    } cases[] = {
        {u"012 Open\n310   1 Team", true},
        {u"013 Team A     0001 0002", true},
        {u"012 Open\r192 FIDE_TEAM_MP\r", true},
        {u"192 FIDE_DUTCH", false},
        {u"082 2", true},
        {u"082 0", false},
        {u"082     ", false},
        // The byte-order mark is not removed before the lines are looked at.
        {u"\uFEFF310   1 Team", false},
        {u" 310   1 Team", false},
        {u"001    1 ... 310 ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTeamTrf(QStringView(c.text).toString()), c.team) << QStringView(c.text).toString().toStdString();
    }
    EXPECT_EQ(failure([] { isTeamTrf(QStringLiteral("082 two")); }), QStringLiteral("Invalid number"));
}

TEST(TrfProbes, readPlannedRoundsFromTrf_takesOneAgreedCount)
{
    EXPECT_EQ(readPlannedRoundsFromTrf(QStringLiteral("012 Open\n")), std::nullopt);
    // Removing the mark is what lets "142 9" be recognised here; the second record repeats the
    // same count and is accepted.
    EXPECT_EQ(readPlannedRoundsFromTrf(QStringLiteral("\uFEFF142 9\r\nXXR 9\r\n")), 9);
    EXPECT_EQ(readPlannedRoundsFromTrf(QStringLiteral("TNR  11 ")), 11);
    // In turn: two counts that disagree, one below 1 and one above 99.
    for (const char* text : {"142 9\nXXR 11", "142 0", "XXR 100"}) {
        EXPECT_EQ(failure([&] { readPlannedRoundsFromTrf(QString::fromUtf8(text)); }),
                  QStringLiteral("Invalid or conflicting planned-round count."))
            << text;
    }
    EXPECT_EQ(failure([] { readPlannedRoundsFromTrf(QStringLiteral("142 nine")); }), QStringLiteral("Invalid number"));
}

TEST(TrfProbes, countTrfRoundsPlayed_findsTheLastRoundWithAnything)
{
    EXPECT_EQ(countTrfRoundsPlayed(player(1, QStringLiteral("1"))), 0);
    // Player 1 fills rounds 1 and 2 and player 3 has only blanks, so the expected 3 depends on
    // player 2's text from column 112 on.
    const QString text = player(1, {}, QStringLiteral("0002 w 1  0003 b =")) + u'\n'
                         + player(2, {}, QStringLiteral("0001 b 0            1")) + u'\n'
                         + player(3, {}, QStringLiteral("          ")) + u'\n';
    // Player 2's third block holds only a result letter.
    EXPECT_EQ(countTrfRoundsPlayed(text), 3);
}

TEST(DeclaredTrfRanks, ranksAreReadInLineOrderAndChecked)
{
    // Player 2 appears first with a blank rank, which is skipped and does not make the later rank
    // 3 a duplicate.
    const QString ranks = player(3, QStringLiteral("2")) + u'\n' + player(1, QStringLiteral("1")) + u'\n'
                          + player(2, QString()) + u'\n' + player(2, QStringLiteral("3")) + u'\n';
    EXPECT_EQ(readDeclaredTrfRanks(ranks), (DeclaredTrfRanks{{3, 2}, {1, 1}, {2, 3}}));
    EXPECT_TRUE(readDeclaredTrfRanks(QStringLiteral("012 Open\n")).isEmpty());
    for (const QString& rank : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("1st")}) {
        EXPECT_EQ(failure([&] { readDeclaredTrfRanks(player(1, rank)); }),
                  QStringLiteral("Invalid or duplicate declared TRF rank."))
            << rank.toStdString();
    }
    // Even a repeat of the same player with the same rank is refused.
    EXPECT_EQ(
        failure([&] { readDeclaredTrfRanks(player(1, QStringLiteral("1")) + u'\n' + player(1, QStringLiteral("1"))); }),
        QStringLiteral("Invalid or duplicate declared TRF rank."));
    EXPECT_EQ(failure([] { readDeclaredTrfRanks(QStringLiteral("001   x1")); }), QStringLiteral("Invalid number"));
}

TEST(DeclaredTrfRanks, teamFilesDeclareRanksOnTheirTeamLines)
{
    const auto team = [](qint64 number, const QString& rank) {
        TrfLineBuffer line = newTrfLineBuffer(73);
        placeTrfField(line, 1, 3, QStringLiteral("310"), false);
        placeTrfField(line, 5, 3, QString::number(number), true);
        placeTrfField(line, 69, 3, rank, true);
        return line.text();
    };
    // Team 1's later 4 replaces its 2, and the 0 and the blank leave teams 2 and 3 out, whereas a
    // rank of 0 on a player line is refused.
    const QString text = team(1, QStringLiteral("2")) + u'\n' + team(2, QStringLiteral("0")) + u'\n'
                         + team(3, QString()) + u'\n' + team(1, QStringLiteral("4")) + u'\n'
                         + team(4, QStringLiteral("1"));
    EXPECT_EQ(readDeclaredTrfRanks(text), (DeclaredTrfRanks{{1, 4}, {4, 1}}));
    EXPECT_EQ(failure([&] { readDeclaredTeamTrfRanks(team(1, QStringLiteral("x"))); }),
              QStringLiteral("Invalid number"));
}

} // namespace
} // namespace bv::files
