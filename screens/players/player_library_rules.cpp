/*
 * Filters, orders and captions saved players for two lists: the player library and the picker that
 * adds saved players elsewhere. The library path folds its texts, matches word by word and sorts
 * by a chosen column through playerLibraryRows. The picker path is simpler: it matches one
 * lower-cased substring and sorts by name. The functions keep no state and return new lists or
 * texts, leaving their inputs unchanged.
 */
#include "screens/players/player_library_rules.h"

#include "core/player_identity.h"
#include "core/tournament.h"
#include "shell/search/search_text.h"

#include <QStringList>

#include <algorithm>

namespace bv::players {
namespace {

using shell::search::foldSearchText;

// Orders by QString's operator<, which goes by character codes and not by locale, so names should
// be folded first where case must not matter.
int compareTexts(const QString& a, const QString& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool matchesPlayerLibrarySearch(const core::DirectoryPlayer& record, const QString& search)
{
    // Folding comes before splitting, and the haystack is folded the same way, so both sides
    // compare alike. Words may match in any field and any order: "100 ann" finds name "anna" with
    // FIDE ID "100".
    const QStringList words = foldSearchText(search).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return true;
    }
    const core::TournamentPlayer& player = record.player();
    const QString haystack = foldSearchText(
        QStringList{player.name, player.fideId, player.club, player.federation}.join(u' '));
    return std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
        return haystack.contains(word);
    });
}

// A strict ordering, as std::sort requires: a record never comes before itself. Only the chosen
// column follows the direction; ties fall back to the folded name and then the id, both ascending.
bool comparePlayerLibraryRecords(const core::DirectoryPlayer& a,
                                 const core::DirectoryPlayer& b,
                                 core::PlayerLibrarySort sort,
                                 bool descending)
{
    const QString nameA = foldSearchText(a.player().name);
    const QString nameB = foldSearchText(b.player().name);
    int order = 0;
    if (const std::optional<core::RatingCategory> category = core::playerLibrarySortCategory(sort)) {
        const qint64 ratingA = a.player().ratingFor(*category);
        const qint64 ratingB = b.player().ratingFor(*category);
        // Decided before the direction is applied. Ratings 0, 1800 and 2100 give 1800, 2100, 0
        // ascending and 2100, 1800, 0 descending. Two unrated records go on to the name.
        if ((ratingA == 0) != (ratingB == 0)) {
            // Unrated players come last in both directions.
            return ratingA != 0;
        }
        order = ratingA < ratingB ? -1 : (ratingA > ratingB ? 1 : 0);
    } else if (sort == core::PlayerLibrarySort::federation) {
        order = compareTexts(a.player().federation, b.player().federation);
    } else {
        order = compareTexts(nameA, nameB);
    }
    if (order != 0) {
        return descending ? order > 0 : order < 0;
    }
    if (const int byName = compareTexts(nameA, nameB)) {
        return byName < 0;
    }
    return a.id() < b.id();
}

QList<core::DirectoryPlayer> playerLibraryRows(const QList<core::DirectoryPlayer>& records,
                                               const QString& search,
                                               core::PlayerLibrarySort sort,
                                               bool descending)
{
    QList<core::DirectoryPlayer> rows;
    for (const core::DirectoryPlayer& record : records) {
        if (matchesPlayerLibrarySearch(record, search)) {
            rows.append(record);
        }
    }
    // std::sort does not keep the order of equal elements; the comparison's final step by id is
    // what makes the result repeatable.
    std::sort(rows.begin(), rows.end(), [&](const core::DirectoryPlayer& a, const core::DirectoryPlayer& b) {
        return comparePlayerLibraryRecords(a, b, sort, descending);
    });
    return rows;
}

// Rating columns start with the highest first, name and federation from the start of the alphabet.
bool defaultDescending(core::PlayerLibrarySort sort)
{
    return core::playerLibrarySortCategory(sort).has_value();
}

int savedPlayerTournamentCount(const core::DirectoryPlayer& record, const QList<core::Tournament>& tournaments)
{
    int count = 0;
    for (const core::Tournament& tournament : tournaments) {
        if (tournament.demo) {
            continue;
        }
        // Counts tournaments, not entries: any_of stops at the first match, so a tournament
        // holding the same identity twice still adds one.
        const bool holds = std::any_of(tournament.players.cbegin(), tournament.players.cend(),
                                       [&](const core::TournamentPlayer& entrant) {
                                           return core::isSamePlayerIdentity(entrant, record.player());
                                       });
        count += holds ? 1 : 0;
    }
    return count;
}

// Empty fields are left out before joining, so no separator stands alone: a player without a club
// reads "HUN · FIDE 100 · 3 tournaments". The count is always added, so the text is never empty.
QString playerLibrarySubtitle(const core::DirectoryPlayer& record, int tournamentCount)
{
    const core::TournamentPlayer& player = record.player();
    QStringList parts;
    if (!player.federation.isEmpty()) {
        parts.append(player.federation);
    }
    if (!player.club.isEmpty()) {
        parts.append(player.club);
    }
    if (!player.fideId.isEmpty()) {
        parts.append(QStringLiteral("FIDE ") + player.fideId);
    }
    parts.append(QStringLiteral("%1 tournaments").arg(tournamentCount));
    return parts.join(QStringLiteral(" · "));
}

QString playerCountText(int count)
{
    // Zero takes the plural, "0 players".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("player") : QStringLiteral("players"));
}

QList<core::DirectoryPlayer> savedPlayerPickerRows(const QList<core::DirectoryPlayer>& records,
                                                   const QSet<QString>& leftOut,
                                                   const QString& query)
{
    // The query stays one piece, spaces included, unlike the library search: "anna 100" can match
    // across name and FIDE ID, "100 anna" cannot. An empty query keeps all records that are not
    // left out.
    const QString needle = query.toLower();
    QList<core::DirectoryPlayer> rows;
    for (const core::DirectoryPlayer& record : records) {
        if (leftOut.contains(record.id())) {
            continue;
        }
        const core::TournamentPlayer& player = record.player();
        const QString text = (player.name + u' ' + player.fideId + u' ' + player.club).toLower();
        if (text.contains(needle)) {
            rows.append(record);
        }
    }
    // Compares names unfolded, so capitals sort before small letters. Records with equal names
    // keep the order they came in, which is why the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [](const core::DirectoryPlayer& a, const core::DirectoryPlayer& b) {
        return a.player().name < b.player().name;
    });
    return rows;
}

// Empty when the record has neither club nor FIDE ID, since no count is added here.
QString savedPlayerPickerSubtitle(const core::DirectoryPlayer& record)
{
    QStringList parts;
    if (!record.player().club.isEmpty()) {
        parts.append(record.player().club);
    }
    if (!record.player().fideId.isEmpty()) {
        parts.append(QStringLiteral("FIDE ") + record.player().fideId);
    }
    return parts.join(QStringLiteral(" · "));
}

QString savedPlayerPickerActionLabel(int chosen, bool saving)
{
    return saving ? QStringLiteral("Saving…") : QStringLiteral("Add selected (%1)").arg(chosen);
}

} // namespace bv::players
