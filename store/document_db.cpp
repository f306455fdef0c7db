#include "store/document_db.h"

#include "core/errors.h"
#include "store/db_file.h"
#include "store/db_line.h"
#include "store/db_recovery.h"
#include "store/workspace_lock.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <thread>

Q_LOGGING_CATEGORY(lcStore, "bv.store")

namespace bv::store {

using bv::core::StateError;

namespace {

// Test seam: rewrites that are ready wait while this is set.
std::atomic<bool> rewritesHeld{false};

const char DiskFullNotice[] = "The disk is full. Your work is saved, but new changes cannot be saved until some "
                              "space is free.";

} // namespace

DocumentDb::DocumentDb(QString path)
    : m_path(std::move(path))
    , m_file(std::make_unique<DbFile>(m_path))
{
}

// A rewrite of the file written on another thread from the live records' lines as they were when it
// began; the lines stay valid without the records, which the commits meanwhile go on replacing.
struct DocumentDb::Rewrite
{
    struct Entry
    {
        std::string store;
        RecordKey key;
        StoredRecord::LineRef line;
    };
    std::string header;
    std::vector<Entry> entries;
    // Written by the thread: each entry's offset in the new file, and what it prepared.
    std::vector<std::size_t> offsets;
    DbFile::PreparedRewrite prepared;
    std::optional<QString> error;
    std::atomic<bool> done{false};
    std::thread thread;
    // The records that commits changed since it began, each with whether it was live then.
    std::map<std::pair<std::string, RecordKey>, bool> touched;
};

DocumentDb::~DocumentDb()
{
    abandonRewrite();
}

std::unique_ptr<DocumentDb> DocumentDb::open(const QString& path)
{
    std::unique_ptr<DocumentDb> db(new DocumentDb(path));
    db->m_lock = WorkspaceLock::acquire(WorkspaceLock::lockPathOf(path));
    db->load();
    return db;
}

void DocumentDb::load()
{
    m_file->openLocked();
    // The records keep views into this text, so it is read once, in one piece, and shared by them.
    std::string_view content;
    const StoredRecord::Buffer buffer = m_file->read(content);
    DbRecovery recovery(content, m_path);

    auto& lines = recovery.lines();
    for (const std::size_t index : recovery.applied()) {
        DbLine& line = lines[index];
        auto& store = m_stores[line.store];
        if (line.kind == DbLine::Kind::Put) {
            if (line.value) {
                store.insert_or_assign(*line.key, StoredRecord(buffer, line.text, std::move(*line.value)));
            } else {
                store.insert_or_assign(*line.key, StoredRecord(buffer, line.text, line.valueText));
            }
        } else {
            store.erase(*line.key);
        }
        if (line.key->isInt()) {
            auto& last = m_lastIntKey[line.store];
            last = std::max(last, line.key->toInt());
        }
    }

    m_lineCount = recovery.lineCount();
    m_liveCount = 0;
    m_liveBytes = 0;
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        if (it->second.empty()) {
            it = m_stores.erase(it);
        } else {
            m_liveCount += it->second.size();
            for (const auto& [key, record] : it->second) {
                m_liveBytes += record.lineSize() + 1;
            }
            ++it;
        }
    }
    m_fileBytes = content.size();

    const bool sawHeader = recovery.sawHeader();
    if (sawHeader) {
        m_header = std::move(recovery.header());
    }
    const bool versionChanged = sawHeader && m_header.value("version", Json()) != Json(1);
    if (!sawHeader || versionChanged) {
        Json header = Json::object();
        header["version"] = 1;
        header[FormatKey] = 1;
        m_header = header;
    }
    m_headerBytes = m_header.dump().size() + 1;
    if (recovery.needsRewrite() || content.empty() || !sawHeader) {
        try {
            if (recovery.isDamaged()) {
                m_file->keepDamagedCopy(content);
            }
            compact();
            return;
        } catch (const bv::core::LoadError&) {
            // On a full disk a commit that a crash cut short at the end is cut off in place, which
            // takes no room; any other repair needs the rewrite, and the opening fails with its
            // sentence.
            const auto length = recovery.lengthWithoutCutTail();
            if (!m_file->ranOutOfSpace() || !length || !sawHeader) {
                throw;
            }
            m_file->truncate(*length);
            m_notice = QString::fromUtf8(DiskFullNotice);
        }
    }
    m_file->openForAppend();
    if (versionChanged) {
        const std::string header = m_header.dump() + '\n';
        m_file->append(header);
        ++m_lineCount;
        m_fileBytes += header.size();
    }
    compactIfNeeded();
}

