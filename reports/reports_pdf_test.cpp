// The three reports read back from their PDFs with poppler-utils.
#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "reports/cross_table_report.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/testing/pdf_tools.h"
#include "reports/pairings_report.h"
#include "reports/report_assets.h"
#include "reports/standings_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

// Readable failures: texts print as themselves.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::reports {
namespace {

using namespace bv::reports::testing;
using layout::PageFormat;

const QString Assets = QStringLiteral(BV_ASSETS_DIR);
// Millimetres turned into points at 72 to the inch: 210 x 297 mm become about 595.28 x 841.89, the
// figures that the width checks of the cross table rest on.
const QSizeF A4(210 * 72 / 25.4, 297 * 72 / 25.4);

// The first page is A4, exactly, the way round given.
::testing::AssertionResult isA4(const QByteArray& pdf, bool landscape)
{
    const QSizeF expected = landscape ? A4.transposed() : A4;
    const QSizeF size = pdfPageSize(pdf);
    // The hundredth of a point allows for rounding in the written PDF but is far too small to let
    // another paper size pass.
    if (std::abs(size.width() - expected.width()) < 0.01 && std::abs(size.height() - expected.height()) < 0.01) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "page size " << size.width() << " x " << size.height();
}

// One constant both feeds the reports and serves as the expected value, so the link and the QR
// code are compared with exactly what went in.
const QString LiveLink = QStringLiteral("https://brevanto.app/live/7f0c2a10-1111-4222-8333-444455556666");

// Loaded on the first call and kept for the whole run, so the tests share one set of fonts instead
// of reading the files again for every PDF.
const layout::ReportFonts& fonts()
{
    static const layout::ReportFonts loaded = loadReportFonts(Assets);
    return loaded;
}

// A fixed time with a fixed offset of 3600 seconds, so the footer reads "Printed 05 Mar 2025,
// 14:07 UTC+01:00" on any machine, whatever its clock or time zone.
QDateTime printedAt()
{
    return QDateTime(QDate(2025, 3, 5), QTime(14, 7), QTimeZone(3600));
}

// Unpublished by default: the reports then have no public page link, and tests that want the
// live-results block ask for it with true.
ReportSources sources(bool published = false)
{
    return {Assets, published ? std::optional<QString>(LiveLink) : std::nullopt};
}

// Five entrants from Hungary, the Czech Republic and nowhere known; round 1 published, round 2 a
// draft with a pending game and a pairing-allocated bye.
core::Tournament springOpen()
{
    core::Tournament t(QString::fromUtf8("Tavaszi Nyílt Bajnokság"));
    t.city = QStringLiteral("Szeged");
    t.startDate = QStringLiteral("2025-03-01");
    t.endDate = QStringLiteral("2025-03-09");
    t.arbiter = QString::fromUtf8("IA Bűvös Ödön");
    t.timeControl = QStringLiteral("90+30");
    t.plannedRounds = 5;
    // Four codes are the most that the tests expect to stay in portrait; a fifth here would turn
    // the standings page and break the paper checks.
    t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("WON")};
    const std::tuple<const char*, const char*, qint64, const char*> entrants[] = {
        {"Szőke, Ödön", "HUN", 2310, "FM"},
        {"Dvořák, Jiří", "CZE", 2250, ""},
        {"Kovács, Éva", "HUN", 2105, "WIM"},
        {"Nowhere, Nobody", "XYZ", 1800, ""},
        {"Řezníček, Přemysl", "CZE", 1700, ""},
    };
    // Numbers follow the order of the list from 1, so players[3] is number 4. Games and point
    // adjustments refer to players by number, not by index.
    qint64 number = 1;
    for (const auto& [name, federation, rating, title] : entrants) {
        core::TournamentPlayer player(QString::fromUtf8(name), number++);
        player.federation = QString::fromLatin1(federation);
        player.rating = rating;
        player.title = QString::fromLatin1(title);
        t.players.append(player);
    }
    core::Round one;
    one.number = 1;
    one.published = true;
    // A bye has 0 in place of an opponent's number. Player 1 beats 4, players 3 and 2 draw, and 5
    // has the bye.
    one.games = {core::Game{.board = 1, .white = 1, .black = 4, .result = core::GameResult::white},
                 core::Game{.board = 2, .white = 3, .black = 2, .result = core::GameResult::draw},
                 core::Game{.board = 3, .white = 5, .black = 0, .result = core::GameResult::bye}};
    core::Round two;
    two.number = 2;
    // The round keeps its default of not being published. It holds one game of each kind that
    // needs special text: one pending, one forfeited by White and one bye.
    two.games = {core::Game{.board = 1, .white = 2, .black = 1, .result = core::GameResult::pending},
                 core::Game{.board = 2, .white = 4, .black = 5, .result = core::GameResult::blackForfeit},
                 core::Game{.board = 3, .white = 3, .black = 0, .result = core::GameResult::bye}};
    t.rounds = {one, two};
    // Half a point for player 3, Kovács, after round 1. It makes the "Point assignments" section
    // appear in both the standings and the cross table.
    core::PointAdjustment bonus;
    bonus.points = 0.5;
    bonus.round = 1;
    bonus.players = {3};
    t.pointAdjustments = {bonus};
    return t;
}

