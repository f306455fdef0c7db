/*
 * Builds search indexes from tournaments held in memory and checks the entries that come out:
 * their texts, their order and the reason a command is disabled. A typical test sets fields on a
 * fixture tournament, passes it to buildSearchIndex with a selected id and a busy flag, then reads
 * entries by position or by key. Keys start with "action:", "tournament:" or "player:". Two
 * helpers look up a command's entry and its disabled reason, and a few tests also run
 * searchEntries to show that the indexed words can be found.
 */
#include "shell/search/search_index.h"

#include "shell/search/search_ranking.h"
#include "shell/search/search_test_fixtures.h"

#include <gtest/gtest.h>

namespace bv::shell::search {
namespace {

using testing::tournament;

// Looks the entry up by the same key that the index gives a command, "action:" plus its name. It
// returns a reference and not a copy, so callers keep the index in a local variable while they use
// the entry.
const SearchEntry& action(const SearchIndex& index, SearchCommand command)
{
    const SearchEntry* entry = index.find(QStringLiteral("action:") + searchCommandName(command));
    EXPECT_NE(entry, nullptr);
    return *entry;
}

QString reasonOf(const SearchIndex& index, SearchCommand command)
{
    // An enabled command has no reason, so a marker text stands in for it. One string comparison
    // then covers both states, and a failure prints the reason found.
    return action(index, command).disabledReason.value_or(QStringLiteral("<enabled>"));
}

TEST(SearchIndex, emptyWorkspaceHoldsTheCommandsWithTheirSelectionReason)
{
    const SearchIndex index = buildSearchIndex({}, std::nullopt, false);
    // This must stop the test on a mismatch, because the loop below indexes entries up to
    // SearchCommandCount.
    ASSERT_EQ(index.entries.size(), SearchCommandCount);
    int scoped = 0;
    for (int i = 0; i < SearchCommandCount; ++i) {
        const SearchEntry& entry = index.entries[i];
        // The command entries follow the order of allSearchCommands(), so position i must hold the
        // i-th command.
        const SearchCommand command = allSearchCommands()[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry.command, command);
        EXPECT_EQ(entry.key, QStringLiteral("action:") + searchCommandName(command));
        EXPECT_EQ(entry.kind, SearchKind::action);
        EXPECT_FALSE(entry.tournamentId.has_value());
        EXPECT_TRUE(entry.foldedId.isEmpty());
        if (isTournamentScopedCommand(command)) {
            ++scoped;
            EXPECT_EQ(entry.disabledReason, QStringLiteral("Select a tournament first")) << entry.key.toStdString();
            // Without a selection there is no tournament to name, so the subtitle of a scoped
            // command repeats the reason.
            EXPECT_EQ(entry.subtitle, QStringLiteral("Select a tournament first"));
        } else {
            EXPECT_TRUE(entry.isEnabled()) << entry.key.toStdString();
            EXPECT_EQ(entry.subtitle, QStringLiteral("Brevanto"));
        }
    }
    // Pins how many commands need a tournament. Scoping one more command, or one fewer, has to
    // change this number too.
    EXPECT_EQ(scoped, 12);
}

TEST(SearchIndex, commandTableLabelsAndKeywords)
{
    // Spot checks across the table; the keywords are found like any other text.
    EXPECT_EQ(searchCommandLabel(SearchCommand::pairings), QStringLiteral("Rounds"));
    EXPECT_EQ(searchCommandLabel(SearchCommand::help), QString::fromUtf16(u"Help · User manual"));
    EXPECT_EQ(searchCommandLabel(SearchCommand::account), QStringLiteral("Account & sign in"));
    EXPECT_EQ(searchCommandName(SearchCommand::videoTutorials), QStringLiteral("videoTutorials"));
    // The keywords are lower case and carry no accents, the form in which folded query words are
    // compared with the search text.
    EXPECT_EQ(searchCommandKeywords(SearchCommand::importRatings),
              QStringLiteral("standard rapid blitz elo ertekszam frissites"));
    const SearchIndex index = buildSearchIndex({}, std::nullopt, false);
    // The title of this command is "Tournament calendar", so the word can only match through the
    // keywords in its search text.
    EXPECT_EQ(searchEntries(index, QStringLiteral("naptar")).first().command, SearchCommand::calendar);
    EXPECT_EQ(searchEntries(index, QStringLiteral("oktato videok")).first().command, SearchCommand::videoTutorials);
}

TEST(SearchIndex, selectedIdThatNoTournamentHasIsNoSelection)
{
    const QList<core::Tournament> list{tournament(QStringLiteral("t1"), QStringLiteral("Open"))};
    const SearchIndex index = buildSearchIndex(list, QStringLiteral("missing"), false);
    EXPECT_EQ(reasonOf(index, SearchCommand::overview), QStringLiteral("Select a tournament first"));
    // The index keeps the id it was given even though nothing matches it. Ranking compares that id
    // with each entry's tournament, so here no entry earns the selection bonus.
    EXPECT_EQ(index.selectedTournamentId, QStringLiteral("missing"));
}

TEST(SearchIndex, selectedTournamentNamesTheScopedCommands)
{
    core::Tournament open = tournament(QStringLiteral("t1"), QStringLiteral("Spring Open"));
    open.eventId = QStringLiteral("e1");
    open.groupName = QStringLiteral("A");
    const SearchIndex index = buildSearchIndex({open}, QStringLiteral("t1"), false);
    // A scoped command shows the selected tournament's name as its subtitle, while an unscoped one
    // keeps the application name.
    EXPECT_EQ(action(index, SearchCommand::standings).subtitle, QStringLiteral("Spring Open"));
    EXPECT_EQ(action(index, SearchCommand::settings).subtitle, QStringLiteral("Brevanto"));
    // With an ordinary tournament selected and no work running, no command may stay disabled.
    for (const SearchCommand command : allSearchCommands()) {
        EXPECT_TRUE(action(index, command).isEnabled()) << searchCommandName(command).toStdString();
    }
    // The group is appended to the title of the tournament's own entry. The command subtitle
    // checked above uses the bare name.
    EXPECT_EQ(index.find(QStringLiteral("tournament:t1"))->title, QString::fromUtf16(u"Spring Open · A"));
}

TEST(SearchIndex, demoTournamentIsReadOnly)
{
    core::Tournament demo = tournament(QStringLiteral("d"), QStringLiteral("Sample"), {u"Ann Demo"}, QStringLiteral("Pécs"));
    demo.demo = true;
    const SearchIndex index = buildSearchIndex({demo}, QStringLiteral("d"), false);
    EXPECT_EQ(reasonOf(index, SearchCommand::addPlayer), QStringLiteral("Demo is read-only"));
    EXPECT_EQ(reasonOf(index, SearchCommand::importPlayers), QStringLiteral("Demo is read-only"));
    // Importing ratings reports the ratings lock here and not the demo text, unlike the other
    // three commands checked.
    EXPECT_EQ(reasonOf(index, SearchCommand::importRatings), QStringLiteral("Ratings are locked for this tournament"));
    EXPECT_EQ(reasonOf(index, SearchCommand::invoices), QStringLiteral("Demo is read-only"));
    // The subtitle joins city, date and the demo mark. The date comes from the fixture, as the
    // test sets none.
    EXPECT_EQ(index.find(QStringLiteral("tournament:d"))->subtitle, QString::fromUtf16(u"Pécs · 2026-03-05 · Demo"));
    EXPECT_EQ(index.find(QStringLiteral("player:d:1"))->subtitle, QString::fromUtf16(u"Sample · Demo"));
}

TEST(SearchIndex, closedRegistrationAndRoundsLockCommands)
{
    core::Tournament closed = tournament(QStringLiteral("c"), QStringLiteral("Closed"));
    closed.registrationClosed = true;
    SearchIndex index = buildSearchIndex({closed}, QStringLiteral("c"), false);
    EXPECT_EQ(reasonOf(index, SearchCommand::addPlayer), QStringLiteral("Registration closed"));
    EXPECT_EQ(reasonOf(index, SearchCommand::importPlayers), QStringLiteral("Registration closed"));
    // Closing registration stops new entrants only; ratings can still be imported.
    EXPECT_EQ(reasonOf(index, SearchCommand::importRatings), QStringLiteral("<enabled>"));

    core::Tournament finished = tournament(QStringLiteral("f"), QStringLiteral("Finished"));
    // Only the finished flag is set by this test, yet adding a player gives the same reason as
    // closed registration.
    finished.finished = true;
    index = buildSearchIndex({finished}, QStringLiteral("f"), false);
    EXPECT_EQ(reasonOf(index, SearchCommand::addPlayer), QStringLiteral("Registration closed"));

    core::Tournament started = tournament(QStringLiteral("s"), QStringLiteral("Started"), {u"A", u"B"});
    core::Round round;
    round.number = 1;
    // One published round is enough to lock the ratings, while adding a player stays possible.
    round.published = true;
    started.rounds.append(round);
    index = buildSearchIndex({started}, QStringLiteral("s"), false);
    EXPECT_EQ(reasonOf(index, SearchCommand::importRatings), QStringLiteral("Ratings are locked for this tournament"));
    EXPECT_EQ(reasonOf(index, SearchCommand::addPlayer), QStringLiteral("<enabled>"));
}

TEST(SearchIndex, busyDisablesMutatingCommandsButKeepsTheSubtitle)
{
    // Busy and without a selection, so two reasons compete for a scoped command that changes data.
    const SearchIndex index = buildSearchIndex({}, std::nullopt, true);
    const SearchEntry& details = action(index, SearchCommand::tournamentDetails);
    EXPECT_EQ(details.disabledReason, QString::fromUtf16(u"Working…"));
    // The busy text replaces the disabled reason but not the subtitle, which still asks for a
    // selection.
    EXPECT_EQ(details.subtitle, QStringLiteral("Select a tournament first"));
    EXPECT_EQ(reasonOf(index, SearchCommand::newTournament), QString::fromUtf16(u"Working…"));
    EXPECT_EQ(action(index, SearchCommand::newTournament).subtitle, QStringLiteral("Brevanto"));
    EXPECT_EQ(reasonOf(index, SearchCommand::sync), QString::fromUtf16(u"Working…"));
    // Settings stays usable during work. Overview, checked below, is not blocked by the work
    // either and keeps the missing selection as its reason.
    EXPECT_EQ(reasonOf(index, SearchCommand::settings), QStringLiteral("<enabled>"));
    EXPECT_EQ(reasonOf(index, SearchCommand::overview), QStringLiteral("Select a tournament first"));
}

TEST(SearchIndex, teamTournamentRenamesPlayersAndHasNoCrossTable)
{
    core::Tournament team = tournament(QStringLiteral("t"), QStringLiteral("League"));
    team.system = QStringLiteral("teamSwiss");
    team.teamEvent = core::TeamSettings();
    const SearchIndex index = buildSearchIndex({team}, QStringLiteral("t"), false);
    EXPECT_EQ(action(index, SearchCommand::players).title, QStringLiteral("Teams and rosters"));
    // The tournament is selected, so this reason comes from its being a team event and not from a
    // missing selection.
    EXPECT_EQ(reasonOf(index, SearchCommand::crossTable),
              QStringLiteral("Select an individual tournament for its cross table"));
    // Both words must occur in the search text of the players command, and it must rank first
    // among the matches.
    EXPECT_EQ(searchEntries(index, QStringLiteral("csapat keret")).first().command, SearchCommand::players);
}

TEST(SearchIndex, tournamentAndPlayerEntries)
{
    core::Tournament a = tournament(QStringLiteral("a"), QStringLiteral("Open"), {u"Erdős Pál", u"Kovács Anna"}, QStringLiteral("Győr"));
    a.players[0].fideId = QStringLiteral("720930");
    a.players[0].federation = QStringLiteral("HUN");
    a.players[0].club = QStringLiteral("Tatabánya SE");
    a.players[0].title = QStringLiteral("GM");
    a.arbiter = QStringLiteral("Bíró Béla");
    // It has the same name as the first tournament, so only the id in the key tells the two
    // entries apart.
    const core::Tournament b = tournament(QStringLiteral("b"), QStringLiteral("Open"));
    const SearchIndex index = buildSearchIndex({a, b}, std::nullopt, false);

    // The four are two tournaments and the two players of the first. Each tournament is followed
    // directly by its own players, before the next tournament begins.
    ASSERT_EQ(index.entries.size(), SearchCommandCount + 4);
    EXPECT_EQ(index.entries[SearchCommandCount].key, QStringLiteral("tournament:a"));
    EXPECT_EQ(index.entries[SearchCommandCount + 1].key, QStringLiteral("player:a:1"));
    EXPECT_EQ(index.entries[SearchCommandCount + 2].key, QStringLiteral("player:a:2"));
    EXPECT_EQ(index.entries[SearchCommandCount + 3].key, QStringLiteral("tournament:b"));

    const SearchEntry& t = index.entries[SearchCommandCount];
    EXPECT_EQ(t.subtitle, QString::fromUtf16(u"Győr · 2026-03-05"));
    // The text is folded: accents are gone, letters are lower case and the dashes of the date are
    // spaces. A query for "2026 03" therefore matches.
    EXPECT_EQ(t.searchText, QString::fromUtf16(u"open gyor 2026 03 05 hun biro bela dutch standard"));

    const SearchEntry& p = index.entries[SearchCommandCount + 1];
    EXPECT_EQ(p.title, QString::fromUtf16(u"Erdős Pál"));
    EXPECT_EQ(p.subtitle, QStringLiteral("Open · FIDE 720930"));
    EXPECT_EQ(p.foldedTitle, QStringLiteral("erdos pal"));
    EXPECT_EQ(p.foldedId, QStringLiteral("720930"));
    // Player numbers start at 1, so players[0] is number 1 and its key ends in ":1".
    EXPECT_EQ(p.playerNumber, 1);
    EXPECT_EQ(p.playerFederation, QStringLiteral("HUN"));
    // The FIDE ID appears twice, once after "fide" as in the subtitle and once on its own. The
    // city of the tournament comes last, so a search for the city also finds its players.
    EXPECT_EQ(p.searchText, QStringLiteral("erdos pal open fide 720930 720930 hun tatabanya se gm gyor"));

    const SearchEntry& q = index.entries[SearchCommandCount + 2];
    // Without a FIDE ID the subtitle is just the tournament name, and the folded id stays empty.
    EXPECT_EQ(q.subtitle, QStringLiteral("Open"));
    EXPECT_TRUE(q.foldedId.isEmpty());
    // Two tournaments of one name are two entries.
    EXPECT_NE(index.entries[SearchCommandCount].key, index.entries[SearchCommandCount + 3].key);
}

} // namespace
} // namespace bv::shell::search
