#include "players/fide/offline_list_queries.h"

#include "players/fide/offline_fide_storage.h"
#include "players/fide/offline_list_postings.h"
#include "players/fide/offline_list_rows.h"
#include "players/fide/offline_list_sqlite.h"
#include "players/fide/offline_list_writing.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bv::players::fide::offline {

using core::Json;

namespace {

// The record of the row with that key, or none.
std::optional<Json> recordOfKey(Statement& read, qint64 key)
{
    read.bind(1, key);
    std::optional<Json> player;
    if (read.step()) {
        player = unpackRecord(key, read.text(0), read.text(1), {read.integer(2), read.integer(3), read.integer(4)});
    }
    read.reset();
    return player;
}

constexpr char ReadRecordSql[] = "SELECT p, f, s, r, b FROM players WHERE k = ?1";

QList<Json> recordsOf(sqlite3* db, const std::vector<qint64>& keys)
{
    Statement read(db, ReadRecordSql);
    QList<Json> players;
    for (const qint64 key : keys) {
        if (std::optional<Json> player = recordOfKey(read, key)) {
            players.append(std::move(*player));
        }
    }
    return players;
}

// The order of a sort key: its column, and whether it runs backwards. Every order breaks ties by
// the row key ascending; a backward order puts unrated players last like the forward one.
struct SortOrder
{
    const char* column;
    bool descending;
    bool rating;
};

SortOrder sortOrderOf(OfflineSortKey key)
{
    switch (key) {
    case OfflineSortKey::n:
        return {"n", false, false};
    case OfflineSortKey::d:
        return {"n", true, false};
    case OfflineSortKey::f:
        return {"f", false, false};
    case OfflineSortKey::fd:
        return {"f", true, false};
    case OfflineSortKey::s:
        return {"s", false, true};
    case OfflineSortKey::r:
        return {"r", false, true};
    case OfflineSortKey::b:
        return {"b", false, true};
    case OfflineSortKey::sd:
        return {"s", true, true};
    case OfflineSortKey::rd:
        return {"r", true, true};
    case OfflineSortKey::bd:
        return {"b", true, true};
    }
    return {"n", false, false};
}

// Collects the keys of the matching rows in the order of the sort key, from the offset, at most
// limit of them. A page fills once the matches before it and on it have been read.
class PageCollector
{
public:
    PageCollector(int offset, int limit)
        : m_skip(offset)
        , m_limit(static_cast<std::size_t>(limit))
    {
    }
    bool full() const { return m_keys.size() >= m_limit; }
    void add(qint64 key)
    {
        if (m_skip > 0) {
            --m_skip;
        } else if (!full()) {
            m_keys.push_back(key);
        }
    }
    const std::vector<qint64>& keys() const { return m_keys; }

private:
    int m_skip;
    std::size_t m_limit;
    std::vector<qint64> m_keys;
};

// Walks the index of the order's column and hands the rows that match to the collector until the
// page is full; the walk reads the key, the column and the extra column (when given) of each row.
// A backward order walks the index backwards, one run of equal values at a time, each run handed
// on in ascending key order; for ratings it walks the values above the unrated key and below it
// backwards, then the unrated players forwards.
template <typename Match>
void walkOrder(sqlite3* db, const SortOrder& order, const char* extra, Match matches, PageCollector& page)
{
    const QByteArray column(order.column);
    const QByteArray from = "SELECT k, " + column + (extra ? ", " + QByteArray(extra) : QByteArray())
                            + " FROM players INDEXED BY by_" + column;
    struct Segment
    {
        QByteArray where;
        bool backwards;
    };
    std::vector<Segment> segments;
    const QByteArray unrated = QByteArray::number(UnratedKey);
    if (!order.descending) {
        segments.push_back({QByteArray(), false});
    } else if (!order.rating) {
        segments.push_back({QByteArray(), true});
    } else {
        segments.push_back({" WHERE " + column + " > " + unrated, true});
        segments.push_back({" WHERE " + column + " < " + unrated, true});
        segments.push_back({" WHERE " + column + " = " + unrated, false});
    }
    for (const Segment& segment : segments) {
        if (page.full()) {
            return;
        }
        const QByteArray direction = segment.backwards ? " DESC" : "";
        Statement walk(db, from + segment.where + " ORDER BY " + column + direction + ", k" + direction);
        // A backward walk reads a run of equal values before it hands the run on.
        std::vector<qint64> run;
        std::string runText;
        qint64 runValue = 0;
        bool first = true;
        while (walk.step()) {
            const qint64 key = walk.integer(0);
            if (!segment.backwards) {
                if (matches(walk)) {
                    page.add(key);
                    if (page.full()) {
                        return;
                    }
                }
                continue;
            }
            const bool same =
                !first
                && (order.rating ? walk.integer(1) == runValue : columnText(walk, 1) == std::string_view(runText));
            if (!same) {
                for (auto it = run.rbegin(); it != run.rend(); ++it) {
                    page.add(*it);
                }
                run.clear();
                if (page.full()) {
                    return;
                }
                if (order.rating) {
                    runValue = walk.integer(1);
                } else {
                    runText = std::string(columnText(walk, 1));
                }
            }
            first = false;
            if (matches(walk)) {
                run.push_back(key);
            }
        }
        for (auto it = run.rbegin(); it != run.rend(); ++it) {
            page.add(*it);
        }
    }
}

// One candidate row of a collected search, with the column of its order.
struct Candidate
{
    qint64 key;
    std::string text;
    qint64 value;
};

bool ratingBefore(const SortOrder& order, qint64 a, qint64 b)
{
    if (!order.descending) {
        return a < b;
    }
    const bool unratedA = a == UnratedKey;
    const bool unratedB = b == UnratedKey;
    return unratedA != unratedB ? unratedB : a > b;
}

// Sorts the candidates into the order and hands them to the collector.
void collectOrdered(std::vector<Candidate>& candidates, const SortOrder& order, PageCollector& page)
{
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (order.rating ? a.value != b.value : a.text != b.text) {
            if (order.rating) {
                return ratingBefore(order, a.value, b.value);
            }
            return order.descending ? a.text > b.text : a.text < b.text;
        }
        return a.key < b.key;
    });
    for (const Candidate& candidate : candidates) {
        page.add(candidate.key);
        if (page.full()) {
            return;
        }
    }
}