// Reads one short report back in full: the metadata, the paper, the fonts and the texts of every
// part of the frame. The stage reads "ROUND 2 / DRAFT" because the last round is the unpublished
// one.
TEST(StandingsReport, printsTheFrameTheTableAndThePointAssignmentsWithMetadata)
{
    const QByteArray pdf = buildStandingsPdf(springOpen(), printedAt(), sources(), fonts());
    const QMap<QString, QString> info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QString::fromUtf8("Tavaszi Nyílt Bajnokság - Standings"));
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Brevanto"));
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Standings"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Brevanto"));
    EXPECT_TRUE(isA4(pdf, false));
    const QStringList embedded = pdfFonts(pdf);
    for (const QString& font : embedded) {
        // pdfFonts() gives the font name followed by " emb" for an embedded font. An entry without
        // it would mean that the look of the report depends on the fonts of the reader's machine.
        EXPECT_TRUE(font.endsWith(QStringLiteral(" emb"))) << font.toStdString();
    }
    EXPECT_TRUE(embedded.contains(QStringLiteral("Newsreader-Regular emb")));

    const QString text = pdfText(pdf);
    for (const char* expected : {"Brevanto",
                                 "STANDINGS",
                                 "Tavaszi Nyílt Bajnokság",
                                 "Szeged",
                                 "2025-03-01 / 2025-03-09",
                                 "PLAYERS",
                                 "SYSTEM",
                                 "Swiss / Dutch",
                                 "TIME CONTROL",
                                 "CHIEF ARBITER",
                                 "IA Bűvös Ödön",
                                 "ROUND 2 / DRAFT",
                                 "Rank",
                                 "FED",
                                 "Rating",
                                 "Pts",
                                 "BH/C1",
                                 "WON",
                                 "Szőke, Ödön",
                                 "Dvořák, Jiří",
                                 "Řezníček, Přemysl",
                                 "Point assignments",
                                 "Printed 05 Mar 2025, 14:07 UTC+01:00",
                                 "Page 1 of 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // Either way of writing the half point is accepted, since the wording comes from the standings
    // module and is not what this test is about.
    EXPECT_TRUE(text.contains(QStringLiteral("0.5 points · After round 1 · Kovács, Éva"))
                || text.contains(QStringLiteral("½ points")))
        << text.toStdString();
    // Without a public page there is no live block and no link.
    EXPECT_FALSE(text.contains(QStringLiteral("LIVE RESULTS")));
    EXPECT_TRUE(pdfLinks(pdf).isEmpty());
}

TEST(StandingsReport, unratedPlayerLeavesRatingTieBreaksOutAndFiveTieBreaksTurnThePage)
{
    core::Tournament t = springOpen();
    // A rating of 0 stands for no rating. One such player is enough to take ARO and TPR out of the
    // ranking for everybody, while BH, SB and WON still count.
    t.players[3].rating = 0;
    t.tieBreaks = {QStringLiteral("ARO"),
                   QStringLiteral("TPR"),
                   QStringLiteral("BH"),
                   QStringLiteral("SB"),
                   QStringLiteral("WON")};
    const QByteArray pdf = buildStandingsPdf(t, printedAt(), sources(), fonts());
    // No format is passed, so the turn to landscape is the report's own answer to the five
    // tie-break columns.
    EXPECT_TRUE(isA4(pdf, true));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Not used for ranking because a participant has no rating: ARO, TPR.")));
    // The unrated player's row: rating "-", and both rating columns "-".
    const QString line = text.split(QLatin1Char('\n')).filter(QStringLiteral("Nowhere, Nobody")).value(0);
    // A dash in the last column has no blank after it, so it is counted separately. If no line
    // holds the name, value(0) is an empty string and the check fails without a crash.
    EXPECT_GE(line.count(QStringLiteral(" - ")) + (line.trimmed().endsWith(QLatin1Char('-')) ? 1 : 0), 3)
        << line.toStdString();

    // Four codes keep portrait; five with landscape paper stay landscape.
    EXPECT_TRUE(isA4(buildStandingsPdf(springOpen(), printedAt(), sources(), fonts()), false));
    EXPECT_TRUE(isA4(buildStandingsPdf(t, printedAt(), sources(), fonts(), layout::a4Landscape()), true));
}

// Uses enough players for at least three pages, so that there is a first, a middle and a last page
// to check. The page count comes from the layout, the texts from the written PDF, and the two must
// agree.
TEST(StandingsReport, longStandingsRepeatTheHeaderRowAndNumberEveryPage)
{
    const core::Tournament t = core::fixtures::makeTournament(130, 5, 7);
    const auto document = layoutStandingsReport(t, printedAt(), sources(), fonts());
    const int pages = document->pageCount();
    ASSERT_GE(pages, 3);
    const QByteArray pdf = layout::writePdf(*document);
    // Pages are read one at a time; a search through the whole document would also succeed if only
    // the first page had the header row.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Rating"))) << page;
    }
}

