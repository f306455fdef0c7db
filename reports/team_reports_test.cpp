// The team report texts, the team CSV files and the team report PDF read back with poppler-utils.
#include "core/errors.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "pairing/team/testing/team_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/testing/pdf_tools.h"
#include "reports/report_actions.h"
#include "reports/report_assets.h"
#include "reports/team_csv.h"
#include "reports/team_exports.h"
#include "reports/team_report.h"
#include "reports/team_report_texts.h"
#include "store/testing/event_loop_waits.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

// Readable failures: texts print as themselves.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::reports {
namespace {

using core::GameResult;
using core::MatchBoard;
using core::TeamMatch;
using core::Tournament;
namespace fixtures = bv::pairing::team::fixtures;
using namespace bv::reports::testing;

const QString Assets = QStringLiteral(BV_ASSETS_DIR);

// The fonts are loaded at the first call and then shared by the tests of this program, so the cost
// is paid once and the returned reference stays valid until the program ends.
const layout::ReportFonts& fonts()
{
    static const layout::ReportFonts loaded = loadReportFonts(Assets);
    return loaded;
}

// The first page is A4, exactly (210 × 297 mm), the way round given.
::testing::AssertionResult isA4(const QByteArray& pdf, bool landscape)
{
    // Millimetres to points: 210 × 72 / 25.4 is about 595.28 and 297 × 72 / 25.4 about 841.89.
    // With a tolerance of 0.01, a page rounded to 595 × 842 does not pass.
    const QSizeF a4(210 * 72 / 25.4, 297 * 72 / 25.4);
    const QSizeF expected = landscape ? a4.transposed() : a4;
    const QSizeF size = pdfPageSize(pdf);
    if (std::abs(size.width() - expected.width()) < 0.01 && std::abs(size.height() - expected.height()) < 0.01) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "page size " << size.width() << " x " << size.height();
}

// Ends in whole milliseconds, so the printed text has three decimals; the test of the microseconds
// adds 678 of them to this value.
const core::UtcTime PrintedAt = *core::UtcTime::parse(QStringLiteral("2025-03-05T13:07:12.345Z"));

// Four teams of four boards: round 1 published with a home win, a drawn match; round 2 published with
// a pending board, a home forfeit and a bye of team 4 (team 3 withdrawn for the round).
Tournament league()
{
    Tournament t = fixtures::makeTeamTournament(4, 4, 5, 4);
    t.name = QStringLiteral("City League");
    t.teamEvent->teams[0].name = QStringLiteral("Alpha, Senior");
    t.teamEvent->teams[1].name = QStringLiteral("The \"Knights\"");
    t.teamEvent->teams[2].name = QStringLiteral("=Rooks");
    t.teamEvent->teams[3].name = QStringLiteral("Delta");
    // The letter sets the outcome of a match: W is a 4 – 0 home win, D a 2 – 2 draw, h a forfeit
    // by the home team and U a pairing-allocated bye, whose away team is 0. Many expected texts
    // below depend on these two rounds, so a change here changes them as well.
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
    fixtures::addRound(t, {{2, 1, 'h'}, {4, 0, 'U'}});
    return t;
}

// Every board holds a draw of its own, and no forfeit row expects a draw, so a verdict that failed
// to replace the board's result would show at once.
TEST(TeamReportTexts, aForfeitedMatchCountsAForfeitOnEveryBoard)
{
    struct Case
    {
        const char* side;
        bool homeWhite;
        GameResult expected;
    };
    // A forfeit by one side is tried with both colours because the colour decides who loses: home
    // with White and away with Black both give blackForfeit. For "both" the colour plays no part,
    // and one row is enough.
    const Case cases[] = {
        {"home", true, GameResult::blackForfeit},
        {"home", false, GameResult::whiteForfeit},
        {"away", true, GameResult::whiteForfeit},
        {"away", false, GameResult::blackForfeit},
        {"both", true, GameResult::doubleForfeit},
    };
    for (const Case& c : cases) {
        TeamMatch match(1,
                        2,
                        {MatchBoard(1, 11, 21, GameResult::draw, true, c.homeWhite)},
                        std::nullopt,
                        QString::fromLatin1(c.side));
        EXPECT_EQ(effectiveBoardResult(match, match.boards[0]), c.expected) << c.side << c.homeWhite;
    }
    // Without a forfeited side the board's own draw must come back unchanged.
    TeamMatch played(1, 2, {MatchBoard(1, 11, 21, GameResult::draw)});
    EXPECT_EQ(effectiveBoardResult(played, played.boards[0]), GameResult::draw);
    EXPECT_EQ(teamResultLabel(GameResult::blackForfeit), QString::fromUtf8("\u2212\u2013+"));
    EXPECT_EQ(teamResultLabel(GameResult::halfBye), QString::fromUtf8("½ bye"));
    EXPECT_EQ(teamResultLabel(GameResult::fullBye), QStringLiteral("1 requested bye"));
}

TEST(TeamReportTexts, theScoreLineOfAMatchAndOfEachKindOfBye)
{
    Tournament t = league();
    const QList<TeamMatch>& first = t.teamEvent->rounds[0].matches;
    EXPECT_EQ(describeTeamMatchScore(t, first[0]), QString::fromUtf8("4 – 0"));
    EXPECT_EQ(describeTeamMatchScore(t, first[1]), QString::fromUtf8("2 – 2"));
    EXPECT_EQ(describeTeamMatchScore(t, t.teamEvent->rounds[1].matches[0]), QString::fromUtf8("0 – 4 · Forfeit"));

    // Works on a copy, so the league keeps its 4 – 0 match. Of the four home wins the first
    // becomes a draw and the last pending: two wins and a half make 2½, the visitors have ½, and
    // the pending board gives nothing to either side.
    TeamMatch half = first[0];
    half.boards[0].result = GameResult::draw;
    half.boards[3].result = GameResult::pending;
    EXPECT_EQ(describeTeamMatchScore(t, half), QString::fromUtf8("2½ – ½"));
    EXPECT_EQ(pendingBoardCount(half), 1);

    struct Bye
    {
        std::optional<QString> type;
        const char* expected;
    };
    // With four boards a full bye is worth a won match, 2 MP and 4 GP, the U and H byes half of
    // that, and Z nothing.
    const Bye byes[] = {
        {QStringLiteral("U"), "Pairing-allocated bye · 1 MP / 2 GP"},
        {QStringLiteral("H"), "Requested draw bye · 1 MP / 2 GP"},
        {QStringLiteral("F"), "Full bye (imported) · 2 MP / 4 GP"},
        {QStringLiteral("Z"), "Zero-point absence · 0 MP / 0 GP"},
    };
    for (const Bye& bye : byes) {
        // The match has no boards at all, so the points in the line can only come from the bye
        // type.
        TeamMatch match(4, 0, {}, bye.type);
        EXPECT_EQ(describeTeamMatchScore(t, match), QString::fromUtf8(bye.expected)) << bye.expected;
    }
}

TEST(TeamReportTexts, exportNamesKeepLettersDigitsBlanksUnderscoresAndHyphens)
{
    // The rows cover punctuation inside a name, blanks at the ends that must go, letters and
    // digits outside ASCII that must stay, and a name of which nothing is left but the ending.
    const std::pair<const char*, const char*> cases[] = {
        {"Cup: 2025/A", "Cup 2025A-team-standings.csv"},
        {"Club: Spring/Cup", "Club SpringCup-team-standings.csv"},
        {"  Őszi_Kupa-2 (B)*  ", "Őszi_Kupa-2 B-team-standings.csv"},
        {"Лига ١٢", "Лига ١٢-team-standings.csv"},
        {"?!", "-team-standings.csv"},
    };
    for (const auto& [name, expected] : cases) {
        Tournament t(QString::fromUtf8(name));
        EXPECT_EQ(teamReportFileName(t, QStringLiteral("team-standings.csv")), QString::fromUtf8(expected)) << name;
    }
    Tournament group(QStringLiteral("Open"));
    group.eventId = QStringLiteral("6a8e3c5e-0d1f-4c5b-9a53-1b2c3d4e5f60");
    group.groupName = QStringLiteral("A");
    // What stands between the event name and the group name is dropped while the blanks on both
    // sides of it stay, hence two in a row: inner blanks are not merged.
    EXPECT_EQ(teamReportFileName(group, QStringLiteral("teams")), QStringLiteral("Open  A-teams"));
    // A name Linux could not create (255 bytes at most) is cut at a whole letter before the suffix.
    const Tournament cjk(QString(160, QChar(0x68EE)));
    // Each of these letters takes three bytes in UTF-8: 76 of them are 228 bytes, and the ending
    // of 19 brings the name to 247. A 77th letter would make 250.
    EXPECT_EQ(teamReportFileName(cjk, QStringLiteral("team-standings.csv")),
              QString(76, QChar(0x68EE)) + QStringLiteral("-team-standings.csv"));
}

TEST(TeamCsv, standingsRowsEndInCrLfBetweenRowsAndQuoteOrGuardTheNames)
{
    Tournament t = league();
    t.teamEvent->tieBreaks = {QStringLiteral("BH:MP")};
    const QString csv = teamStandingsCsv(t);
    // The line end stands between rows only. One after the last row would make the split below
    // return a sixth, empty row.
    EXPECT_FALSE(csv.endsWith(QLatin1String("\r\n")));
    const QStringList rows = csv.split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 5) << csv.toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("Rank,Team,Match points,Game points,BH:MP"));
    // A name with a comma is quoted, a double quote doubled, a formula start guarded; points keep
    // one decimal, tie-break values are shown as the standings show them.
    EXPECT_EQ(rows[1], QStringLiteral("1,\"Alpha, Senior\",4.0,8.0,0"));
    EXPECT_EQ(rows[2], QStringLiteral("2,Delta,2.0,4.0,3"));
    EXPECT_EQ(rows[3], QStringLiteral("3,'=Rooks,1.0,2.0,2"));
    EXPECT_EQ(rows[4], QStringLiteral("4,\"The \"\"Knights\"\"\",0.0,0.0,4"));
}

