/*
 * Pins the pure rules behind the saved-player list and the picker by running them on small
 * hand-built libraries and comparing names in order. The helper saved() makes a record from a few
 * values, and names() reduces result rows to plain names, so one comparison checks both filtering
 * and order. The list rules fold accents and case, while the picker rules do not, and the accented
 * names in the samples are there to show that difference.
 */
#include "screens/players/player_library_rules.h"

#include "core/tournament.h"

#include <gtest/gtest.h>

using namespace bv;
using core::PlayerLibrarySort;

namespace {

// A standard rating of 0 stands for an unrated player in these tests. The club becomes "Club "
// plus the id, so each record also has searchable club text and a predictable subtitle, such as
// "Club a" for id "a".
core::DirectoryPlayer saved(const QString& id, const QString& name, qint64 standard, const QString& fed = {}, const QString& fideId = {})
{
    core::TournamentPlayer player(name, 1);
    player.rating = standard;
    player.federation = fed;
    player.fideId = fideId;
    player.club = QStringLiteral("Club ") + id;
    return core::DirectoryPlayer(id, player);
}

QStringList names(const QList<core::DirectoryPlayer>& rows)
{
    QStringList list;
    for (const core::DirectoryPlayer& row : rows) {
        list.append(row.player().name);
    }
    return list;
}

TEST(PlayerLibraryRules, searchWordsIgnoreAccentsAndOrder)
{
    const QList<core::DirectoryPlayer> library{saved(QStringLiteral("a"), QStringLiteral("Kovács Ágnes"), 2000, QStringLiteral("HUN")),
                                               saved(QStringLiteral("b"), QStringLiteral("Müller Hans"), 1900, QStringLiteral("GER"),
                                                     QStringLiteral("4711"))};
    // Words are matched as fragments and in any order: "kova hu" finds Kovács through "kovacs" and
    // "hun". In "kovacs ger" each word fits a different record, and since one record must hold
    // both, the result is empty.
    const std::pair<const char*, QStringList> cases[] = {
        {"", {QStringLiteral("Kovács Ágnes"), QStringLiteral("Müller Hans")}},
        {"kova hu", {QStringLiteral("Kovács Ágnes")}},
        {"  HU   kovac ", {QStringLiteral("Kovács Ágnes")}},
        {"4711", {QStringLiteral("Müller Hans")}},
        {"hans 4711", {QStringLiteral("Müller Hans")}},
        {"kovacs ger", {}},
    };
    for (const auto& [search, expected] : cases) {
        EXPECT_EQ(names(players::playerLibraryRows(library, QString::fromUtf8(search), PlayerLibrarySort::name, false)), expected)
            << search;
    }
}

// The two 1800 players stay anna, Bela in both directions because ties ignore the reversal, and
// the unrated Ábel and Zoe stay behind them by the same tie rule. Sorting by name does reverse
// fully, which puts Ábel (folded "abel") after anna.
TEST(PlayerLibraryRules, ratingOrdersKeepUnratedPlayersLastInBothDirections)
{
    const QList<core::DirectoryPlayer> library{
        saved(QStringLiteral("1"), QStringLiteral("Zoe"), 0),      saved(QStringLiteral("2"), QStringLiteral("anna"), 1800),
        saved(QStringLiteral("3"), QStringLiteral("Bela"), 1800),  saved(QStringLiteral("4"), QStringLiteral("Cili"), 2100),
        saved(QStringLiteral("5"), QStringLiteral("Ábel"), 0),
    };
    EXPECT_EQ(names(players::playerLibraryRows(library, {}, PlayerLibrarySort::standard, true)),
              (QStringList{QStringLiteral("Cili"), QStringLiteral("anna"), QStringLiteral("Bela"), QStringLiteral("Ábel"),
                           QStringLiteral("Zoe")}));
    EXPECT_EQ(names(players::playerLibraryRows(library, {}, PlayerLibrarySort::standard, false)),
              (QStringList{QStringLiteral("anna"), QStringLiteral("Bela"), QStringLiteral("Cili"), QStringLiteral("Ábel"),
                           QStringLiteral("Zoe")}));
    EXPECT_EQ(names(players::playerLibraryRows(library, {}, PlayerLibrarySort::name, true)),
              (QStringList{QStringLiteral("Zoe"), QStringLiteral("Cili"), QStringLiteral("Bela"), QStringLiteral("anna"),
                           QStringLiteral("Ábel")}));
    EXPECT_TRUE(players::defaultDescending(PlayerLibrarySort::blitz));
    EXPECT_FALSE(players::defaultDescending(PlayerLibrarySort::federation));
}

TEST(PlayerLibraryRules, subtitlesAndTheCountOfTournaments)
{
    core::DirectoryPlayer record = saved(QStringLiteral("lib-1"), QStringLiteral("Anna"), 2000, QStringLiteral("HUN"), QStringLiteral("100"));
    core::Tournament real(QStringLiteral("Real"));
    core::TournamentPlayer entry(QStringLiteral("Anna K."), 1);
    // The entry's name differs from the record's, so the shared library id is what links them
    // here.
    entry.directoryId = QStringLiteral("lib-1");
    real.players = {entry};
    // A copy of the real tournament with the same entry, so the demo flag alone must keep it out
    // of the count of 1.
    core::Tournament sample = real;
    sample.demo = true;
    core::Tournament other(QStringLiteral("Other"));
    EXPECT_EQ(players::savedPlayerTournamentCount(record, {real, sample, other}), 1);
    EXPECT_EQ(players::playerLibrarySubtitle(record, 1), QStringLiteral("HUN · Club lib-1 · FIDE 100 · 1 tournaments"));
    EXPECT_EQ(players::playerCountText(1), QStringLiteral("1 player"));
    EXPECT_EQ(players::playerCountText(0), QStringLiteral("0 players"));
}

// Anna comes before Ádám here, although folding would put "adam" ahead of "anna". The query "
// kiss" matches because a space precedes the surname, but " anna" finds nothing, as the name opens
// the searched text.
TEST(SavedPlayerPickerRules, rowsLeaveOutRegisteredPlayersAndMatchTheQueryAsTyped)
{
    const QList<core::DirectoryPlayer> library{saved(QStringLiteral("b"), QStringLiteral("Bela Nagy"), 0),
                                               saved(QStringLiteral("a"), QStringLiteral("Anna Kiss"), 0, {}, QStringLiteral("55")),
                                               saved(QStringLiteral("c"), QStringLiteral("Ádám Kiss"), 0)};
    EXPECT_EQ(names(players::savedPlayerPickerRows(library, {QStringLiteral("b")}, {})),
              (QStringList{QStringLiteral("Anna Kiss"), QStringLiteral("Ádám Kiss")}));
    EXPECT_EQ(names(players::savedPlayerPickerRows(library, {}, QStringLiteral(" kiss"))),
              (QStringList{QStringLiteral("Anna Kiss"), QStringLiteral("Ádám Kiss")}));
    EXPECT_EQ(names(players::savedPlayerPickerRows(library, {}, QStringLiteral(" anna"))), QStringList())
        << "a leading space must be found as typed";
    EXPECT_EQ(names(players::savedPlayerPickerRows(library, {}, QStringLiteral("adam"))), QStringList()) << "no folding";
    EXPECT_EQ(players::savedPlayerPickerSubtitle(library[1]), QStringLiteral("Club a · FIDE 55"));
    EXPECT_EQ(players::savedPlayerPickerActionLabel(3, false), QStringLiteral("Add selected (3)"));
    EXPECT_EQ(players::savedPlayerPickerActionLabel(3, true), QStringLiteral("Saving…"));
}

} // namespace