// A tournament with nothing but a name still gives a complete page: the frame, the header row and
// the note in place of the rows.
TEST(StandingsReport, tournamentWithoutPlayersHasOnlyTheHeaderRowAndSaysSo)
{
    core::Tournament empty(QStringLiteral("Empty Cup"));
    const QString text = pdfText(buildStandingsPdf(empty, printedAt(), sources(), fonts()));
    EXPECT_TRUE(text.contains(QStringLiteral("BEFORE ROUND 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rank")));
    EXPECT_TRUE(text.contains(QStringLiteral("PLAYERS")));
    EXPECT_TRUE(text.contains(QStringLiteral("No players yet")));
    // The counterpart: with players in the table the note must be gone.
    EXPECT_FALSE(pdfText(buildStandingsPdf(springOpen(), printedAt(), sources(), fonts()))
                     .contains(QStringLiteral("No players yet")));
}

// Covers both states of a round. The draft has the bye and the forfeit, where "--+" is the win of
// Black on board 2; the published round has the ordinary results.
TEST(PairingsReport, draftRoundIsMarkedAndByesAndForfeitsReadAsText)
{
    const core::Tournament t = springOpen();
    EXPECT_EQ(pairingsReportTitle(t.rounds[1]), QStringLiteral("Round 2 / Draft"));
    const QByteArray pdf = buildPairingsPdf(t, t.rounds[1], printedAt(), sources(), fonts());
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Subject")), QStringLiteral("Round 2 / Draft"));
    const QString text = pdfText(pdf);
    for (const char* expected :
         {"ROUND 2 / DRAFT", "DRAFT / NOT PUBLISHED", "Board", "White", "Result", "Black", "--+", "1 bye", "Bye"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // The label, the player and the word "Bye" must stand on one line of text, which shows that
    // they belong to the same row and not just to the same page.
    const QString byeLine = text.split(QLatin1Char('\n')).filter(QStringLiteral("1 bye")).value(0);
    EXPECT_TRUE(byeLine.contains(QStringLiteral("Kovács, Éva")) && byeLine.contains(QStringLiteral("Bye")))
        << byeLine.toStdString();

    const QString published = pdfText(buildPairingsPdf(t, t.rounds[0], printedAt(), sources(), fonts()));
    EXPECT_TRUE(published.contains(QStringLiteral("ROUND 1 / PAIRINGS")));
    EXPECT_TRUE(published.contains(QStringLiteral("PUBLISHED PAIRINGS")));
    EXPECT_TRUE(published.contains(QStringLiteral("1-0")));
    EXPECT_TRUE(published.contains(QString::fromUtf8("½-½")));
}

TEST(PairingsReport, roundOfManyBoardsContinuesWithItsHeaderAndUnknownNumbersFail)
{
    // 240 players in one round make 120 boards, far more than a page holds.
    const core::Tournament big = core::fixtures::makeTournament(240, 1, 3);
    const auto document = layoutPairingsReport(big, big.rounds[0], printedAt(), sources(), fonts());
    ASSERT_GE(document->pageCount(), 3);
    const QByteArray pdf = layout::writePdf(*document);
    for (int page = 1; page <= document->pageCount(); ++page) {
        EXPECT_TRUE(pdfText(pdf, page).contains(QStringLiteral("Result"))) << page;
    }

    core::Tournament broken = springOpen();
    // The numbers in use are 1 to 5, so 99 names nobody. The report must refuse the round instead
    // of printing a game with a gap in it.
    broken.rounds[0].games[0].black = 99;
    try {
        buildPairingsPdf(broken, broken.rounds[0], printedAt(), sources(), fonts());
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test as well.
        FAIL();
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Round 1 names a player who is not registered."));
    }
}

// Tests the arithmetic of the cross table without making a PDF: the width left for the movable
// columns, how it is divided into sections, and the paper that is too narrow.
TEST(CrossTableReport, sectionsFollowMeasuredWidthsAndThePaperCheck)
{
    // A4 portrait with margins of 36 or less: 595.28 - 72 - 264 leaves 259.28, seven rounds of 34.
    EXPECT_NEAR(crossTableAvailableWidth(layout::a4Portrait()), 259.28, 0.01);
    // Seven columns of 34 take 238 of the 259.28 points; the eighth would need 272 and so opens
    // the next section.
    EXPECT_EQ(crossTableSections(QList<qreal>(9, 34), 259.28).first().size(), 7);
    // Two centimetres are about 56.69 points, which leaves 217.89 on A4 portrait. Six columns take
    // 204 of them, and a seventh would need 238.
    const qreal cm2 = layout::twoCentimetreMargins().left();
    EXPECT_NEAR(
        crossTableAvailableWidth(layout::a4Portrait(layout::twoCentimetreMargins())), 595.28 - 2 * cm2 - 264, 0.01);
    EXPECT_EQ(crossTableSections(QList<qreal>(9, 34), 217.89).first().size(), 6);
    // A column wider than the page still gets a section; nothing gives one empty section.
    EXPECT_EQ(crossTableSections({50, 600, 50}, 505.89), (QList<QList<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(crossTableSections({}, 505.89), (QList<QList<int>>{{}}));

    // A5 upright is about 419.53 wide and would leave only 83.53 after margins and fixed columns,
    // so it is refused. Turned it is 595.28 wide, the same as A4 portrait, and leaves 259.28.
    const PageFormat a5{QSizeF(148 * 72 / 25.4, 210 * 72 / 25.4), {}};
    try {
        crossTableAvailableWidth(a5);
        FAIL();
    } catch (const core::RangeError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Choose A4, Letter or larger paper for the cross table."));
    }
    EXPECT_GE(crossTableAvailableWidth(a5.turned()), 100);
    // Margins of 10 are raised to the least the cross table accepts: 36 at the sides, 24 at top
    // and bottom.
    EXPECT_EQ(crossTableMargins({a5.size, QMarginsF(10, 10, 10, 10)}), QMarginsF(36, 24, 36, 24));

    // The column grows with the fifth digit, so that a longer player number still fits in the
    // cell.
    EXPECT_EQ(crossTableRoundColumnWidth(9999), 34);
    EXPECT_EQ(crossTableRoundColumnWidth(10000), 38.5);
    // The widest text decides: two short ones stay at 46, while a code of nine characters needs
    // 53.
    EXPECT_EQ(crossTableTieBreakColumnWidth({QStringLiteral("BH/C1"), QStringLiteral("12.5")}), 46);
    EXPECT_EQ(crossTableTieBreakColumnWidth({QStringLiteral("APRO/C1/P")}), 53);
}

// On A4 landscape 505.89 points are left. Fourteen rounds of 34 take 476 and a fifteenth would
// need 510, so section 1 ends at R14, and R15 goes with the tie-breaks into section 2.
TEST(CrossTableReport, fifteenRoundsAndFourTieBreaksMakeTwoSectionsNumberedStraightThrough)
{
    const core::Tournament t = core::fixtures::makeTournament(40, 15, 5);
    // The section titles below depend on what the fixture chooses, so a change there stops the
    // test here with the list it found.
    ASSERT_EQ(t.tieBreaks.size(), 4) << t.tieBreaks.join(u',').toStdString();
    const auto document = layoutCrossTableReport(t, printedAt(), sources(), fonts());
    const QByteArray pdf = layout::writePdf(*document);
    const int pages = document->pageCount();
    ASSERT_GE(pages, 2);
    const QString first = pdfText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Cross table / Section 1 of 2 / R1 - R14"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("CROSS TABLE")));
    EXPECT_TRUE(first.contains(QStringLiteral("40 players")));
    EXPECT_TRUE(first.contains(QStringLiteral("R = round; * = draft;")));
    const QString last = pdfText(pdf, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("Cross table / Section 2 of 2 / R15 - ") + t.tieBreaks.last()));
    // A single arg() fills both markers, so this is the last page, counted through both sections.
    EXPECT_TRUE(last.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_TRUE(isA4(pdf, true));
}

// The expected texts come from the games of springOpen(): "W #4" is player 1 against 4, "B #1" the
// same game seen from the other side, "?" the pending game, and "0-" and "1+" the two sides of the
// forfeit.
TEST(CrossTableReport, cellsShowResultsColoursByesDraftsAndPendingGamesWithTheLiveBlock)
{
    const core::Tournament t = springOpen();
    const QByteArray pdf = buildCrossTablePdf(t, printedAt(), sources(true), fonts());
    const QString text = pdfText(pdf);
    for (const char* expected : {"R1",
                                 "R2*",
                                 "CROSS TABLE",
                                 "LIVE RESULTS",
                                 "FM Szőke, Ödön",
                                 "W #4",
                                 "B #1",
                                 "Bye",
                                 "?",
                                 "0-",
                                 "1+",
                                 "Point assignments",
                                 "Totals include these adjustments; round cells show game points."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // One section: the title stays "Cross table" without a section line.
    EXPECT_FALSE(text.contains(QStringLiteral("Section 1 of")));
    // The link and the QR code are checked separately, because one is an annotation of the PDF and
    // the other is read from the picture of the page; either could be right while the other is
    // wrong.
    EXPECT_TRUE(pdfLinks(pdf).contains(QStringLiteral("1 ") + LiveLink));
    EXPECT_EQ(qrCodesIn(pdfPage(pdf, 1, 200)), QStringList{LiveLink});

    core::Tournament empty(QStringLiteral("Nobody Open"));
    // Without tie-breaks and rounds there are no movable columns at all, the case for which
    // crossTableSections() still gives one empty section.
    empty.tieBreaks.clear();
    const QString none = pdfText(buildCrossTablePdf(empty, printedAt(), sources(), fonts()));
    EXPECT_TRUE(none.contains(QStringLiteral("No players yet")));
    EXPECT_TRUE(none.contains(QStringLiteral("Rank")));
}

// A word wider than its cell is broken inside the cell: every piece of the name stands left of
// the limit (the next column's header, or the right margin for the last column), and the pieces
// read in order give the whole name.
TEST(ReportTables, aWordWiderThanItsCellIsBrokenInsideTheCellInsteadOfRunningOverTheNextColumn)
{
    const QString hyphenated = QStringLiteral("Wolfeschlegelsteinhausen-Bergerdorff");
    const QString unbroken = QStringLiteral("Vogelsangkirchenbergerhaldenwaldmuellerwiesenbauer");
    core::Tournament t = springOpen();
    // One name offers a hyphen to break at, the other no such place, so both ways of breaking a
    // long word are tried.
    t.players[0].name = hyphenated;
    t.players[1].name = unbroken;
    const QByteArray standings = buildStandingsPdf(t, printedAt(), sources(), fonts());
    const QByteArray crossTable = buildCrossTablePdf(t, printedAt(), sources(), fonts(), layout::a4Portrait());
    // The second player has White on board 1 in round 2 and Black on board 2 in round 1.
    const QByteArray white = buildPairingsPdf(t, t.rounds[1], printedAt(), sources(), fonts());
    const QByteArray black = buildPairingsPdf(t, t.rounds[0], printedAt(), sources(), fonts());
    // The PDFs are held by reference, so that one built report can serve several rows of the
    // table.
    const struct
    {
        const char* report;
        const QByteArray& pdf;
        QString name;
        // The header of the column to the right; empty for the page's right margin.
        QString nextHeader;
    } cases[] = {
        {"standings", standings, hyphenated, QStringLiteral("FED")},
        {"standings", standings, unbroken, QStringLiteral("FED")},
        {"cross table", crossTable, hyphenated, QStringLiteral("Rating")},
        {"cross table", crossTable, unbroken, QStringLiteral("Rating")},
        {"pairings, White", white, unbroken, QStringLiteral("Result")},
        {"pairings, Black", black, unbroken, QString()},
    };
    for (const auto& c : cases) {
        const PdfPageWords page = pdfWords(c.pdf);
        qreal limit = page.pageSize.width() - 36;
        if (!c.nextHeader.isEmpty()) {
            const std::optional<PdfWord> header = page.find(c.nextHeader);
            ASSERT_TRUE(header) << c.report;
            limit = header->box.left();
        }
        // Collects the name piece by piece: a word counts only if the rest of the name, after what
        // was already read, starts with it. Single letters are passed over, since a stray one
        // could match by chance and spoil the order.
        QString read;
        for (const PdfWord& word : page.words) {
            if (word.text.size() >= 2 && c.name.mid(read.size()).startsWith(word.text)) {
                read += word.text;
                EXPECT_LE(word.box.right(), limit) << c.report << ": " << word.text.toStdString();
            }
        }
        // Without this, a report that lost part of the name, or all of it, would pass, because the
        // limit is checked only for the pieces that were found.
        EXPECT_EQ(read, c.name) << c.report;
    }
}

// Letter spacing can easily be miscounted at the end of a line, so the position is measured in the
// finished PDF, for one-word and longer labels and on two paper sizes.
TEST(ReportFrame, theLetterSpacedLabelOfThePageHeaderEndsAtTheRightMargin)
{
    const core::Tournament t = springOpen();
    const PageFormat letter{QSizeF(612, 792), {}};
    const struct
    {
        const char* report;
        QByteArray pdf;
        // The last word of the label.
        QString last;
    } cases[] = {
        {"standings", buildStandingsPdf(t, printedAt(), sources(), fonts()), QStringLiteral("STANDINGS")},
        {"standings on Letter",
         buildStandingsPdf(t, printedAt(), sources(), fonts(), letter),
         QStringLiteral("STANDINGS")},
        {"draft pairings", buildPairingsPdf(t, t.rounds[1], printedAt(), sources(), fonts()), QStringLiteral("DRAFT")},
        {"pairings on Letter",
         buildPairingsPdf(t, t.rounds[0], printedAt(), sources(), fonts(), letter),
         QStringLiteral("PAIRINGS")},
        {"cross table", buildCrossTablePdf(t, printedAt(), sources(), fonts()), QStringLiteral("TABLE")},
    };
    for (const auto& c : cases) {
        const PdfPageWords page = pdfWords(c.pdf);
        const std::optional<PdfWord> label = page.find(c.last);
        ASSERT_TRUE(label) << c.report;
        const qreal margin = page.pageSize.width() - 36;
        // The tolerance is wider on the inside: on Letter the margin is at 576, and the label may
        // end anywhere from 574.5 to 576.25.
        EXPECT_LE(label->box.right(), margin + 0.25) << c.report;
        EXPECT_GE(label->box.right(), margin - 1.5) << c.report;
    }
}

// Takes away the city, the start date and the arbiter. The facts line must then consist of the end
// date alone, and the arbiter's label must go together with its value.
TEST(ReportFrame, infoBlockWithTheLiveBlockAndFactsLineEdgeCases)
{
    core::Tournament t = springOpen();
    t.city.clear();
    t.startDate.clear();
    t.arbiter.clear();
    const QByteArray pdf = buildStandingsPdf(t, printedAt(), sources(true), fonts());
    const QString text = pdfText(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("CHIEF ARBITER")));
    EXPECT_TRUE(text.contains(QStringLiteral("2025-03-09")));
    EXPECT_TRUE(text.contains(QStringLiteral("LIVE RESULTS")));
    // Compared as a whole list, so the block must give exactly one link and not one for each of
    // its parts.
    EXPECT_EQ(pdfLinks(pdf), QStringList{QStringLiteral("1 ") + LiveLink});
    EXPECT_EQ(qrCodesIn(pdfPage(pdf, 1, 200)), QStringList{LiveLink});

    // With equal dates the facts line prints the date once. The count covers the whole text of the
    // report, and the printed-at line writes its date differently.
    t.startDate = t.endDate;
    EXPECT_EQ(pdfText(buildStandingsPdf(t, printedAt(), sources(), fonts())).count(QStringLiteral("2025-03-09")), 1);
}

TEST(ReportFrame, flagsAreLoadedOncePerFederationAndMissingAssetsFail)
{
    const ReportImages images = ReportImages::load(
        Assets,
        {QStringLiteral("HUN"), QStringLiteral("hun "), QStringLiteral("CZE"), QStringLiteral("XYZ"), QString()});
    // Five codes give two flags: "HUN" and "hun " are the same federation after trimming and
    // folding of case, while "XYZ" and the empty code have none and are no error.
    EXPECT_EQ(images.flags.size(), 2);
    EXPECT_TRUE(images.flags.contains(QStringLiteral("hu")));
    EXPECT_FALSE(images.logo.isEmpty());

    // A folder with the logo but no flags, so that loading gets past the logo and the error must
    // name the flag.
    QTemporaryDir empty;
    QDir(empty.path()).mkpath(QStringLiteral("brand"));
    QFile::copy(Assets + QStringLiteral("/brand/brevanto.svg"), empty.filePath(QStringLiteral("brand/brevanto.svg")));
    try {
        ReportImages::load(empty.path(), {QStringLiteral("HUN")});
        FAIL();
    } catch (const core::LoadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The report asset assets/flags/hu.svg is missing or unreadable."));
    }
    // Now the file exists but is no image; that must fail just as a missing one does. It is closed
    // before loading so that its content has reached the disk.
    QDir(empty.path()).mkpath(QStringLiteral("flags"));
    QFile broken(empty.filePath(QStringLiteral("flags/hu.svg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    EXPECT_THROW(ReportImages::load(empty.path(), {QStringLiteral("HUN")}), core::LoadError);
    // No federations are asked for, so here it is the missing logo that fails.
    EXPECT_THROW(ReportImages::load(QStringLiteral("/nonexistent"), {}), core::LoadError);
}

} // namespace
} // namespace bv::reports