TEST(TeamCsv, boardResultsReportForfeitsByesAndTheRatedFlagAsPlayed)
{
    Tournament t = league();
    core::TeamRound& second = t.teamEvent->rounds[1];
    second.matches[0].boards[0].awayPlayer = 0; // an empty board of the team that forfeited nothing
    // A leading hyphen could start a formula in a spreadsheet, so this name has to come out
    // guarded in the round 1 rows further down.
    t.players[0].name = QStringLiteral("-Minus, Ann");
    const QStringList rows = teamBoardResultsCsv(t, second).split(QStringLiteral("\r\n"));
    // The header, four rows for the boards of the forfeited match and one row for the bye.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringLiteral("Round,Team with White on board 1,Opponent,Board,White,Black,Result,Rated"));
    // Team 2 at home forfeited: each home player loses by forfeit on a rated board, which is not rated.
    EXPECT_EQ(rows[1],
              QString::fromUtf8("2,\"The \"\"Knights\"\"\",\"Alpha, Senior\",1,Player 5,Empty board,−–+,false"));
    // The home player has Black on board 2, so the same forfeit by the home team now reads as a
    // win for White.
    EXPECT_EQ(rows[2], QString::fromUtf8("2,\"The \"\"Knights\"\"\",\"Alpha, Senior\",2,Player 2,Player 6,+–−,false"));
    // A bye fills no board or player column, shows its type letter in place of a result and is not
    // rated.
    EXPECT_EQ(rows[5], QStringLiteral("2,Delta,Bye,,,,U,false"));

    const QStringList first = teamBoardResultsCsv(t, t.teamEvent->rounds[0]).split(QStringLiteral("\r\n"));
    // The apostrophe that guards the hyphen goes inside the quotes, which the comma in the name
    // calls for.
    EXPECT_EQ(first[1],
              QStringLiteral("1,\"Alpha, Senior\",\"The \"\"Knights\"\"\",1,\"'-Minus, Ann\",Player 5,1–0,true"))
        << first[1].toStdString();
    // This board was played, so only its own flag can turn the last column to false.
    t.teamEvent->rounds[0].matches[0].boards[0].rated = false;
    EXPECT_TRUE(teamBoardResultsCsv(t, t.teamEvent->rounds[0]).split(QStringLiteral("\r\n"))[1].endsWith(u",false"));
}

