/*
 * Turns the workspace's tournaments, the selected one and a busy flag into a flat list of
 * searchable entries, and holds the table of command texts those entries draw on. The small
 * lookups read that table by enum value, and buildSearchIndex combines them with the state of the
 * selection to decide each command's title, subtitle and disabled reason. Tournament and player
 * entries follow, made from the lists it is given. Titles, search texts and player IDs pass
 * through foldSearchText here, so the folded forms are stored ready for matching. Nothing is kept
 * between calls apart from constant tables and strings.
 */
#include "shell/search/search_index.h"

#include "core/entrant_registration.h"
#include "core/rating_category.h"
#include "core/tournament.h"
#include "shell/search/search_text.h"

#include <QStringList>

namespace bv::shell::search {
namespace {

// One row of the command table. The pointers refer to string literals, so a row owns nothing and
// can be read at any time.
struct CommandInfo
{
    // Repeats the row's own position as an enum value; allSearchCommands builds its list from this
    // field, while info() goes by position, so the two have to agree.
    SearchCommand command;
    // Becomes part of the entry key, "action:newTournament" for example, so renaming it changes
    // the key that find() must be given.
    const char* name;
    // UTF-16 because a label may hold characters outside ASCII, such as the middle dot in "Help ·
    // User manual".
    const char16_t* label;
    // Decoded as Latin-1 and separated by blanks, which is why the Hungarian words are written
    // without accents.
    const char* keywords;
};

// Labels and keywords of the commands, in declared order.
const CommandInfo Commands[SearchCommandCount] = {
    {SearchCommand::newTournament, "newTournament", u"New tournament", "create event uj verseny letrehozas"},
    {SearchCommand::addPlayer, "addPlayer", u"Add player", "register entry new player uj jatekos nevezes"},
    {SearchCommand::tournaments, "tournaments", u"Tournaments", "events workspace versenyek"},
    {SearchCommand::calendar,
     "calendar",
     u"Tournament calendar",
     "calendar dates planned upcoming naptar tervezett versenyek datum"},
    {SearchCommand::overview, "overview", u"Tournament overview", "dashboard attekintes"},
    {SearchCommand::players, "players", u"Players", "roster entries starting list jatekosok rajtlista"},
    {SearchCommand::pairings, "pairings", u"Rounds", "round boards scores parositas eredmenyek fordulo"},
    {SearchCommand::standings,
     "standings",
     u"Standings",
     "results ranking table points helyezes allas rangsor eredmenyek"},
    {SearchCommand::reports,
     "reports",
     u"Reports & exports",
     "pdf print trf csv backup riport nyomtatas export mentes"},
    {SearchCommand::tournamentDetails,
     "tournamentDetails",
     u"Tournament settings",
     "edit details time control swiss fide verseny beallitas adatlap"},
    {SearchCommand::importPlayers, "importPlayers", u"Import players from CSV", "roster upload jatekos import beolvasas"},
    {SearchCommand::importRatings,
     "importRatings",
     u"Import FIDE rating list",
     "standard rapid blitz elo ertekszam frissites"},
    {SearchCommand::importTournament,
     "importTournament",
     u"Import tournament",
     "restore backup json trf verseny import visszaallitas"},
    {SearchCommand::settings, "settings", u"Settings", "preferences language help beallitasok nyelv sugo"},
    {SearchCommand::account,
     "account",
     u"Account & sign in",
     "login email google apple fiok belepes bejelentkezes"},
    {SearchCommand::sync, "sync", u"Sync tournaments", "synchronize offline cloud szinkron felho"},
    {SearchCommand::appearance,
     "appearance",
     u"Switch appearance",
     "light dark theme megjelenes sotet vilagos tema"},
    {SearchCommand::crossTable, "crossTable", u"Cross table", "crosstable kereszttabla round results"},
    {SearchCommand::finance,
     "finance",
     u"Finance",
     "registration fees payments expenses nevezes penzugy dij befizetes kiadas"},
    {SearchCommand::invoices, "invoices", u"Invoices", "invoice szamla szamlazas pdf"},
    {SearchCommand::billingDetails,
     "billingDetails",
     u"Billing details",
     "billing profile issuer szamlazasi adatok profil"},
    {SearchCommand::directory,
     "directory",
     u"Player library",
     "fide directory library my players jatekos jatekostar adatbazis"},
    {SearchCommand::series, "series", u"Series", "tournament series stages versenysorozat allomasok"},
    {SearchCommand::newTeamTournament,
     "newTeamTournament",
     u"New team tournament",
     "teams rosters csapat csapatverseny keretek"},
    {SearchCommand::feedback, "feedback", u"Feedback & bugs", "feedback bug report visszajelzes hibabejelentes"},
    {SearchCommand::help, "help", u"Help · User manual", "manual help guide sugo kezikonyv"},
    {SearchCommand::videoTutorials,
     "videoTutorials",
     u"Video tutorials",
     "tutorial videos lessons learn walkthrough help oktatovideok oktato videok bemutato lecke tanulas sugo"},
};

// The enum value is the array index: addPlayer has value 1 and reads the second row. A row added,
// removed or moved without the same change in the enum would give commands each other's texts, and
// the compiler would not object as long as the row count still fits.
const CommandInfo& info(SearchCommand command)
{
    return Commands[static_cast<int>(command)];
}

QString text(const char16_t* utf16)
{
    return QString::fromUtf16(utf16);
}

// Both reasons are also shown as subtitles and go into the search text, so changing the wording
// changes what a query can match.
const QString SelectFirst = QStringLiteral("Select a tournament first");
const QString DemoReadOnly = QStringLiteral("Demo is read-only");

// Leaves out empty parts before joining, so no separator stands alone: "Budapest", "" and "Demo"
// become "Budapest · Demo", and a list of empty parts gives an empty string.
QString joinNonEmpty(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(separator);
}

// A team event keeps rounds of its own beside the tournament's list, so both places are checked;
// the optional is tested before it is read.
bool hasRounds(const core::Tournament& tournament)
{
    return !tournament.rounds.isEmpty() || (tournament.teamEvent && !tournament.teamEvent->rounds.isEmpty());
}

} // namespace

QString searchScopeLabel(SearchScope scope)
{
    // There is no default case, so a compiler that checks enum switches can point out a scope
    // added without a label.
    switch (scope) {
    case SearchScope::all:
        return QStringLiteral("All");
    case SearchScope::players:
        return QStringLiteral("Players");
    case SearchScope::tournaments:
        return QStringLiteral("Tournaments");
    case SearchScope::actions:
        return QStringLiteral("Actions");
    }
    // Reached only with a value that is not one of the enumerators.
    return {};
}

const std::array<SearchCommand, SearchCommandCount>& allSearchCommands()
{
    // Built on the first call and shared by later ones; the language makes initialization of a
    // local static happen once, even with several threads calling.
    static const std::array<SearchCommand, SearchCommandCount> commands = [] {
        std::array<SearchCommand, SearchCommandCount> all{};
        for (int i = 0; i < SearchCommandCount; ++i) {
            all[static_cast<std::size_t>(i)] = Commands[i].command;
        }
        return all;
    }();
    return commands;
}

QString searchCommandName(SearchCommand command)
{
    return QString::fromLatin1(info(command).name);
}

QString searchCommandLabel(SearchCommand command)
{
    return text(info(command).label);
}

QString searchCommandKeywords(SearchCommand command)
{
    return QString::fromLatin1(info(command).keywords);
}

bool isMutatingCommand(SearchCommand command)
{
    switch (command) {
    case SearchCommand::newTournament:
    case SearchCommand::newTeamTournament:
    case SearchCommand::addPlayer:
    case SearchCommand::importPlayers:
    case SearchCommand::importRatings:
    case SearchCommand::importTournament:
    case SearchCommand::sync:
    case SearchCommand::tournamentDetails:
        return true;
    // A new command lands here until it is listed above, and then stays enabled while the
    // controller is busy.
    default:
        return false;
    }
}

// These are the same twelve commands that buildSearchIndex disables when nothing is selected. Keep
// the two lists in step: a command listed only there would not name the selected tournament in its
// subtitle, and one listed only here would stay enabled without a selection.
bool isTournamentScopedCommand(SearchCommand command)
{
    switch (command) {
    case SearchCommand::addPlayer:
    case SearchCommand::overview:
    case SearchCommand::players:
    case SearchCommand::pairings:
    case SearchCommand::standings:
    case SearchCommand::reports:
    case SearchCommand::crossTable:
    case SearchCommand::finance:
    case SearchCommand::invoices:
    case SearchCommand::tournamentDetails:
    case SearchCommand::importPlayers:
    case SearchCommand::importRatings:
        return true;
    default:
        return false;
    }
}

const SearchEntry* SearchIndex::find(const QString& key) const
{
    // A linear scan that returns the first match. The pointer refers into entries, so it lasts
    // only as long as this index and its list stay unchanged.
    for (const SearchEntry& entry : entries) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

// Works in two passes: commands first, with reasons derived from the selection, then each
// tournament with its players. One tournament with 20 players gives 27 + 1 + 20 = 48 entries. Only
// commands ever receive a disabled reason; tournament and player entries stay enabled even when
// busy is set.
SearchIndex buildSearchIndex(const QList<core::Tournament>& tournaments,
                             const std::optional<QString>& selectedTournamentId,
                             bool busy)
{
    SearchIndex index;
    index.selectedTournamentId = selectedTournamentId;

    // Points into the caller's list and is used only during this call. An ID that matches no
    // tournament leaves it null, which counts as no selection, although the index still records
    // the ID it was given.
    const core::Tournament* selected = nullptr;
    if (selectedTournamentId) {
        for (const core::Tournament& tournament : tournaments) {
            if (tournament.id == *selectedTournamentId) {
                selected = &tournament;
                break;
            }
        }
    }
    const bool team = selected && selected->teamEvent.has_value();

    // From here on, an empty selectionReason means that selected is not null. The code below
    // relies on this each time it dereferences selected after testing a reason.
    std::optional<QString> selectionReason;
    if (!selected) {
        selectionReason = SelectFirst;
    }
    // Starts from the selection reason so that the first obstacle wins: no selection, then a demo,
    // then closed registration. A demo that also admits no players therefore reports that it is
    // read-only.
    std::optional<QString> admissionReason = selectionReason;
    if (!admissionReason) {
        if (selected->demo) {
            admissionReason = DemoReadOnly;
        } else if (!core::canAdmitPlayers(*selected)) {
            admissionReason = QStringLiteral("Registration closed");
        }
    }

    // Only a capacity estimate: two tournaments reserve 27 + 34 = 61 places, and the list grows by
    // itself if there are more entries.
    index.entries.reserve(SearchCommandCount + tournaments.size() * 17);
    for (const SearchCommand command : allSearchCommands()) {
        std::optional<QString> reason;
        switch (command) {
        case SearchCommand::addPlayer:
        case SearchCommand::importPlayers:
            reason = admissionReason;
            break;
        // Adding players depends on admission, but ratings depend on rounds: one existing round,
        // individual or team, is enough to lock them, and a demo has them locked from the start.
        case SearchCommand::importRatings:
            reason = selectionReason;
            if (!reason && (selected->demo || hasRounds(*selected))) {
                reason = QStringLiteral("Ratings are locked for this tournament");
            }
            break;
        case SearchCommand::crossTable:
            reason = selectionReason;
            if (!reason && team) {
                reason = QStringLiteral("Select an individual tournament for its cross table");
            }
            break;
        case SearchCommand::invoices:
            reason = selectionReason;
            if (!reason && selected->demo) {
                reason = DemoReadOnly;
            }
            break;
        case SearchCommand::overview:
        case SearchCommand::players:
        case SearchCommand::pairings:
        case SearchCommand::standings:
        case SearchCommand::reports:
        case SearchCommand::tournamentDetails:
        case SearchCommand::finance:
            reason = selectionReason;
            break;
        // Commands that need no tournament keep an empty reason and can only be disabled by the
        // busy check below.
        default:
            break;
        }

        QString title = searchCommandLabel(command);
        QString keywords = searchCommandKeywords(command);
        // For a team event only the wording changes; the key stays "action:players". The added
        // keywords begin with a blank so that they don't run into the last word already there.
        if (command == SearchCommand::players && team) {
            title = QStringLiteral("Teams and rosters");
            keywords += QStringLiteral(" teams rosters csapat keret");
        }

        // Chosen before the busy check, so a busy phase changes only the disabled reason. With a
        // selection, addPlayer can still show the tournament's name while its reason reads
        // "Working…", and its search text stays the same as before.
        QString subtitle;
        if (reason) {
            subtitle = *reason;
        } else if (selected && isTournamentScopedCommand(command)) {
            subtitle = selected->name;
        } else {
            subtitle = QStringLiteral("Brevanto");
        }
        // Replaces any earlier reason, so a command that lacks a selection also reports "Working…"
        // while busy.
        if (busy && isMutatingCommand(command)) {
            reason = QStringLiteral("Working…");
        }

        SearchEntry entry;
        entry.key = QStringLiteral("action:") + searchCommandName(command);
        entry.kind = SearchKind::action;
        entry.title = title;
        entry.subtitle = subtitle;
        entry.command = command;
        entry.disabledReason = reason;
        entry.foldedTitle = foldSearchText(title);
        // The subtitle is included, so a disabled command can also be found by the words of its
        // reason.
        entry.searchText = foldSearchText(title + u' ' + subtitle + u' ' + keywords);
        index.entries.append(std::move(entry));
    }

    const QString separator = QStringLiteral(" · ");
    for (const core::Tournament& tournament : tournaments) {
        const QString displayName = tournament.displayName();
        SearchEntry entry;
        entry.key = QStringLiteral("tournament:") + tournament.id;
        entry.kind = SearchKind::tournament;
        entry.title = displayName;
        entry.subtitle = joinNonEmpty(
            {tournament.city, tournament.startDate, tournament.demo ? QStringLiteral("Demo") : QString()}, separator);
        entry.foldedTitle = foldSearchText(displayName);
        // Joined with blanks so that the end of one field and the start of the next don't form a
        // word together. City, start date and the demo mark come in through the subtitle.
        entry.searchText = foldSearchText(QStringList{displayName,
                                                      entry.subtitle,
                                                      tournament.federation,
                                                      tournament.arbiter,
                                                      tournament.system,
                                                      core::ratingCategoryName(tournament.ratingCategory)}
                                              .join(u' '));
        entry.tournamentId = tournament.id;
        index.entries.append(std::move(entry));

        for (const core::TournamentPlayer& player : tournament.players) {
            SearchEntry row;
            // Player numbers are needed only to be distinct within a tournament, because the
            // tournament ID is part of the key: player 2 of "t1" becomes "player:t1:2". With a
            // repeated number, find() would return the earlier entry.
            row.key = QStringLiteral("player:%1:%2").arg(tournament.id).arg(player.number);
            row.kind = SearchKind::player;
            row.title = player.name;
            row.subtitle = displayName;
            if (!player.fideId.isEmpty()) {
                row.subtitle += QStringLiteral(" · FIDE ") + player.fideId;
            }
            if (tournament.demo) {
                row.subtitle += QStringLiteral(" · Demo");
            }
            row.foldedTitle = foldSearchText(player.name);
            row.searchText = foldSearchText(QStringList{player.name,
                                                        row.subtitle,
                                                        player.fideId,
                                                        player.federation,
                                                        player.club,
                                                        player.title,
                                                        tournament.city}
                                                .join(u' '));
            // Kept apart from the search text so that an ID can be compared by itself; without a
            // FIDE ID it is folded from an empty string.
            row.foldedId = foldSearchText(player.fideId);
            row.tournamentId = tournament.id;
            row.playerNumber = player.number;
            row.playerFederation = player.federation;
            index.entries.append(std::move(row));
        }
    }
    return index;
}

} // namespace bv::shell::search