bool keyBefore(const Posting& a, const Posting& b)
{
    return a.key < b.key;
}

// The rows that hold a word beginning with the prefix; when distinct, by ascending key and each
// once (else a row that holds two such words is there twice, and the lists follow each other).
std::vector<Posting> postingsWithPrefix(sqlite3* db, const std::string& prefix, bool distinct = true)
{
    Statement read(db, "SELECT ks FROM terms WHERE w >= ?1 AND w < ?2");
    read.bind(1, prefix);
    read.bind(2, prefixEnd(prefix));
    std::vector<Posting> postings;
    std::size_t lists = 0;
    while (read.step()) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(read.handle(), 0));
        decodePostings(data, static_cast<std::size_t>(sqlite3_column_bytes(read.handle(), 0)), postings);
        ++lists;
    }
    if (distinct && lists > 1) {
        std::sort(postings.begin(), postings.end(), keyBefore);
        postings.erase(std::unique(postings.begin(),
                                   postings.end(),
                                   [](const Posting& a, const Posting& b) { return a.key == b.key; }),
                       postings.end());
    }
    return postings;
}

std::optional<quint32> federationRank(sqlite3* db, const std::string& federation)
{
    Statement read(db, "SELECT rank FROM federations WHERE f = ?1");
    read.bind(1, federation);
    if (!read.step()) {
        return std::nullopt;
    }
    return static_cast<quint32>(read.integer(0));
}

} // namespace

std::optional<Json> readPlayerRow(sqlite3* db, const QString& fideId)
{
    const std::string id = core::toStdString(fideId);
    if (const std::optional<qint64> key = fideIdKey(id)) {
        Statement read(db, ReadRecordSql);
        return recordOfKey(read, *key);
    }
    Statement read(db, "SELECT p FROM players WHERE k < 0");
    while (read.step()) {
        Json stored = parseStored(read.text(0));
        if (stored.is_object() && stored.contains("fideId") && stored["fideId"] == id) {
            return stored;
        }
    }
    return std::nullopt;
}

