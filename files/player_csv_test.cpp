/*
 * Checks the CSV import from raw bytes to a tournament with the players registered. Most cases
 * feed a short text through the parse helper and look at the resulting players, or at the message
 * of the error thrown. The spreadsheet and decoding cases start from bytes, so they cover UTF-8
 * handling as well. The last case hands parsed players to a tournament and reads its audit log.
 */
#include "files/player_csv.h"

#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/tournament.h"
#include "core/tournament_player.h"

#include <gtest/gtest.h>

namespace bv::files {
namespace {

using core::RatingCategory;
using core::TournamentPlayer;

// Passed as today in place of the default, so that the dates expected in the rating history hold
// on whatever day the tests run.
const QDate Today(2025, 3, 8);

// Starts from text, so the size and encoding checks of decodePlayerCsvFile are not part of it.
QList<TournamentPlayer> parse(const char* text, RatingCategory category = RatingCategory::standard, qint64 first = 1)
{
    return parsePlayerCsv(QString::fromUtf8(text), category, first, Today);
}

// A text that parses gives "(no error)", which matches no expected message, so a missing refusal
// shows up as a failed comparison. Exceptions other than FormatError pass through and fail the
// test.
QString refusal(const char* text)
{
    try {
        parse(text);
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Joins number and name, so that one comparison covers the numbering, the order and the names.
QStringList names(const QList<TournamentPlayer>& players)
{
    QStringList result;
    for (const TournamentPlayer& player : players) {
        result.append(QString::number(player.number) + u' ' + player.name);
    }
    return result;
}

// The literal is split after \xA1 because the next letter, c, is a hex digit and would otherwise
// be read into the escape. The same holds for \xE1 in the decoding test.
TEST(PlayerCsv, spreadsheetExportsImportAsWritten)
{
    // A spreadsheet's "CSV UTF-8" export with a semicolon list separator: byte-order mark, CR LF, quoted
    // names with commas and quotes, headers with capitals and blanks, and an empty last line.
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "Name;FIDE ID;Standard Rating;Federation;Title;Club;Birth Date;Sex\r\n"
                             "\"Kov\xC3\xA1"
                             "cs, Anna\";700001;2105;hun;wfm;\"SK \"\"Old\"\" Town\";1990-05-17;F\r\n"
                             "Szab\xC3\xB3 Bence;;1980;HUN;;;;M\r\n"
                             ";;;;;;;\r\n";
    // Numbering starts at 4, so the players get 4 and 5; the row of bare semicolons takes no
    // number.
    const QList<TournamentPlayer> players =
        parsePlayerCsv(decodePlayerCsvFile(bytes), RatingCategory::standard, 4, Today);
    ASSERT_EQ(names(players), (QStringList{QStringLiteral("4 Kovács, Anna"), QStringLiteral("5 Szabó Bence")}));
    const TournamentPlayer& anna = players[0];
    EXPECT_EQ(anna.fideId, QStringLiteral("700001"));
    // The file has "hun" and "wfm" in lower case; the parser raises federation and title, but
    // leaves the club as written.
    EXPECT_EQ(anna.federation, QStringLiteral("HUN"));
    EXPECT_EQ(anna.title, QStringLiteral("WFM"));
    EXPECT_EQ(anna.club, QStringLiteral("SK \"Old\" Town"));
    EXPECT_EQ(anna.birthDate, QStringLiteral("1990-05-17"));
    EXPECT_EQ(anna.sex, QStringLiteral("F"));
    EXPECT_EQ(anna.rating, 2105);
    // The one category column makes the parser fill all three categories, rapid and blitz with 0.
    // Only the 2105 is above zero, hence a single history entry.
    EXPECT_EQ(anna.ratings.size(), 3);
    ASSERT_EQ(anna.ratingHistory.size(), 1);
    EXPECT_EQ(anna.ratingHistory[0], (core::RatingHistoryEntry{RatingCategory::standard, 2105, "2025-03-08", "csv"}));
    EXPECT_TRUE(anna.active);
    EXPECT_TRUE(anna.byes.isEmpty());
}

TEST(PlayerCsv, separatorFollowsTheHeader)
{
    EXPECT_EQ(names(parse("name;rating;club\nAnna;2000;SK\n")), QStringList{QStringLiteral("1 Anna")});
    // The semicolon occurs only in a value, and the comma reading of the header finds "name", so
    // the club keeps its semicolon.
    const QList<TournamentPlayer> comma = parse("name,club\nAnna,SK; Budapest\n");
    EXPECT_EQ(comma[0].club, QStringLiteral("SK; Budapest"));
    // A quoted header with a line break inside is read whole before the separator is chosen.
    const TournamentPlayer quoted = parse("\"Club\nTown\",name\n\"A; B\",Anna\n")[0];
    // The first text line holds only the opening of "Club, without a name cell. Reading the whole
    // text finds the header cells "Club\nTown" and "name", so the comma wins over the semicolon in
    // "A; B".
    EXPECT_EQ(quoted.name, QStringLiteral("Anna"));
}

// Neither the empty line nor the line with a lone comma uses up a number, so Bela follows Anna's 7
// with 8.
TEST(PlayerCsv, blankRowsAreSkippedWithoutNumbers)
{
    EXPECT_EQ(names(parse("name,rating\nAnna,2000\n\n,\nBela,1900\n", RatingCategory::standard, 7)),
              (QStringList{QStringLiteral("7 Anna"), QStringLiteral("8 Bela")}));
}

TEST(PlayerCsv, refusalsNameTheRow)
{
    // The cases run from whole-file refusals to those of a row and of a single rating. In the one
    // with Csaba, the open quote swallows Dora's line as well, yet the message names row 4, where
    // the quote begins.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "The CSV file is empty."},
        {"\xEF\xBB\xBF", "The CSV file is empty."},
        {"player,rating\nAnna,1\n",
         "The CSV needs a name column. Optional: standardRating, rapidRating, blitzRating, rating, fideId, "
         "federation, title, club, birthDate, sex."},
        {"name\n\n,\n", "Add at least one player to the CSV file."},
        {"name,a,b,c,d,e\nAnna,1,2,3,4,5\nBela,1,2,3,4,5,6\n",
         "Extra value in CSV row 3. Quote values containing the separator or add a column header."},
        {"name,club\nAnna,SK\n,Club only\n", "Enter a player name in CSV row 3."},
        {"name,club\nAnna,x\nBela,y\n\"Csaba, C,z\nDora,w\n", "CSV row 4 is missing a closing double quote."},
        {"name,club\n\"multi\nline\",x\n\"open\n", "CSV row 3 is missing a closing double quote."},
        {"name,rating\nAnna,4001\n", "Invalid rating for Anna."},
        {"name,rating\nAnna,-5\n", "Invalid rating for Anna."},
        {"name,rating\nAnna,1850.5\n", "Invalid rating for Anna."},
        {"name,standardRating\nAnna,abc\n", "Invalid standardrating for Anna."},
    };
    // The input is streamed into the failure message, since the table entries have no names of
    // their own.
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.text), QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(PlayerCsv, ratingsFollowTheTournamentCategory)
{
    // Without category columns, a plain rating in a rapid tournament becomes the rapid rating and
    // gets a history entry.
    const TournamentPlayer rapid = parse("name,rating\nAnna,1850\n", RatingCategory::rapid)[0];
    EXPECT_EQ(rapid.rating, 1850);
    EXPECT_EQ(rapid.ratings.size(), 1);
    EXPECT_EQ(*rapid.ratings.find(RatingCategory::rapid), 1850);
    const core::RatingHistoryEntry entry{
        RatingCategory::rapid, 1850, QStringLiteral("2025-03-08"), QStringLiteral("csv")};
    EXPECT_EQ(rapid.ratingHistory, QList<core::RatingHistoryEntry>{entry});

    // The same text in a standard tournament keeps just the plain rating, with no category entry
    // and no history.
    const TournamentPlayer standard = parse("name,rating\nAnna,1850\n")[0];
    EXPECT_EQ(standard.rating, 1850);
    EXPECT_TRUE(standard.ratings.isEmpty());
    EXPECT_TRUE(standard.ratingHistory.isEmpty());

    // The row ends before the rapidRating column and there is no plain rating to fall back on, so
    // rapid and blitz both become 0, and so does the rating in use.
    const TournamentPlayer blitz = parse("name,standardRating,rapidRating\nAnna,2100\n", RatingCategory::blitz)[0];
    EXPECT_EQ(*blitz.ratings.find(RatingCategory::standard), 2100);
    EXPECT_EQ(*blitz.ratings.find(RatingCategory::rapid), 0);
    EXPECT_EQ(*blitz.ratings.find(RatingCategory::blitz), 0);
    EXPECT_EQ(blitz.ratingHistory.size(), 1);
    EXPECT_EQ(blitz.rating, 0);

    // The plain rating column fills the tournament's own category when its column is absent.
    const TournamentPlayer mixed = parse("name,rating,blitzRating\nAnna,1700,1500\n", RatingCategory::rapid)[0];
    EXPECT_EQ(*mixed.ratings.find(RatingCategory::rapid), 1700);
    EXPECT_EQ(*mixed.ratings.find(RatingCategory::blitz), 1500);
    EXPECT_EQ(mixed.rating, 1700);
    // Rapid 1700 and blitz 1500 are recorded, while standard, at 0, is not.
    EXPECT_EQ(mixed.ratingHistory.size(), 2);
}

// In UTF-8 the byte E1 opens a three-byte sequence, and the "c" after it cannot continue one, so
// the Windows-1252 name is refused.
TEST(PlayerCsv, decodingRefusesLargeAndForeignFiles)
{
    const auto refusalOf = [](const QByteArray& bytes) {
        try {
            decodePlayerCsvFile(bytes);
        } catch (const core::FormatError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    };
    // One byte above the limit is refused and the limit itself passes. Each "a" is one byte and
    // one QChar, so the decoded length equals the byte count.
    EXPECT_EQ(refusalOf(QByteArray(MaxPlayerCsvBytes + 1, 'a')), QStringLiteral("CSV exceeds 4 MB."));
    EXPECT_EQ(decodePlayerCsvFile(QByteArray(MaxPlayerCsvBytes, 'a')).size(), MaxPlayerCsvBytes);
    // "Kovács" saved in Windows-1252.
    EXPECT_EQ(refusalOf("name\nKov\xE1"
                        "cs\n"),
              QStringLiteral("Save the CSV file as UTF-8 and choose it again."));
}

// The tournament starts with two players, so the parsed ones are numbered from 3 and the total
// comes to four.
TEST(PlayerCsv, importRegistersAllAndLogsTheCount)
{
    core::Tournament tournament = core::testing::makeTournament(2);
    const QList<TournamentPlayer> players =
        parse("name,rating,fideId\nAnna,2500,700001\nBela,1000,\n", RatingCategory::standard, 3);
    importParsedPlayers(tournament, players);
    EXPECT_EQ(tournament.players.size(), 4);
    EXPECT_EQ(tournament.audit.back()["action"], "Imported players");
    EXPECT_EQ(tournament.audit.back()["detail"], "2 CSV entries");

    // The same players are refused once registration is closed, so the error comes from the
    // tournament's state and not from the list.
    core::Tournament closed = core::testing::makeTournament(2);
    closed.registrationClosed = true;
    EXPECT_THROW(importParsedPlayers(closed, players), core::StateError);
}

} // namespace
} // namespace bv::files