void DocumentDb::visitAfter(const std::string& store, qint64 after, const RecordVisitor& reader) const
{
    std::lock_guard lock(m_mutex);
    if (const auto* map = storeMap(store)) {
        for (auto it = map->upper_bound(RecordKey(after)); it != map->end() && it->first.isInt(); ++it) {
            reader(it->first.toInt(), it->second);
        }
    }
}

void DocumentDb::keepOnDisk(const std::string& store)
{
    std::lock_guard lock(m_mutex);
    m_onDiskStores.insert(store);
}

bool DocumentDb::keptOnDisk(const std::string& store, std::size_t lineLength) const
{
    // Below this a line costs less to hold than to read back.
    constexpr std::size_t LargeLine = 64 * 1024;
    return lineLength >= LargeLine && m_file->lineSource() && m_onDiskStores.contains(store);
}

const DocumentDb::StoreMap* DocumentDb::storeMap(const std::string& store) const
{
    const auto it = m_stores.find(store);
    return it == m_stores.end() ? nullptr : &it->second;
}

std::vector<Record> DocumentDb::findLocked(const std::string& store,
                                           const Finder& finder,
                                           const Transaction::PendingStore* overlay) const
{
    struct Hit
    {
        const RecordKey* key;
        const Json* value;
        Json* read; // the value of a record kept on disk, read for this listing only
    };
    std::vector<Hit> hits;
    std::deque<Json> readFromDisk;
    const StoreMap* map = storeMap(store);
    auto consider = [&](const RecordKey& key, const Json& value, Json* read = nullptr) {
        if (!finder.filter || finder.filter->matches(value)) {
            hits.push_back({&key, &value, read});
        } else if (read) {
            readFromDisk.pop_back();
        }
    };
    const auto considerCommitted = [&](const RecordKey& key, const StoredRecord& record) {
        if (record.isOnDisk()) {
            Json& read = readFromDisk.emplace_back(record.copyOfValue());
            consider(key, read, &read);
        } else {
            consider(key, record.value());
        }
    };
    auto committed = map ? map->begin() : StoreMap::const_iterator();
    const auto committedEnd = map ? map->end() : StoreMap::const_iterator();
    if (overlay) {
        auto pending = overlay->begin();
        while (committed != committedEnd || pending != overlay->end()) {
            if (pending == overlay->end() || (committed != committedEnd && committed->first < pending->first)) {
                considerCommitted(committed->first, committed->second);
                ++committed;
                continue;
            }
            if (committed != committedEnd && committed->first == pending->first) {
                ++committed;
            }
            if (pending->second) {
                consider(pending->first, pending->second->json());
            }
            ++pending;
        }
    } else {
        for (; committed != committedEnd; ++committed) {
            considerCommitted(committed->first, committed->second);
        }
    }
    if (finder.descending) {
        std::reverse(hits.begin(), hits.end());
    }
    if (finder.limit && hits.size() > *finder.limit) {
        hits.resize(*finder.limit);
    }
    std::vector<Record> records;
    records.reserve(hits.size());
    for (const Hit& hit : hits) {
        records.push_back({*hit.key, hit.read ? std::move(*hit.read) : *hit.value});
    }
    return records;
}

std::optional<Json> DocumentDb::get(const std::string& store, const RecordKey& key) const
{
    std::lock_guard lock(m_mutex);
    if (const auto* map = storeMap(store)) {
        if (const auto it = map->find(key); it != map->end()) {
            return it->second.copyOfValue();
        }
    }
    return std::nullopt;
}

std::vector<Record> DocumentDb::find(const std::string& store, const Finder& finder) const
{
    std::lock_guard lock(m_mutex);
    return findLocked(store, finder, nullptr);
}

std::size_t DocumentDb::count(const std::string& store, const std::optional<Filter>& filter) const
{
    std::lock_guard lock(m_mutex);
    if (!filter) {
        const auto* map = storeMap(store);
        return map ? map->size() : 0;
    }
    return findLocked(store, Finder{filter, false, std::nullopt}, nullptr).size();
}

