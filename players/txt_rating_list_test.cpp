/*
 * Builds small fixed-width lists in memory and checks how they are read, dated, refused and
 * applied. fixedWidth places the fields, and each line builder must use the columns of its header
 * builder, because the reader takes positions from the header and cuts the data lines there.
 * entrant and tournamentOf supply the target, and failure turns a refusal into its message for
 * comparison. Each read gets a fixed today, so no result depends on the clock.
 */
#include "players/txt_rating_list.h"

#include "core/errors.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

using namespace bv;
using core::RatingCategory;

namespace {

// A line of a fixed-width FIDE list: each field starts at its byte column, the gaps are blanks.
QByteArray fixedWidth(std::initializer_list<std::pair<int, QByteArray>> fields)
{
    QByteArray line;
    for (const auto& [column, text] : fields) {
        // Sizes and columns count bytes. Fields must come in rising column order, and one that is
        // too long adds no blanks and pushes the next field to the right.
        if (line.size() < column) {
            line.append(QByteArray(column - line.size(), ' '));
        }
        line.append(text);
    }
    return line;
}

// The columns of FIDE's combined list.
QByteArray combinedHeader()
{
    // The reader uses 15 as the end of the ID, 76 for the federation and 113, 126 and 139 for the
    // ratings. The last of these makes 143 bytes the shortest line it accepts for an entrant.
    return fixedWidth({{0, "ID Number"}, {15, "Name"}, {76, "Fed"}, {80, "Sex"}, {84, "Tit"}, {113, "SRtng"},
                       {119, "SGm"}, {126, "RRtng"}, {132, "RGm"}, {139, "BRtng"}, {145, "BGm"}, {152, "B-day"}});
}

QByteArray combinedLine(const QByteArray& id,
                        const QByteArray& name,
                        const QByteArray& fed,
                        const QByteArray& standard,
                        const QByteArray& rapid,
                        const QByteArray& blitz)
{
    // The fields after the blitz rating keep the line above 143 bytes, so an empty rating is read
    // as blanks and not taken for a truncated line.
    return fixedWidth({{0, id}, {15, name}, {76, fed}, {80, "M"}, {113, standard}, {119, "0"}, {126, rapid},
                       {132, "0"}, {139, blitz}, {145, "0"}, {152, "1990"}});
}

// The columns of a single-category list named after its month.
QByteArray monthHeader(const QByteArray& month)
{
    // The month stands where a rating column name would. None of the other titles contains "rtg"
    // or a named rating column, so the reader has to fall back to the month.
    return fixedWidth({{0, "ID Number"}, {15, "Name"}, {76, "Fed"}, {80, "Sex"}, {84, "Tit"}, {113, month},
                       {119, "Gms"}, {123, "K"}, {126, "B-day"}});
}

QByteArray monthLine(const QByteArray& id, const QByteArray& fed, const QByteArray& rating)
{
    return fixedWidth({{0, id}, {15, "Player, Some"}, {76, fed}, {80, "F"}, {113, rating}, {119, "3"}, {126, "2001"}});
}

// Title, club and federation are filled in, so a test can tell which of them a list changes and
// which it leaves.
core::TournamentPlayer entrant(qint64 number, const QString& fideId, qint64 rating = 1500)
{
    core::TournamentPlayer player(QStringLiteral("Entrant %1").arg(number), number);
    player.fideId = fideId;
    player.rating = rating;
    player.title = QStringLiteral("FM");
    player.club = QStringLiteral("Club");
    player.federation = QStringLiteral("AUT");
    return player;
}

core::Tournament tournamentOf(QList<core::TournamentPlayer> players,
                              RatingCategory category = RatingCategory::standard)
{
    core::Tournament t(QStringLiteral("Spring Open"));
    t.ratingCategory = category;
    t.players = std::move(players);
    return t;
}

// Gives the message of a refusal, or "<ok>" when the list was applied. The work is done on a copy,
// so t can be used again afterwards. Format and state errors are both caught as core::Error, while
// any other exception would fail the test.
QString failure(core::Tournament& t, const QByteArray& bytes, RatingCategory category = RatingCategory::standard)
{
    try {
        core::Tournament copy = t;
        players::applyTxtRatingList(copy, bytes, category, QDate(2026, 4, 2));
    } catch (const core::Error& error) {
        return error.message();
    }
    return QStringLiteral("<ok>");
}

TEST(TxtRatingList, combinedListUpdatesEveryCategoryAndTheEventRating)
{
    // The second line belongs to no entrant and the second entrant has no line, so exactly one
    // line is applied.
    const QByteArray list = combinedHeader() + "\r\n" + combinedLine("1234567", "Kovacs, Anna", "HUN", "2100", "2050", "1990")
                            + "\r\n" + combinedLine("7654321", "Other, Bob", "GER", "1800", "", "") + "\r\n";
    core::Tournament t = tournamentOf({entrant(1, QStringLiteral("1234567")), entrant(2, QStringLiteral("999"))},
                                      RatingCategory::rapid);
    // The default category is standard although the tournament is rapid. The header names its
    // rating columns, so this argument has no effect here.
    EXPECT_EQ(players::applyTxtRatingList(t, list, RatingCategory::standard, QDate(2026, 4, 2)), 1);
    const core::TournamentPlayer& anna = t.players[0];
    EXPECT_EQ(anna.ratingFor(RatingCategory::standard), 2100);
    EXPECT_EQ(anna.ratingFor(RatingCategory::rapid), 2050);
    EXPECT_EQ(anna.ratingFor(RatingCategory::blitz), 1990);
    EXPECT_EQ(anna.rating, 2050) << "the event rating follows the tournament's category";
    EXPECT_EQ(anna.federation, QStringLiteral("HUN"));
    // One history entry is recorded for each of the three rating columns.
    ASSERT_EQ(anna.ratingHistory.size(), 3);
    for (const core::RatingHistoryEntry& entry : anna.ratingHistory) {
        EXPECT_EQ(entry.source, QStringLiteral("fide-list"));
        EXPECT_EQ(entry.date, QStringLiteral("2026-04-02")) << "a list without a month is dated today";
    }
    // Only ratings and federation come from the list.
    EXPECT_EQ(anna.name, QStringLiteral("Entrant 1"));
    EXPECT_EQ(anna.title, QStringLiteral("FM"));
    EXPECT_EQ(anna.club, QStringLiteral("Club"));
    // The comparison with a newly built entrant shows that no field changed, not just the rating.
    EXPECT_EQ(t.players[1], entrant(2, QStringLiteral("999")));
}

TEST(TxtRatingList, aSingleListReadsTheDefaultCategoryDatedByItsMonth)
{
    // MAR26 does two jobs in this header: its position marks the rating column, and its text dates
    // the ratings to 2026-03-01, so today does not appear as the date.
    const QByteArray list = monthHeader("MAR26") + "\n" + monthLine("1234567", "SLO", "1875") + "\n";
    core::Tournament standard = tournamentOf({entrant(1, QStringLiteral("1234567"))});
    const std::optional<RatingCategory> fromName = players::ratingCategoryFromFileName(QStringLiteral("standard_mar26frl.txt"));
    ASSERT_EQ(fromName, RatingCategory::standard);
    EXPECT_EQ(players::applyTxtRatingList(standard, list, *fromName, QDate(2026, 4, 2)), 1);
    ASSERT_EQ(standard.players[0].ratingHistory.size(), 1);
    EXPECT_EQ(standard.players[0].ratingHistory[0].date, QStringLiteral("2026-03-01"));
    EXPECT_EQ(standard.players[0].rating, 1875);

    // The same list under a name without a category, read for a rapid tournament, gives rapid ratings.
    EXPECT_EQ(players::ratingCategoryFromFileName(QStringLiteral("list.txt")), std::nullopt);
    // The bytes are the same as above. Only the default category differs, and it alone decides
    // where the single column's values go.
    core::Tournament rapid = tournamentOf({entrant(1, QStringLiteral("1234567"))}, RatingCategory::rapid);
    players::applyTxtRatingList(rapid, list, rapid.ratingCategory, QDate(2026, 4, 2));
    EXPECT_EQ(rapid.players[0].ratingFor(RatingCategory::rapid), 1875);
    EXPECT_EQ(rapid.players[0].ratingFor(RatingCategory::standard), 1500) << "the old standard rating stays";
    EXPECT_EQ(rapid.players[0].rating, 1875);
}

TEST(TxtRatingList, fileNamesNameTheirCategoryOnlyAsAPrefixWithAnUnderscore)
{
    // The first three show that case is ignored. The others fail for a hyphen in place of the
    // underscore, a category in the middle of the name, and no category at all.
    const std::pair<const char*, std::optional<RatingCategory>> cases[] = {
        {"standard_mar26frl.txt", RatingCategory::standard},
        {"RAPID_APR26FRL.TXT", RatingCategory::rapid},
        {"Blitz_jan25.txt", RatingCategory::blitz},
        {"blitz-jan25.txt", std::nullopt},
        {"my_blitz_list.txt", std::nullopt},
        {"players_list_foa.txt", std::nullopt},
    };
    for (const auto& [name, category] : cases) {
        EXPECT_EQ(players::ratingCategoryFromFileName(QString::fromLatin1(name)), category) << name;
    }
}

TEST(TxtRatingList, theMonthTokenDatesTheRatingsInTheCenturyThatIsNotInTheFuture)
{
    // The limit is the year after today. In 2026 it is 2027, so 99 falls back to 1999 and 27
    // stays. In 2025 it is 2026, so the same 27 becomes 1927. 00 is 2000 in any case.
    const std::tuple<const char*, QDate, const char*> cases[] = {
        {"DEC99", QDate(2026, 1, 1), "1999-12-01"},
        {"DEC27", QDate(2026, 1, 1), "2027-12-01"},
        {"DEC27", QDate(2025, 6, 1), "1927-12-01"},
        {"JAN00", QDate(2026, 1, 1), "2000-01-01"},
    };
    for (const auto& [token, today, date] : cases) {
        // The last line has no line end, so this also covers a list that stops right after its
        // data.
        const QByteArray list = monthHeader(token) + "\n" + monthLine("42", "HUN", "2000");
        core::Tournament t = tournamentOf({entrant(1, QStringLiteral("42"))});
        players::applyTxtRatingList(t, list, RatingCategory::standard, today);
        ASSERT_EQ(t.players[0].ratingHistory.size(), 1) << token;
        EXPECT_EQ(t.players[0].ratingHistory[0].date, QString::fromLatin1(date)) << token;
    }
}

TEST(TxtRatingList, fieldValuesAndLineChecks)
{
    struct Case
    {
        const char* what;
        QByteArray rating;
        QString outcome;
        // Compared only when the outcome is "<ok>".
        qint64 stored;
    };
    // "12a4" fails at the letter, "4001" at its last digit because the value passes 4000, and
    // "-12" only after its digits, since a minus is allowed for zero alone.
    const Case cases[] = {
        {"blank", "    ", QStringLiteral("<ok>"), 0},
        {"padded", " 987", QStringLiteral("<ok>"), 987},
        {"zero", "0", QStringLiteral("<ok>"), 0},
        {"top", "4000", QStringLiteral("<ok>"), 4000},
        {"letters", "12a4", QStringLiteral("Invalid rating-list value."), 0},
        {"above", "4001", QStringLiteral("Invalid rating-list value."), 0},
        {"negative", "-12", QStringLiteral("Invalid rating-list value."), 0},
    };
    for (const Case& c : cases) {
        const QByteArray list = monthHeader("MAR26") + "\n" + monthLine("42", "HUN", c.rating);
        core::Tournament t = tournamentOf({entrant(1, QStringLiteral("42"))});
        EXPECT_EQ(failure(t, list), c.outcome) << c.what;
        if (c.outcome == u"<ok>") {
            // failure worked on a copy, so the list is applied here to an entrant that has not
            // been changed yet.
            players::applyTxtRatingList(t, list, RatingCategory::standard, QDate(2026, 4, 2));
            EXPECT_EQ(t.players[0].ratingFor(RatingCategory::standard), c.stored) << c.what;
        }
    }
}

TEST(TxtRatingList, onlyLinesOfEntrantsAreCheckedAndTheLaterOfTwoEqualIdsIsUpdated)
{
    // The first line ends at byte 25, well before the federation column, and the second has
    // letters in its rating. Either would stop the read if its ID were asked for.
    const QByteArray list = monthHeader("MAR26") + "\n"
                            + fixedWidth({{0, "1111"}, {15, "Cut, Short"}}) + "\n" // not an entrant: never checked
                            + monthLine("2222", "xx", "12a4") + "\n"               // not an entrant either
                            + monthLine("42", "NOR", "2222") + "\n";
    // Both entrants share the ID 42, so the one matching line counts once and goes to the second,
    // while the first keeps its 1500.
    core::Tournament t = tournamentOf({entrant(1, QStringLiteral("42")), entrant(2, QStringLiteral("42"))});
    EXPECT_EQ(players::applyTxtRatingList(t, list, RatingCategory::standard, QDate(2026, 4, 2)), 1);
    EXPECT_EQ(t.players[0].rating, 1500);
    EXPECT_EQ(t.players[1].rating, 2222);
    EXPECT_EQ(t.players[1].federation, QStringLiteral("NOR"));

    // The list is unchanged, but now 1111 is asked for. Its 25 bytes are fewer than the 117 the
    // header calls for, so the line is refused.
    core::Tournament truncated = tournamentOf({entrant(1, QStringLiteral("1111"))});
    EXPECT_EQ(failure(truncated, list), QStringLiteral("A matching rating-list entry is truncated."));
}

TEST(TxtRatingList, headersAndTheirRefusals)
{
    // The text starts with a line end because it is appended straight to a header.
    const QByteArray lines = "\n" + monthLine("42", "HUN", "2000");
    // Each refused header lacks something: one has no federation column, one has neither a rating
    // name nor a month, and one comes after an empty first line, which is then taken as the
    // header. A byte-order mark in front does no harm, and "Rtg" works without a month.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray(), QStringLiteral("The rating list is empty.")},
        {"\xEF\xBB\xBF" + monthHeader("MAR26") + lines, QStringLiteral("<ok>")},
        {fixedWidth({{0, "ID Number"}, {15, "Name"}, {80, "Sex"}, {113, "MAR26"}}) + lines,
         QStringLiteral("Select an official FIDE TXT list with named rating columns, or specify its rating category.")},
        {fixedWidth({{0, "ID Number"}, {15, "Name"}, {76, "Fed"}, {113, "Games"}}) + lines,
         QStringLiteral("Select an official FIDE TXT list with named rating columns, or specify its rating category.")},
        {fixedWidth({{0, "ID Number"}, {15, "Name"}, {76, "Fed"}, {113, "Rtg"}}) + lines, QStringLiteral("<ok>")},
        {"\n" + monthHeader("MAR26") + lines,
         QStringLiteral("Select an official FIDE TXT list with named rating columns, or specify its rating category.")},
    };
    for (const auto& [list, outcome] : cases) {
        core::Tournament t = tournamentOf({entrant(1, QStringLiteral("42"))});
        EXPECT_EQ(failure(t, list), outcome) << list.left(40).constData();
    }
}