TEST(TeamExports, aTextExportIsProposedUnderItsTeamNameAndWrittenAsUtf8)
{
    QTemporaryDir dir;
    platform::FakeFileDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // The answer has to be queued before the export starts, since the fake dialog takes its reply
    // from there.
    dialogs.queueSaveAnswer(path);
    Tournament t(QStringLiteral("Cup: 2025/A"));
    ASSERT_TRUE(store::testing::waitFor(
        saveTeamTextExport(dialogs, t, QStringLiteral("team-boards.csv"), QString::fromUtf8("Ő,1"))));
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    EXPECT_EQ(dialogs.saveRequests()[0].title, QStringLiteral("Save report"));
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, QStringLiteral("Cup 2025A-team-boards.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: Ő is C5 90 in UTF-8, and nothing such as a byte order mark may come
    // before it.
    EXPECT_EQ(file.readAll(), QByteArray("\xc5\x90,1"));

    // An empty answer stands for a cancelled dialog. The export must still finish, without an
    // error.
    dialogs.queueSaveAnswer(std::nullopt);
    ASSERT_TRUE(
        store::testing::waitFor(saveTeamTextExport(dialogs, t, QStringLiteral("teams.trf"), QStringLiteral("x"))));
}

class TeamReportPdf : public ::testing::Test
{
protected:
    // Builds the PDF with the defaults the tests share, no live link and the fixed printing time,
    // so that a test names only what it varies.
    QByteArray pdf(const Tournament& t,
                   std::optional<qint64> round,
                   const std::optional<QString>& link = std::nullopt,
                   const core::UtcTime& at = PrintedAt)
    {
        return buildTeamReportPdf(t, round, at, {Assets, link}, fonts());
    }
};

TEST_F(TeamReportPdf, thePageTurnsForFourTieBreaksAndRoundsStayPortrait)
{
    Tournament t = league();
    t.teamEvent->tieBreaks = {QStringLiteral("EMGSB"), QStringLiteral("BH:MP"), QStringLiteral("MPvGP")};
    EXPECT_TRUE(isA4(pdf(t, std::nullopt), false));
    // The fourth tie-break is the one that turns the page. The round report further down stays
    // upright although the tournament still has all four.
    t.teamEvent->tieBreaks.append(QStringLiteral("BC"));
    const QByteArray wide = pdf(t, std::nullopt);
    EXPECT_TRUE(isA4(wide, true));
    EXPECT_TRUE(isA4(pdf(t, 2), false));

    const QString text = pdfText(wide);
    EXPECT_TRUE(text.contains(QStringLiteral("Team standings")));
    EXPECT_TRUE(text.contains(QStringLiteral("Current standings · MP primary score")));
    for (const char* header : {"Rank", "Team", "MP", "GP", "EMGSB", "BH:MP", "MPvGP", "BC"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(header))) << header;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Printed 2025-03-05T13:07:12.345Z")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1"))));
    const QMap<QString, QString> info = pdfInfo(wide);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QString::fromUtf8("City League – Team standings"));
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Brevanto"));
    // A missing entry also reads as empty here. The next test uses contains() to tell an absent
    // entry from an empty one.
    EXPECT_TRUE(info.value(QStringLiteral("Subject")).isEmpty());
}