void DocumentDb::read(const std::string& store, const std::function<void(const RecordRefs&)>& reader) const
{
    std::lock_guard lock(m_mutex);
    RecordRefs refs;
    if (const auto* map = storeMap(store)) {
        refs.reserve(map->size());
        for (const auto& [key, value] : *map) {
            refs.emplace_back(&key, &value);
        }
    }
    reader(refs);
}

void DocumentDb::beginTransaction()
{
    if (m_inTransaction) {
        throw StateError(QStringLiteral("A database transaction is already running."));
    }
    m_inTransaction = true;
}

void DocumentDb::endTransaction()
{
    m_inTransaction = false;
}

void DocumentDb::commit(Transaction& t)
{
    struct Line
    {
        const Transaction::Change* change;
        Transaction::Pending* value; // none: a deletion line
    };
    std::vector<Line> changed;
    for (const auto& change : t.m_order) {
        auto& final = t.m_pending[change.store][change.key];
        if (!final) {
            const auto* map = storeMap(change.store);
            if (!map || !map->contains(change.key)) {
                continue; // deleting what was never committed changes nothing
            }
        }
        changed.push_back({&change, final ? &*final : nullptr});
    }
    if (changed.empty()) {
        return;
    }
    // The committed records keep views into the appended bytes. The lines of values given as values,
    // the frames of values given as text (a line's head before the text, its tail after it) and the
    // markers share one buffer; a value's text stays in its own buffer, which other records may share,
    // so that the megabytes of a large document are neither copied nor moved on their way to the file.
    // A line's place in the shared buffer, without its line feed: [start, end). For a value given as
    // text the buffer holds the line's frame, its head [start, split) and its tail [split, end), and
    // the text goes between them.
    struct Place
    {
        std::size_t start = 0;
        std::size_t split = 0;
        std::size_t end = 0;
        const SharedText* text = nullptr;
    };
    const bool framed = changed.size() > 1;
    auto shared = std::make_shared<std::string>();
    std::string& bytes = *shared;
    std::vector<Place> places(changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const Line& line = changed[i];
        Place& place = places[i];
        place.start = bytes.size();
        if (line.value && line.value->text) {
            place.text = &*line.value->text;
            place.split = DbLine::appendRecordText(bytes, line.change->store, line.change->key, std::string_view());
        } else {
            DbLine::appendRecord(
                bytes, line.change->store, line.change->key, line.value ? &*line.value->value : nullptr);
        }
        place.end = bytes.size();
        bytes += '\n';
    }
    const std::size_t linesEnd = bytes.size();
    // Each line as the pieces that are written in order, its line feed included; a line of a value
    // given as a value is one piece.
    const auto piecesOf = [&](const Place& place) {
        const std::string_view all(bytes);
        if (!place.text) {
            return std::array<std::string_view, 3>{all.substr(place.start, place.end + 1 - place.start), {}, {}};
        }
        return std::array<std::string_view, 3>{all.substr(place.start, place.split - place.start),
                                               place.text->text,
                                               all.substr(place.split, place.end + 1 - place.split)};
    };
    if (framed) {
        std::uint32_t crc = 0;
        std::size_t size = 0;
        for (const Place& place : places) {
            for (const std::string_view piece : piecesOf(place)) {
                crc = DbLine::crc32(piece, crc);
                size += piece.size();
            }
        }
        bytes += DbLine::openingMarker(changed.size(), size, crc);
        bytes += DbLine::closingMarker(changed.size(), crc);
    }
    // Views are taken once the shared buffer is complete.
    std::vector<std::string_view> parts;
    parts.reserve(3 * changed.size() + 2);
    const std::string_view markers = std::string_view(bytes).substr(linesEnd);
    const std::size_t openingSize = framed ? markers.find('\n') + 1 : 0;
    if (framed) {
        parts.push_back(markers.substr(0, openingSize));
    }
    for (const Place& place : places) {
        for (const std::string_view piece : piecesOf(place)) {
            if (!piece.empty()) {
                parts.push_back(piece);
            }
        }
    }
    if (framed) {
        parts.push_back(markers.substr(openingSize));
    }
    std::optional<std::size_t> base;
    if (m_rewrite && m_rewrite->done.load(std::memory_order_acquire) && !rewritesHeld.load()) {
        // The rewrite written meanwhile takes the file's place with this commit.
        if (m_rewrite->thread.joinable()) {
            m_rewrite->thread.join();
        }
        std::unique_ptr<Rewrite> rewrite = std::move(m_rewrite);
        bool outOfSpace = rewrite->prepared.outOfSpace;
        if (!rewrite->error) {
            std::set<std::pair<std::string, RecordKey>> inCommit;
            for (const Line& line : changed) {
                inCommit.emplace(line.change->store, line.change->key);
            }
            try {
                base = finishRewrite(*rewrite, inCommit, parts);
            } catch (const bv::core::LoadError& error) {
                rewrite->error = error.message();
                outOfSpace = m_file->ranOutOfSpace();
            }
        }
        if (rewrite->error) {
            // The commit goes to the file as it is; the rewrite is tried again later.
            m_file->discardRewrite(rewrite->prepared);
            qCWarning(lcStore) << "Compaction failed:" << *rewrite->error;
            if (outOfSpace) {
                postponeRewriteForRoom();
            }
        }
    }
    if (!base) {
        base = m_file->append(parts);
        if (m_rewrite) {
            for (const Line& line : changed) {
                const auto* map = storeMap(line.change->store);
                m_rewrite->touched.try_emplace(std::make_pair(line.change->store, line.change->key),
                                               map && map->contains(line.change->key));
            }
        }
    }

    m_lineCount += changed.size() + (framed ? 2 : 0);
    for (const std::string_view part : parts) {
        m_fileBytes += part.size();
    }
    struct Written
    {
        const Place* place;
        std::optional<std::size_t> offset; // of the line in the file
    };
    std::map<std::pair<std::string, RecordKey>, Written> written;
    std::optional<std::size_t> offset = base ? std::optional<std::size_t>(*base + openingSize) : std::nullopt;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (changed[i].value) {
            written.emplace(std::make_pair(changed[i].change->store, changed[i].change->key),
                            Written{&places[i], offset});
        }
        if (offset) {
            for (const std::string_view piece : piecesOf(places[i])) {
                *offset += piece.size();
            }
        }
    }
    const std::string_view text(bytes);
    for (auto& [storeName, changes] : t.m_pending) {
        auto& store = m_stores[storeName];
        for (auto& [key, value] : changes) {
            if (value) {
                const Written& line = written.at({storeName, key});
                const Place& place = *line.place;
                // Named apart from the bindings of the loop: clang before 16 cannot capture a
                // structured binding in a lambda, and the fuzz build compiles with it.
                const std::string& committedStore = storeName;
                auto& pending = *value;
                const auto committed = [&] {
                    if (!place.text) {
                        return StoredRecord(
                            shared, text.substr(place.start, place.end - place.start), std::move(*pending.value));
                    }
                    const std::string_view head = text.substr(place.start, place.split - place.start);
                    const std::string_view tail = text.substr(place.split, place.end - place.split);
                    const std::size_t length = head.size() + place.text->text.size() + tail.size();
                    // A value given as text stays text, read when first asked for; a large one that is
                    // rarely read is read from the file then.
                    if (line.offset && !pending.decoded && keptOnDisk(committedStore, length)) {
                        return StoredRecord::onDisk(
                            m_file->lineSource(), *line.offset, length, head.size(), place.text->text.size());
                    }
                    return StoredRecord(shared, head, *place.text, tail, std::move(pending.decoded));
                };
                StoredRecord record = committed();
                const std::size_t lineBytes = record.lineSize() + 1;
                if (const auto old = store.find(key); old != store.end()) {
                    m_liveBytes -= old->second.lineSize() + 1;
                    old->second = std::move(record);
                } else {
                    store.emplace(key, std::move(record));
                    ++m_liveCount;
                }
                m_liveBytes += lineBytes;
            } else if (const auto old = store.find(key); old != store.end()) {
                m_liveBytes -= old->second.lineSize() + 1;
                store.erase(old);
                --m_liveCount;
            }
        }
        if (store.empty()) {
            m_stores.erase(storeName);
        }
    }
    m_file->releaseReplaced();
    try {
        compactIfNeeded();
    } catch (const bv::core::Error& error) {
        // The commit itself is durable; the next commit or opening tries the rewrite again.
        qCWarning(lcStore) << "Compaction failed:" << error.message();
    }
}