TEST(TxtRatingList, linesMayEndInCrLfOrCrAndTheUpdateRefusesOncePairingStarted)
{
    // All three variants hold the same lines, and the last line has no end. The CR variant
    // contains no LF at all, so there the carriage return alone has to separate the lines.
    const QByteArray lf = monthHeader("MAR26") + "\n" + monthLine("7", "SRB", "1700") + "\n" + monthLine("8", "CRO", "1800");
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    for (const QByteArray& list : {lf, cr, crlf}) {
        core::Tournament t = tournamentOf({entrant(1, QStringLiteral("7")), entrant(2, QStringLiteral("8"))});
        EXPECT_EQ(players::applyTxtRatingList(t, list, RatingCategory::standard, QDate(2026, 4, 2)), 2);
        // This value comes from the last line, so it also shows that no line was lost or joined to
        // another.
        EXPECT_EQ(t.players[1].federation, QStringLiteral("CRO"));
    }
    core::Tournament started = tournamentOf({entrant(1, QStringLiteral("7"))});
    // One round is enough to freeze the ratings. The list itself was accepted above, so the
    // refusal can only come from the round.
    started.rounds.append(core::Round{1, {}, false, false, {}, {}});
    EXPECT_EQ(failure(started, lf), QStringLiteral("Ratings are frozen after pairing starts."));
}

