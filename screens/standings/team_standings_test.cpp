/*
 * Checks the ranking, the width limits of the three forms and the live widget, all on one small
 * tournament whose results can be worked out by hand. The widget tests show a real window, resize
 * it and find its parts by object name. Those names contain the tournament id, so such a test
 * keeps its tournament in a variable.
 */
#include "screens/standings/team_standings_table.h"

#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using core::GameResult;

// Player numbers are made from the team and the board: match(1, 2, ...) seats 11 against 21 on
// board 1 and 12 against 22 on board 2. They stay distinct between teams up to nine boards.
core::TeamMatch match(qint64 home, qint64 away, QList<GameResult> results)
{
    core::TeamMatch m(home, away);
    for (int i = 0; i < results.size(); ++i) {
        m.boards.append(core::MatchBoard(i + 1, home * 10 + i + 1, away * 10 + i + 1, results[i]));
    }
    return m;
}

// Four teams of two boards and one round: 1 beats 2 (2–0), 3 and 4 draw 1–1; with tie-breaks.
core::Tournament teamTournament(QList<QString> tieBreaks, const QString& primary = QStringLiteral("MP"))
{
    core::Tournament t(QStringLiteral("Club League"));
    core::TeamSettings settings(2);
    for (int i = 1; i <= 4; ++i) {
        settings.teams.append(core::Team(i, QStringLiteral("Team %1").arg(i)));
    }
    settings.tieBreaks = std::move(tieBreaks);
    settings.primaryScore = primary;
    // Team 1 wins both boards with the results white and black because the home team's colour
    // alternates from board to board.
    settings.rounds.append(core::createTeamRound(
        1, {match(1, 2, {GameResult::white, GameResult::black}), match(3, 4, {GameResult::draw, GameResult::draw})}, true));
    // This copies the settings, so they have to be complete by now; later changes to the local
    // object would not reach the tournament.
    t.teamEvent = settings;
    t.plannedRounds = 5;
    return t;
}

// A win gives 2 match points and a draw 1, so the order is team 1, the two drawn teams, then team
// 2. Tied teams share the better rank and the next one is skipped: 1, 2, 2, 4.
TEST(TeamStandingsData, ranksTheTeamsAndSharesTiedRanks)
{
    const TeamStandingsData data = teamStandingsData(teamTournament({}));
    ASSERT_EQ(data.teams.size(), 4);
    EXPECT_EQ(data.teams[0].name, QStringLiteral("Team 1"));
    EXPECT_EQ(data.teams[0].matchPoints, QStringLiteral("2"));
    EXPECT_EQ(data.teams[0].gamePoints, QStringLiteral("2"));
    // Teams 3 and 4 drew: the same match and game points, the same rank.
    EXPECT_EQ(data.teams[1].rank, 2);
    EXPECT_EQ(data.teams[2].rank, 2);
    EXPECT_EQ(data.teams[3].name, QStringLiteral("Team 2"));
    EXPECT_EQ(data.teams[3].rank, 4);
    EXPECT_TRUE(data.teams[0].tieBreaks.isEmpty());
}

TEST(TeamStandingsForm, followsTheScaledWidth)
{
    EXPECT_EQ(teamStandingsForm(760, 1), TeamStandingsForm::table);
    EXPECT_EQ(teamStandingsForm(759, 1), TeamStandingsForm::lines);
    // 1139 / 1.5 is about 759.3, just short of the table, while 1140 / 1.5 is exactly 760.
    EXPECT_EQ(teamStandingsForm(1139, 1.5), TeamStandingsForm::lines);
    EXPECT_EQ(teamStandingsForm(1140, 1.5), TeamStandingsForm::table);
    EXPECT_EQ(teamStandingsForm(300, 1), TeamStandingsForm::lines);
    EXPECT_EQ(teamStandingsForm(299, 1), TeamStandingsForm::cards);
    EXPECT_EQ(teamScoreTooltip(QStringLiteral("MP")), QStringLiteral("Match points"));
    EXPECT_EQ(teamScoreTooltip(QStringLiteral("GP")), QStringLiteral("Game points"));
}