void DocumentDb::compactIfNeeded()
{
    // Besides more than a fifth of the lines, obsolete lines that hold several times the bytes of the
    // live ones: a few large records edited often (a tournament and its pending upload) among many
    // small ones would otherwise grow the file by gigabytes before their lines count for a fifth. Each
    // rewrite writes the whole workspace, so it comes only once the file is that many times larger.
    constexpr std::size_t MinimumObsoleteBytes = std::size_t{1} << 20;
    constexpr std::size_t ObsoleteBytesPerLiveByte = 8;
    const std::size_t obsolete = obsoleteLineCount();
    const std::size_t obsoleteBytes = obsoleteByteCount();
    const bool manyLines = obsolete > 5 && obsolete * 5 > m_lineCount;
    const bool manyBytes =
        obsoleteBytes > MinimumObsoleteBytes && obsoleteBytes > ObsoleteBytesPerLiveByte * (m_liveBytes + m_headerBytes);
    if ((!manyLines && !manyBytes) || m_lineCount < m_compactRetryAt || m_rewrite) {
        return;
    }
    // Writing a file of this size holds a commit for longer than a frame or two: it is written on
    // another thread, and the next commit after that takes it.
    constexpr std::size_t RewriteBesideBytes = std::size_t{4} << 20;
    if (m_liveBytes + m_headerBytes >= RewriteBesideBytes) {
        startRewrite();
        return;
    }
    try {
        compact();
    } catch (const bv::core::LoadError&) {
        if (!m_file->ranOutOfSpace()) {
            throw;
        }
        qCWarning(lcStore) << "The disk is full: the database is not rewritten for now.";
        postponeRewriteForRoom();
    }
}