// FIDE lays its lists out in bytes. A name whose letters take more bytes than characters (UTF-8
// "á", or Latin-1 bytes that happen to read as one UTF-8 letter) must not move the columns after it.
TEST(TxtRatingList, fieldsAreCutAtByteOffsetsSoAnEncodedNameNeverShiftsTheColumns)
{
    // This name has 18 characters but 21 bytes. Columns counted in characters would be off by
    // three for each field after it.
    const QByteArray utf8Name = QStringLiteral("Kovács, Ágnes Őrsi").toUtf8();
    // Read as UTF-8, the first two escaped bytes form one letter, so decoding the whole line
    // before cutting it would move the later columns.
    const QByteArray latin1Pair = "M\xC3\xA9sz\xE1ros, Zolt\xE1n"; // "Mé" as UTF-8, then Latin-1 bytes
    const QByteArray list = combinedHeader() + "\n" + combinedLine("700001", utf8Name, "HUN", "2011", "2022", "2033")
                            + "\n" + combinedLine("700002", latin1Pair, "SVK", "1911", "1922", "1933") + "\n";
    core::Tournament t = tournamentOf({entrant(1, QStringLiteral("700001")), entrant(2, QStringLiteral("700002"))});
    EXPECT_EQ(players::applyTxtRatingList(t, list, RatingCategory::standard, QDate(2026, 4, 2)), 2);
    EXPECT_EQ(t.players[0].federation, QStringLiteral("HUN"));
    // Blitz is the last column that is read, so a shift anywhere before it would show here.
    EXPECT_EQ(t.players[0].ratingFor(RatingCategory::blitz), 2033);
    EXPECT_EQ(t.players[1].federation, QStringLiteral("SVK"));
    EXPECT_EQ(t.players[1].ratingFor(RatingCategory::standard), 1911);
    EXPECT_EQ(t.players[1].ratingFor(RatingCategory::blitz), 1933);
}

TEST(TxtRatingList, aListWithoutMatchesChangesNothing)
{
    const QByteArray list = combinedHeader() + "\n" + combinedLine("5", "Nobody", "FRA", "2000", "2000", "2000");
    // The second entrant has no FIDE ID, which must not count as something to look for.
    const core::Tournament before = tournamentOf({entrant(1, QStringLiteral("6")), entrant(2, QString())});
    core::Tournament t = before;
    // Finding nobody is a normal result of 0 and not an error.
    EXPECT_EQ(players::applyTxtRatingList(t, list, RatingCategory::standard, QDate(2026, 4, 2)), 0);
    EXPECT_TRUE(core::tournamentsEqual(t, before));
}

} // namespace