class TeamStandingsTableTest : public ::testing::Test
{
protected:
    // The fixture is constructed before each test body, so the setting is in place before any
    // widget exists.
    TeamStandingsTableTest() { theme::DisplaySettings::instance().setReduceMotion(true); }
};

TEST_F(TeamStandingsTableTest, theFullTableEmphasisesThePrimaryScore)
{
    for (const QString& primary : {QStringLiteral("MP"), QStringLiteral("GP")}) {
        TeamStandingsTable table(teamTournament({QStringLiteral("BH")}, primary));
        // Wide enough for the table form; in a narrow form table() would be null and the model
        // could not be read.
        table.resize(1000, 400);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        ASSERT_EQ(table.form(), TeamStandingsForm::table);
        QAbstractItemModel* model = table.table()->model();
        // Checks the model's counts, parents and indexes against Qt's rules and aborts on the
        // first breach.
        QAbstractItemModelTester sound(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Four fixed columns and one option; the option's head is therefore in section 4.
        EXPECT_EQ(model->columnCount(), 5);
        EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("BH"));
        EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Game points"));
        const int emphasised = primary == u"MP" ? 2 : 3;
        const int other = primary == u"MP" ? 3 : 2;
        // The weights 800 and 500 set by scoreFont are QFont's ExtraBold and Medium.
        EXPECT_EQ(model->index(0, emphasised).data(Qt::FontRole).value<QFont>().weight(), QFont::ExtraBold);
        EXPECT_EQ(model->index(0, other).data(Qt::FontRole).value<QFont>().weight(), QFont::Medium);
        EXPECT_EQ(model->index(0, emphasised).data(Qt::ForegroundRole).value<QColor>(), theme::themeOf().colors.primary);
        EXPECT_EQ(model->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Team 1"));
    }
}

TEST_F(TeamStandingsTableTest, narrowFormsShowExpandableTeamsWithTheirTieBreaks)
{
    const core::Tournament t = teamTournament({QStringLiteral("BH"), QStringLiteral("BC")});
    TeamStandingsTable table(t);
    table.resize(500, 600);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    EXPECT_EQ(table.form(), TeamStandingsForm::lines);
    QWidget* line = table.findChild<QWidget*>(QStringLiteral("team-standing-%1-1").arg(t.id));
    ASSERT_NE(line, nullptr);
    QWidget* details = line->findChild<QWidget*>(QStringLiteral("team-standing-details"));
    EXPECT_FALSE(details->isVisible());
    // Sends a press and a release; the release inside the line is what opens it.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(details->isVisible());
    QStringList texts;
    for (QLabel* label : details->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("BH  ")));

    table.resize(280, 600);
    QTest::qWait(5);
    EXPECT_EQ(table.form(), TeamStandingsForm::cards);
    EXPECT_NE(table.findChild<QWidget*>(QStringLiteral("team-standing-large-%1-1").arg(t.id)), nullptr);
    // The old line lost its name in the rebuild, so it is not found even if its deletion is still
    // pending.
    EXPECT_EQ(table.findChild<QWidget*>(QStringLiteral("team-standing-%1-1").arg(t.id)), nullptr);
}

TEST_F(TeamStandingsTableTest, withoutTieBreaksALineOpensToAnEmptyRun)
{
    const core::Tournament t = teamTournament({});
    TeamStandingsTable table(t);
    table.resize(500, 600);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QWidget* line = table.findChild<QWidget*>(QStringLiteral("team-standing-%1-3").arg(t.id));
    ASSERT_NE(line, nullptr);
    // The details widget exists without options too; it just holds no labels.
    EXPECT_TRUE(line->findChild<QWidget*>(QStringLiteral("team-standing-details"))->findChildren<QLabel*>().isEmpty());
    // Growing past 760 also proves the way back from lines to the table, with the four fixed
    // columns alone.
    table.resize(1000, 600);
    QTest::qWait(5);
    EXPECT_EQ(table.table()->model()->columnCount(), 4);
}

} // namespace
} // namespace bv::screens