void DocumentDb::postponeRewriteForRoom()
{
    // The file as it is stays in use; not retried at every commit, since each try writes the whole
    // workspace.
    m_notice = QString::fromUtf8(DiskFullNotice);
    m_compactRetryAt = m_lineCount + m_lineCount / 5 + 1;
}

void DocumentDb::holdRewritesForTesting(bool hold)
{
    rewritesHeld.store(hold);
}

bool DocumentDb::rewriteUnderWay() const
{
    std::lock_guard lock(m_mutex);
    return m_rewrite != nullptr;
}

void DocumentDb::awaitRewrite()
{
    std::lock_guard lock(m_mutex);
    if (m_rewrite && m_rewrite->thread.joinable()) {
        m_rewrite->thread.join();
    }
}

void DocumentDb::startRewrite()
{
    auto rewrite = std::make_unique<Rewrite>();
    rewrite->header = m_header.dump() + '\n';
    rewrite->entries.reserve(m_liveCount);
    for (const auto& [storeName, records] : m_stores) {
        for (const auto& [key, record] : records) {
            rewrite->entries.push_back({storeName, key, record.lineRef()});
        }
    }
    Rewrite* r = rewrite.get();
    DbFile* file = m_file.get();
    rewrite->thread = std::thread([r, file] {
        try {
            file->prepareRewrite(r->prepared, [r](const DbFile::Sink& sink) {
                // Small lines go out gathered, large ones as they lie.
                constexpr std::size_t Gathered = std::size_t{1} << 20;
                std::string chunk;
                chunk.reserve(Gathered + 4096);
                std::size_t flushed = 0;
                const auto flush = [&] {
                    if (!chunk.empty()) {
                        sink(chunk);
                        flushed += chunk.size();
                        chunk.clear();
                    }
                };
                chunk += r->header;
                r->offsets.reserve(r->entries.size());
                for (const Rewrite::Entry& entry : r->entries) {
                    r->offsets.push_back(flushed + chunk.size());
                    if (entry.line.size() >= Gathered) {
                        flush();
                        entry.line.writeTo([&](std::string_view piece) {
                            sink(piece);
                            flushed += piece.size();
                        });
                        chunk += '\n';
                    } else {
                        entry.line.writeTo([&](std::string_view piece) { chunk += piece; });
                        chunk += '\n';
                        if (chunk.size() >= Gathered) {
                            flush();
                        }
                    }
                }
                flush();
            });
        } catch (const bv::core::Error& error) {
            r->error = error.message();
        } catch (const std::exception& error) {
            r->error = QString::fromLocal8Bit(error.what());
        }
        r->done.store(true, std::memory_order_release);
    });
    m_rewrite = std::move(rewrite);
}