TEST_F(TeamReportPdf, theDocumentNamesTitleAndAuthorAndWritesNoEmptySubjectOrCreator)
{
    // Runs once without a round, for the standings, and once for round 1, as the two forms have
    // different titles.
    for (const std::optional<qint64> round : {std::optional<qint64>(), std::optional<qint64>(1)}) {
        const QByteArray bytes = pdf(league(), round);
        const QMap<QString, QString> info = pdfInfo(bytes);
        EXPECT_EQ(info.value(QStringLiteral("Title")), QString::fromUtf8("City League – ") + teamReportTitle(round));
        EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Brevanto"));
        // pdfinfo lists an entry that is there, even an empty one.
        EXPECT_FALSE(info.contains(QStringLiteral("Subject"))) << info.value(QStringLiteral("Subject")).toStdString();
        EXPECT_FALSE(info.contains(QStringLiteral("Creator"))) << info.value(QStringLiteral("Creator")).toStdString();
        // Qt writes this entry itself and its version follows the name, so only the start is
        // compared.
        EXPECT_TRUE(info.value(QStringLiteral("Producer")).startsWith(QStringLiteral("Qt ")));
    }
}

TEST_F(TeamReportPdf, theRoundFormListsBoardsWithForfeitsEmptyBoardsAndByeLines)
{
    Tournament t = league();
    // Player number 0 leaves the away side of board 1 empty. An empty board earns no point even
    // when the opponents forfeit, so the line below says 0 – 3 and not 0 – 4.
    t.teamEvent->rounds[1].matches[0].boards[0].awayPlayer = 0;
    // An unpublished round is what brings up the words "Draft pairings".
    t.teamEvent->rounds[1].published = false;
    const QString text = pdfText(pdf(t, 2));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Team pairings · Round 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Draft pairings")));
    // The line of a match, then its table; a bye has its line alone (pdftotext keeps one blank of two).
    EXPECT_TRUE(text.contains(QString::fromUtf8("The \"Knights\" – Alpha, Senior 0 – 3 · Forfeit")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Delta – Bye Pairing-allocated bye · 1 MP / 2 GP")));
    EXPECT_TRUE(text.contains(QStringLiteral("Empty board")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("−–+")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("+–−")));
    // The count is case-sensitive, so "Empty board" does not add to it. The single hit is the
    // table header of the one match with boards, which shows that the bye has no table.
    EXPECT_EQ(text.count(QStringLiteral("Board")), 1);
}

TEST_F(TeamReportPdf, pointAssignmentsFollowTheTableWithTeamNames)
{
    Tournament t = league();
    // Only the match points are set, and the game points keep their default, printed as 0 GP. The
    // teams appear in the order of this list, Delta (4) before team 2.
    core::TeamPointAdjustment bonus;
    bonus.matchPoints = -1;
    bonus.round = 2;
    bonus.teams = {4, 2};
    t.teamEvent->adjustments.append(bonus);
    // A finished tournament changes the subtitle from "Current standings" to "Final standings".
    t.finished = true;
    const QString text = pdfText(pdf(t, std::nullopt));
    EXPECT_TRUE(text.contains(QStringLiteral("Final standings")));
    EXPECT_TRUE(text.contains(QStringLiteral("Point assignments")));
    EXPECT_TRUE(
        text.contains(QString::fromUtf8("Standings adjustment · Round 2 · Delta, The \"Knights\" · -1 MP / 0 GP")))
        << text.toStdString();
}

TEST_F(TeamReportPdf, thePrintedTimeKeepsMicrosecondsAndTheLiveLinkIsALink)
{
    const QString link = QStringLiteral("https://brevanto.app/live/7f0c2a10-1111-4222-8333-444455556666");
    // 678 microseconds after .345 seconds gives .345678, so the printed time grows from three
    // decimals to six.
    const QByteArray bytes = pdf(league(), std::nullopt, link, PrintedAt.addMicroseconds(678));
    EXPECT_TRUE(pdfText(bytes).contains(QStringLiteral("Printed 2025-03-05T13:07:12.345678Z")));
    EXPECT_TRUE(pdfLinks(bytes).join(u'\n').contains(link));
    // The address is checked twice: as a link that can be clicked in the file and as a QR code
    // read from the page itself, for readers of the paper copy.
    EXPECT_TRUE(qrCodesIn(pdfPage(bytes, 1, 150)).contains(link));
}

TEST_F(TeamReportPdf, aRoundOrPlayerTheTournamentDoesNotHoldFailsTheBuild)
{
    Tournament t = league();
    // The league holds two rounds, so 3 is the first number that must fail.
    EXPECT_THROW(pdf(t, 3), core::StateError);
    t.teamEvent->rounds[0].matches[0].boards[0].homePlayer = 99;
    EXPECT_THROW(pdf(t, 1), core::StateError);
}

TEST_F(TeamReportPdf, printingOnLetterPaperLaysTheReportOutForLetterWithItsFooterOnTheSheet)
{
    ReportServices services;
    services.assetsFolder = Assets;
    Tournament t = league();
    // This job is used again at the end of the test, after the tournament it was made from has
    // been changed.
    const ReportJob job = teamReportJob(services, t, 1);
    EXPECT_EQ(job.fileName, QStringLiteral("City League-team-round-1.pdf"));
    EXPECT_TRUE(job.nameFilter.isEmpty());
    // Saving goes through the job's own save format, which stays A4 whatever paper a print preview
    // may show.
    EXPECT_TRUE(isA4(layout::writePdf(*job.layout(job.saveFormat, fonts())), false));

    // Letter is 8.5 × 11 inches, at 72 points to the inch 612 × 792.
    const QSizeF letter(612, 792);
    Tournament wide = league();
    wide.teamEvent->tieBreaks = {
        QStringLiteral("EMGSB"), QStringLiteral("BH:MP"), QStringLiteral("MPvGP"), QStringLiteral("BC")};
    // Pairings keep the paper the way it was given, turned or not. Only the standings with four
    // tie-breaks turn an upright sheet by themselves.
    const struct
    {
        const char* form;
        Tournament tournament;
        std::optional<qint64> round;
        QSizeF paper;
        QSizeF expected;
    } cases[] = {
        {"pairings", t, 1, letter, letter},
        {"pairings on landscape paper", t, 1, letter.transposed(), letter.transposed()},
        {"standings", t, std::nullopt, letter, letter},
        {"standings with four tie-breaks", wide, std::nullopt, letter, letter.transposed()},
    };
    for (const auto& c : cases) {
        // The paper's own margins leave the report's 32 as they are.
        const layout::PageFormat paper{c.paper, QMarginsF(20, 20, 20, 20)};
        const auto laid = teamReportJob(services, c.tournament, c.round).layout(paper, fonts());
        // The size is checked in the layout and again in the written PDF, so a difference brought
        // in by the writing would be noticed.
        EXPECT_EQ(laid->pageSize(0), c.expected) << c.form;
        const PdfPageWords page = pdfWords(layout::writePdf(*laid));
        EXPECT_NEAR(page.pageSize.width(), c.expected.width(), 0.01) << c.form;
        const std::optional<PdfWord> printed = page.find(QStringLiteral("Printed"));
        const std::optional<PdfWord> brand = page.find(QStringLiteral("Brevanto"));
        ASSERT_TRUE(printed && brand) << c.form;
        // The footer has to end just above the bottom margin. On a sheet 792 high its lower edge
        // lies above 744 and at most at 760.5, where the half point allows for rounding.
        EXPECT_LE(printed->box.bottom(), c.expected.height() - 32 + 0.5) << c.form;
        EXPECT_GT(printed->box.bottom(), c.expected.height() - 48) << c.form;
        // The word starts at 32 + 24 + 8 = 64 points. Had the paper's margin of 20 been used in
        // place of the report's 32, it would start at 52.
        EXPECT_NEAR(brand->box.left(), 32 + 24 + 8, 1) << c.form;
    }

    // The job works on its own copy.
    const layout::PageFormat paper{letter, {}};
    // Renames the team in the original after the job was made. The job must still print the old
    // name.
    t.teamEvent->teams[0].name = QStringLiteral("Renamed");
    EXPECT_TRUE(pdfText(layout::writePdf(*job.layout(paper, fonts()))).contains(QStringLiteral("Alpha, Senior")));
}

} // namespace
} // namespace bv::reports