// A search by words takes its rows from the word lists: those of the first (longest) word, less
// those of another federation or without one of the other words. The name and federation orders
// sort them by the ranks that the lists carry. A rating order looks up the rating of each of few
// rows; of many, it walks the rating's index and stops once the page is full, which takes about
// (offset + limit) * rows / matches index entries.
// A search without words walks the index of its order, testing the federation when one is given;
// a federation with few players (the same trade) has its rows collected from the federation's
// index and sorted.
QList<Json> searchRows(sqlite3* db, const OfflineSearchQuery& query)
{
    const SortOrder order = sortOrderOf(query.sortKey);
    const qint64 rows = std::max<qint64>(1, rowCount(db));
    const double reach = static_cast<double>(query.offset + query.limit);
    const std::string federation = core::toStdString(query.federation);
    PageCollector page(query.offset, query.limit);
    const auto plan = [&](bool collect) {
        return query.plan == OfflineSearchQuery::Plan::automatic ? collect
                                                                 : query.plan == OfflineSearchQuery::Plan::collect;
    };
    const QByteArray column(order.column);

    if (!query.words.isEmpty()) {
        std::vector<Posting> candidates = postingsWithPrefix(db, core::toStdString(query.words.first()), order.rating);
        if (!federation.empty()) {
            const std::optional<quint32> rank = federationRank(db, federation);
            std::erase_if(candidates, [&](const Posting& p) { return !rank || p.federationRank != *rank; });
        }
        for (qsizetype i = 1; i < query.words.size() && !candidates.empty(); ++i) {
            const std::vector<Posting> other = postingsWithPrefix(db, core::toStdString(query.words[i]));
            std::erase_if(candidates, [&](const Posting& p) {
                return !std::binary_search(other.begin(), other.end(), p, keyBefore);
            });
        }
        if (!order.rating) {
            // Only the first offset + limit rows in the order are sorted, after a selection in
            // linear time; a row that holds two words of the prefix is there twice, side by side.
            const bool byName = std::string_view(order.column) == "n";
            const auto before = [&](const Posting& a, const Posting& b) {
                const quint32 rankA = byName ? a.nameRank : a.federationRank;
                const quint32 rankB = byName ? b.nameRank : b.federationRank;
                if (rankA != rankB) {
                    return order.descending ? rankA > rankB : rankA < rankB;
                }
                return a.key < b.key;
            };
            auto wanted = static_cast<std::size_t>(reach);
            std::size_t sorted = 0;
            while (true) {
                sorted = std::min(wanted, candidates.size());
                if (sorted < candidates.size()) {
                    std::nth_element(candidates.begin(),
                                     candidates.begin() + static_cast<std::ptrdiff_t>(sorted),
                                     candidates.end(),
                                     before);
                }
                std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(sorted), before);
                std::size_t distinct = 0;
                for (std::size_t i = 0; i < sorted; ++i) {
                    distinct += i == 0 || candidates[i].key != candidates[i - 1].key ? 1 : 0;
                }
                if (distinct >= static_cast<std::size_t>(reach) || sorted == candidates.size()) {
                    break;
                }
                wanted *= 2;
            }
            for (std::size_t i = 0; i < sorted && !page.full(); ++i) {
                if (i == 0 || candidates[i].key != candidates[i - 1].key) {
                    page.add(candidates[i].key);
                }
            }
        } else if (const auto count = static_cast<double>(candidates.size());
                   plan(count * count * 10 < reach * static_cast<double>(rows))) {
            // The ratings are read in batches of keys, each one statement, so that the database
            // seeks the rows one after another without a round of the interface for each.
            constexpr std::size_t Batch = 500;
            std::vector<Candidate> rated;
            rated.reserve(candidates.size());
            for (std::size_t first = 0; first < candidates.size(); first += Batch) {
                const std::size_t size = std::min(Batch, candidates.size() - first);
                QByteArray sql = "SELECT k, " + column + " FROM players WHERE k IN (?1";
                for (std::size_t i = 1; i < size; ++i) {
                    sql += ",?" + QByteArray::number(static_cast<qulonglong>(i + 1));
                }
                Statement read(db, sql + ")");
                for (std::size_t i = 0; i < size; ++i) {
                    read.bind(static_cast<int>(i + 1), candidates[first + i].key);
                }
                while (read.step()) {
                    rated.push_back({read.integer(0), {}, read.integer(1)});
                }
            }
            collectOrdered(rated, order, page);
        } else {
            const Posting probe;
            walkOrder(
                db,
                order,
                nullptr,
                [&](Statement& walk) {
                    Posting key = probe;
                    key.key = walk.integer(0);
                    return std::binary_search(candidates.begin(), candidates.end(), key, keyBefore);
                },
                page);
        }
        return recordsOf(db, page.keys());
    }

    if (!federation.empty()) {
        // Within one federation its own order is the key order of the federation index.
        if ((query.sortKey == OfflineSortKey::f || query.sortKey == OfflineSortKey::fd)
            && query.plan != OfflineSearchQuery::Plan::walk) {
            Statement select(db, "SELECT k FROM players INDEXED BY by_f WHERE f = ?1 ORDER BY f, k LIMIT ?2 OFFSET ?3");
            select.bind(1, federation);
            select.bind(2, static_cast<qint64>(query.limit));
            select.bind(3, static_cast<qint64>(query.offset));
            std::vector<qint64> keys;
            while (select.step()) {
                keys.push_back(select.integer(0));
            }
            return recordsOf(db, keys);
        }
        const auto walkFrom = static_cast<qint64>(std::sqrt(reach * static_cast<double>(rows))) + 1;
        Statement count(db, "SELECT count(*) FROM (SELECT 1 FROM players INDEXED BY by_f WHERE f = ?1 LIMIT ?2)");
        count.bind(1, federation);
        count.bind(2, walkFrom);
        if (plan(count.step() && count.integer(0) < walkFrom)) {
            Statement select(db, "SELECT k, " + column + " FROM players INDEXED BY by_f WHERE f = ?1");
            select.bind(1, federation);
            std::vector<Candidate> members;
            while (select.step()) {
                Candidate candidate{select.integer(0), {}, 0};
                if (order.rating) {
                    candidate.value = select.integer(1);
                } else {
                    candidate.text = std::string(columnText(select, 1));
                }
                members.push_back(std::move(candidate));
            }
            collectOrdered(members, order, page);
            return recordsOf(db, page.keys());
        }
    }
    walkOrder(
        db,
        order,
        federation.empty() ? nullptr : "f",
        [&](Statement& walk) { return federation.empty() || columnText(walk, 2) == federation; },
        page);
    return recordsOf(db, page.keys());
}

} // namespace bv::players::fide::offline