void DocumentDb::abandonRewrite()
{
    if (!m_rewrite) {
        return;
    }
    if (m_rewrite->thread.joinable()) {
        m_rewrite->thread.join();
    }
    m_file->discardRewrite(m_rewrite->prepared);
    m_rewrite.reset();
}

std::size_t DocumentDb::finishRewrite(Rewrite& rewrite,
                                      const std::set<std::pair<std::string, RecordKey>>& inCommit,
                                      const std::vector<std::string_view>& parts)
{
    // The records changed since the rewrite began, as they are now, unless the commit writes them.
    std::string changed;
    std::size_t changedLines = 0;
    std::map<std::pair<std::string, RecordKey>, std::size_t> changedAt;
    for (const auto& [storeKey, wasLive] : rewrite.touched) {
        if (inCommit.contains(storeKey)) {
            continue;
        }
        const StoreMap* map = storeMap(storeKey.first);
        const auto it = map ? map->find(storeKey.second) : StoreMap::const_iterator();
        if (map && it != map->end()) {
            changedAt.emplace(storeKey, rewrite.prepared.size + changed.size());
            it->second.appendLineTo(changed);
        } else if (wasLive) {
            DbLine::appendRecord(changed, storeKey.first, storeKey.second, nullptr);
        } else {
            continue;
        }
        changed += '\n';
        ++changedLines;
    }
    std::vector<std::string_view> tail;
    tail.reserve(parts.size() + 1);
    if (!changed.empty()) {
        tail.push_back(changed);
    }
    tail.insert(tail.end(), parts.begin(), parts.end());
    const std::size_t base = m_file->adoptRewrite(rewrite.prepared, tail);

    // The records of the new file that its lines hold as they are.
    const auto moveToNewFile = [&](const std::string& storeName, const RecordKey& key, std::size_t offset) {
        const auto storeIt = m_stores.find(storeName);
        if (storeIt == m_stores.end()) {
            return;
        }
        const auto it = storeIt->second.find(key);
        if (it == storeIt->second.end()) {
            return;
        }
        readFromNewFile(storeName, it->second, offset);
    };
    for (std::size_t i = 0; i < rewrite.entries.size(); ++i) {
        const Rewrite::Entry& entry = rewrite.entries[i];
        const auto storeKey = std::make_pair(entry.store, entry.key);
        if (!rewrite.touched.contains(storeKey) && !inCommit.contains(storeKey)) {
            moveToNewFile(entry.store, entry.key, rewrite.offsets[i]);
        }
    }
    for (const auto& [storeKey, offset] : changedAt) {
        moveToNewFile(storeKey.first, storeKey.second, offset);
    }
    m_lineCount = 1 + rewrite.entries.size() + changedLines;
    m_fileBytes = base + changed.size();
    m_compactRetryAt = 0;
    m_notice.reset();
    return base + changed.size();
}

void DocumentDb::readFromNewFile(const std::string& store, StoredRecord& record, std::size_t offset)
{
    const std::size_t length = record.lineSize();
    const auto place = record.valuePlace();
    if (place && !record.decoded() && keptOnDisk(store, length)) {
        record = StoredRecord::onDisk(m_file->lineSource(), offset, length, place->first, place->second);
    }
}

void DocumentDb::compact()
{
    std::lock_guard lock(m_mutex);
    abandonRewrite();
    std::string content = m_header.dump() + '\n';
    std::size_t lines = 1;
    content.reserve(content.size() + m_liveBytes);
    // Each live record's line as it was read or last written: a rewrite needs no serialising.
    std::vector<std::size_t> offsets;
    for (const auto& [storeName, records] : m_stores) {
        for (const auto& [key, record] : records) {
            offsets.push_back(content.size());
            record.appendLineTo(content);
            content += '\n';
            ++lines;
        }
    }
    m_file->replace(content);
    std::size_t i = 0;
    for (auto& [storeName, records] : m_stores) {
        for (auto& [key, record] : records) {
            readFromNewFile(storeName, record, offsets[i]);
            ++i;
        }
    }
    m_file->releaseReplaced();
    m_lineCount = lines;
    m_fileBytes = content.size();
    m_compactRetryAt = 0;
    m_notice.reset();
}

} // namespace bv::store
