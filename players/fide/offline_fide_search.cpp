/*
 * Answers a player search from the downloaded list, without asking the service. The search text is
 * checked and folded first, and its form then decides the path: up to eleven digits look up one
 * player by number, a single other character gives no result, and the rest becomes a word search
 * in the storage. Input errors arrive through the returned future, like the failures of the
 * storage, so a caller has one place to handle them.
 */
#include "players/fide/offline_fide_search.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "players/fide/fide_name_folding.h"
#include "players/fide/offline_fide_storage.h"
#include "store/task.h"

#include <QRegularExpression>

#include <algorithm>

namespace bv::players::fide {

using core::Json;
using core::PlayerLibrarySort;

namespace {

// Both limits are inclusive; the length is that of the text as typed, before folding.
constexpr int MaximumOffset = 10000;
constexpr int MaximumQueryLength = 100;

// The direction is part of the key: each column has one key for ascending and one for descending
// order.
OfflineSortKey sortKeyOf(PlayerLibrarySort sort, bool descending)
{
    switch (sort) {
    case PlayerLibrarySort::name:
        return descending ? OfflineSortKey::d : OfflineSortKey::n;
    case PlayerLibrarySort::standard:
        return descending ? OfflineSortKey::sd : OfflineSortKey::s;
    case PlayerLibrarySort::rapid:
        return descending ? OfflineSortKey::rd : OfflineSortKey::r;
    case PlayerLibrarySort::blitz:
        return descending ? OfflineSortKey::bd : OfflineSortKey::b;
    case PlayerLibrarySort::federation:
        return descending ? OfflineSortKey::fd : OfflineSortKey::f;
    }
    // Reached only for a value outside the enumeration; it then sorts by name, ascending.
    return OfflineSortKey::n;
}

// The strings are taken by value because the coroutine goes on after its caller has returned. The
// storage is only referenced and must outlive the task.
store::Task<QList<Json>> idLookup(OfflineFideStorage& storage, QString generation, QString fideId, QString federation)
{
    QFuture<std::optional<Json>> reading = storage.readPlayer(std::move(generation), std::move(fideId));
    const std::optional<Json> player = co_await reading;
    if (!player) {
        co_return QList<Json>();
    }
    // The number alone does not decide: with a federation given, a player of another one, or with
    // none recorded, is no match.
    if (!federation.isEmpty() && (!player->contains("federation") || (*player)["federation"] != core::toStdString(federation))) {
        co_return QList<Json>();
    }
    co_return QList<Json>{*player};
}

} // namespace

QString playerLibrarySortName(PlayerLibrarySort sort)
{
    switch (sort) {
    case PlayerLibrarySort::name:
        return QStringLiteral("name");
    case PlayerLibrarySort::standard:
        return QStringLiteral("standard");
    case PlayerLibrarySort::rapid:
        return QStringLiteral("rapid");
    case PlayerLibrarySort::blitz:
        return QStringLiteral("blitz");
    case PlayerLibrarySort::federation:
        return QStringLiteral("federation");
    }
    return QStringLiteral("name");
}

// Throws FormatError for input outside the limits and otherwise touches no storage, so it can be
// used without a downloaded list.
OfflineSearchPlan planOfflineSearch(const QString& query, const QString& federation, int offset)
{
    // Empty, meaning no filter, or exactly three capital letters; "hun" is refused and not
    // corrected.
    static const QRegularExpression federationPattern(QStringLiteral("^(?:[A-Z]{3})?$"));
    static const QRegularExpression idPattern(QStringLiteral("^[0-9]{1,11}$"));
    if (offset < 0 || offset > MaximumOffset || query.size() > MaximumQueryLength
        || !federationPattern.match(federation).hasMatch()) {
        throw core::FormatError(QStringLiteral("Check the search text, federation or page."));
    }
    const QString folded = foldFideSearchName(query);
    OfflineSearchPlan plan;
    // Comes before the length check below, so a single digit such as "7" is looked up as a number.
    // Twelve digits no longer fit the pattern and are searched as words.
    if (idPattern.match(folded).hasMatch()) {
        plan.kind = OfflineSearchPlan::Kind::fideId;
        plan.fideId = folded;
        return plan;
    }
    // One character would match too much of the list. Empty text is not caught here: it goes on as
    // a search without words, which lists all players page by page.
    if (folded.size() == 1) {
        plan.kind = OfflineSearchPlan::Kind::empty;
        return plan;
    }
    plan.words = foldedNameWords(folded);
    // The longest word is the most selective one to start from.
    std::stable_sort(plan.words.begin(), plan.words.end(), [](const QString& a, const QString& b) {
        // Words of equal length keep their order: "li", "anna", "nagy" becomes "anna", "nagy",
        // "li".
        return a.size() > b.size();
    });
    return plan;
}

QFuture<QList<Json>> searchOfflineFideList(OfflineFideStorage& storage,
                                           const QString& generation,
                                           const QString& query,
                                           bool descending,
                                           const QString& federation,
                                           int offset,
                                           PlayerLibrarySort sort)
{
    OfflineSearchPlan plan;
    try {
        plan = planOfflineSearch(query, federation, offset);
    } catch (const core::Error& error) {
        // Turned into a failed future, so that nothing is thrown at the caller.
        return store::failedFuture<QList<Json>>(core::FormatError(error.message()));
    }
    switch (plan.kind) {
    case OfflineSearchPlan::Kind::empty:
        return QtFuture::makeReadyFuture(QList<Json>());
    case OfflineSearchPlan::Kind::fideId:
        // A number matches at most one player, who is on the first page, so every later page is
        // empty.
        if (offset != 0) {
            return QtFuture::makeReadyFuture(QList<Json>());
        }
        return idLookup(storage, generation, plan.fideId, federation);
    case OfflineSearchPlan::Kind::words:
        break;
    }
    OfflineSearchQuery local;
    local.words = plan.words;
    local.sortKey = sortKeyOf(sort, descending);
    local.federation = federation;
    local.offset = offset;
    // With the largest offset of 10000 a search reaches no further than the 10051st match.
    local.limit = 51;
    return storage.search(generation, std::move(local));
}

} // namespace bv::players::fide
