#include "store/document_db.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#endif

Q_LOGGING_CATEGORY(lcStore, "bv.store")

namespace bv::store {
namespace {

using bv::core::LoadError;
using bv::core::StateError;

// Transactions of several lines are announced by {"txn": n}: the next n lines belong together.
constexpr char MarkerKey[] = "txn";

#ifdef _WIN32
int syncFile(int fd)
{
    return _commit(fd);
}
constexpr int BinaryFlag = O_BINARY;
#else
int syncFile(int fd)
{
    return ::fdatasync(fd);
}
constexpr int BinaryFlag = 0;
#endif

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

[[noreturn]] void failIo(const QString& what, const QString& path)
{
    throw LoadError(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const auto written = ::write(fd, data, static_cast<unsigned>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool isValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length) {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        p += length;
    }
    return true;
}

std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

const Json* fieldAt(const Json& value, const std::vector<std::string>& path)
{
    const Json* current = &value;
    for (const auto& part : path) {
        if (!current->is_object()) {
            return nullptr;
        }
        const auto it = current->find(part);
        if (it == current->end()) {
            return nullptr;
        }
        current = &*it;
    }
    return current;
}

std::optional<RecordKey> keyFromJson(const Json& key)
{
    if (key.is_number_integer()) {
        return RecordKey(key.get<qint64>());
    }
    if (key.is_string()) {
        return RecordKey::fromUtf8(key.get<std::string>());
    }
    return std::nullopt;
}

std::string recordLine(const std::string& store, const RecordKey& key, const Json* value)
{
    std::string line = "{\"key\":";
    line += key.toJson().dump();
    if (value) {
        line += ",\"store\":";
        line += Json(store).dump();
        line += ",\"value\":";
        line += value->dump();
    } else {
        line += ",\"deleted\":true,\"store\":";
        line += Json(store).dump();
    }
    line += "}\n";
    return line;
}

// What one line of the file is.
struct ParsedLine
{
    enum class Kind
    {
        Bad,
        Header,
        Marker,
        Put,
        Delete
    } kind = Kind::Bad;
    Json object;
    std::string store;
    std::optional<RecordKey> key;
    qint64 markerCount = 0;
    std::string_view text;
};

ParsedLine classify(std::string_view text)
{
    ParsedLine line;
    Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return line;
    }
    const auto keyIt = object.find("key");
    if (keyIt == object.end()) {
        if (object.contains("version")) {
            line.kind = ParsedLine::Kind::Header;
        } else if (const auto marker = object.find(MarkerKey); marker != object.end() && marker->is_number_integer()) {
            line.kind = ParsedLine::Kind::Marker;
            line.markerCount = marker->get<qint64>();
        }
        line.object = std::move(object);
        return line;
    }
    const auto storeIt = object.find("store");
    line.key = keyFromJson(*keyIt);
    if (storeIt == object.end() || !storeIt->is_string() || !line.key) {
        return line;
    }
    line.store = storeIt->get<std::string>();
    if (object.contains("value")) {
        line.kind = ParsedLine::Kind::Put;
    } else if (const auto deleted = object.find("deleted"); deleted != object.end() && *deleted == Json(true)) {
        line.kind = ParsedLine::Kind::Delete;
    }
    line.object = std::move(object);
    return line;
}

} // namespace

RecordKey::RecordKey(const QString& text)
    : m_value(text.toStdString())
{
}

RecordKey RecordKey::fromUtf8(std::string text)
{
    RecordKey key;
    key.m_value = std::move(text);
    return key;
}

qint64 RecordKey::toInt() const
{
    return isInt() ? std::get<qint64>(m_value) : 0;
}

QString RecordKey::toText() const
{
    return isInt() ? QString::number(std::get<qint64>(m_value)) : QString::fromStdString(std::get<std::string>(m_value));
}

const std::string& RecordKey::utf8() const
{
    static const std::string empty;
    return isInt() ? empty : std::get<std::string>(m_value);
}

Json RecordKey::toJson() const
{
    return isInt() ? Json(std::get<qint64>(m_value)) : Json(std::get<std::string>(m_value));
}

Filter Filter::equals(std::string path, Json value)
{
    Filter f;
    f.m_kind = Kind::Equals;
    f.m_path = splitPath(path);
    f.m_value = std::move(value);
    return f;
}

Filter Filter::isNull(std::string path)
{
    Filter f;
    f.m_kind = Kind::IsNull;
    f.m_path = splitPath(path);
    return f;
}

Filter Filter::allOf(std::vector<Filter> parts)
{
    Filter f;
    f.m_kind = Kind::All;
    f.m_parts = std::move(parts);
    return f;
}

Filter Filter::anyOf(std::vector<Filter> parts)
{
    Filter f;
    f.m_kind = Kind::Any;
    f.m_parts = std::move(parts);
    return f;
}

bool Filter::matches(const Json& value) const
{
    switch (m_kind) {
    case Kind::Equals: {
        const Json* field = fieldAt(value, m_path);
        return field && *field == m_value;
    }
    case Kind::IsNull: {
        const Json* field = fieldAt(value, m_path);
        return !field || field->is_null();
    }
    case Kind::All:
        for (const auto& part : m_parts) {
            if (!part.matches(value)) {
                return false;
            }
        }
        return true;
    case Kind::Any:
        for (const auto& part : m_parts) {
            if (part.matches(value)) {
                return true;
            }
        }
        return false;
    }
    return false;
}

// --- Transaction ---

std::optional<Json> Transaction::get(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end()) {
        if (const auto it = s->second.find(key); it != s->second.end()) {
            return it->second;
        }
    }
    if (const auto* map = m_db.storeMap(store)) {
        if (const auto it = map->find(key); it != map->end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

bool Transaction::exists(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end()) {
        if (const auto it = s->second.find(key); it != s->second.end()) {
            return it->second.has_value();
        }
    }
    const auto* map = m_db.storeMap(store);
    return map && map->contains(key);
}

void Transaction::put(const std::string& store, const RecordKey& key, Json value)
{
    auto& pending = m_pending[store];
    const auto [it, inserted] = pending.insert_or_assign(key, std::move(value));
    if (inserted) {
        m_order.push_back({store, key});
    }
    if (key.isInt()) {
        auto& last = m_db.m_lastIntKey[store];
        last = std::max(last, key.toInt());
    }
}

qint64 Transaction::add(const std::string& store, Json value)
{
    // The counter only grows, so keys stay increasing in insertion order even when a failed
    // transaction leaves a gap.
    const qint64 key = ++m_db.m_lastIntKey[store];
    put(store, RecordKey(key), std::move(value));
    return key;
}

void Transaction::remove(const std::string& store, const RecordKey& key)
{
    auto& pending = m_pending[store];
    const auto [it, inserted] = pending.insert_or_assign(key, std::nullopt);
    if (inserted) {
        m_order.push_back({store, key});
    }
}

std::vector<Record> Transaction::find(const std::string& store, const Finder& finder) const
{
    const auto s = m_pending.find(store);
    return m_db.findLocked(store, finder, s == m_pending.end() ? nullptr : &s->second);
}

std::vector<RecordKey> Transaction::findKeys(const std::string& store, const Finder& finder) const
{
    std::vector<RecordKey> keys;
    for (auto& record : find(store, finder)) {
        keys.push_back(std::move(record.key));
    }
    return keys;
}

std::size_t Transaction::count(const std::string& store, const std::optional<Filter>& filter) const
{
    return find(store, Finder{filter, false, std::nullopt}).size();
}

// --- DocumentDb ---

DocumentDb::DocumentDb(QString path)
    : m_path(std::move(path))
{
}

DocumentDb::~DocumentDb()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::unique_ptr<DocumentDb> DocumentDb::open(const QString& path)
{
    std::unique_ptr<DocumentDb> db(new DocumentDb(path));
    db->load();
    return db;
}

static QString tempPathOf(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('~') + info.fileName());
}

void DocumentDb::load()
{
    const std::string file = nativePath(m_path);
    const std::string temp = nativePath(tempPathOf(m_path));
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) != 0) {
        // A rewrite that was cut between removing the old file and renaming the new one.
        if (::stat(temp.c_str(), &st) == 0 && ::rename(temp.c_str(), file.c_str()) != 0) {
            failIo(QStringLiteral("Cannot restore"), m_path);
        }
    } else {
        // A rewrite that was cut before it finished: the old file is still whole.
        ::unlink(temp.c_str());
    }

    std::string content;
    const int readFd = ::open(file.c_str(), O_RDONLY | BinaryFlag);
    if (readFd >= 0) {
        char buffer[1 << 16];
        while (true) {
            const auto n = ::read(readFd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ::close(readFd);
                failIo(QStringLiteral("Cannot read"), m_path);
            }
            if (n == 0) {
                break;
            }
            content.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(readFd);
    } else if (errno != ENOENT) {
        failIo(QStringLiteral("Cannot open"), m_path);
    }

    const bool strict = !isValidUtf8(content);
    bool rewrite = false;
    bool sawHeader = false;
    std::size_t lines = 0;
    // Lines of an announced transaction wait here until the whole transaction has been read.
    std::vector<ParsedLine> group;
    std::size_t groupSize = 0;
    std::size_t groupLines = 0;

    auto apply = [this](ParsedLine& line) {
        auto& store = m_stores[line.store];
        auto& texts = m_lines[line.store];
        if (line.kind == ParsedLine::Kind::Put) {
            store.insert_or_assign(*line.key, std::move(line.object["value"]));
            texts.insert_or_assign(*line.key, std::string(line.text) + '\n');
        } else {
            store.erase(*line.key);
            texts.erase(*line.key);
        }
        if (line.key->isInt()) {
            auto& last = m_lastIntKey[line.store];
            last = std::max(last, line.key->toInt());
        }
    };
    auto dropGroup = [&] {
        if (groupSize > 0) {
            group.clear();
            groupSize = 0;
            rewrite = true;
        }
    };

    // Lines are independent JSON texts: parse them on several threads, then apply them in order.
    std::vector<std::string_view> texts;
    for (std::size_t pos = 0; pos < content.size();) {
        const auto newline = content.find('\n', pos);
        const std::size_t end = newline == std::string::npos ? content.size() : newline;
        texts.emplace_back(content.data() + pos, end - pos);
        pos = newline == std::string::npos ? content.size() : newline + 1;
    }
    const bool lastTorn = !content.empty() && content.back() != '\n';
    std::vector<ParsedLine> parsed(texts.size());
    std::vector<char> undecodable(texts.size(), 0);
    auto parseRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (strict && !isValidUtf8(texts[i])) {
                undecodable[i] = 1;
            } else {
                parsed[i] = classify(texts[i]);
            }
        }
    };
    const std::size_t threads =
        content.size() < (1u << 20) ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    if (threads == 1) {
        parseRange(0, texts.size());
    } else {
        // Chunks of similar byte size, since records differ much in length.
        std::vector<std::size_t> bounds{0};
        const std::size_t share = content.size() / threads + 1;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            bytes += texts[i].size() + 1;
            if (bytes >= share * bounds.size() && bounds.size() < threads) {
                bounds.push_back(i + 1);
            }
        }
        bounds.push_back(texts.size());
        std::vector<std::thread> workers;
        for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
            workers.emplace_back(parseRange, bounds[c], bounds[c + 1]);
        }
        for (auto& worker : workers) {
            worker.join();
        }
    }

    for (std::size_t index = 0; index < texts.size(); ++index) {
        const std::string_view text = texts[index];
        const bool torn = lastTorn && index + 1 == texts.size();
        if (torn) {
            // The file must end with a line feed before anything is appended to it.
            rewrite = true;
        }
        if (undecodable[index]) {
            dropGroup();
            rewrite = true;
            continue;
        }
        ParsedLine line = std::move(parsed[index]);
        line.text = text;
        if (line.kind == ParsedLine::Kind::Bad) {
            dropGroup();
            rewrite = true;
            // A last line without its line feed is an append that was cut short, never a fault.
            if (strict && !torn) {
                throw LoadError(QStringLiteral("Damaged line in %1.").arg(m_path));
            }
            continue;
        }
        if (line.kind == ParsedLine::Kind::Put || line.kind == ParsedLine::Kind::Delete) {
            if (!sawHeader) {
                rewrite = true;
            }
            if (groupSize > 0) {
                group.push_back(std::move(line));
                if (group.size() == groupSize) {
                    for (auto& member : group) {
                        apply(member);
                    }
                    lines += groupLines + group.size();
                    group.clear();
                    groupSize = 0;
                }
            } else {
                apply(line);
                ++lines;
            }
            continue;
        }
        dropGroup();
        if (line.kind == ParsedLine::Kind::Marker) {
            if (line.markerCount > 1) {
                groupSize = static_cast<std::size_t>(line.markerCount);
                groupLines = 1;
            } else {
                ++lines;
            }
            continue;
        }
        // A header: the first one opens the file, a later one replaces it.
        if (const auto codec = line.object.find("codec"); codec != line.object.end() && !codec->is_null()) {
            throw LoadError(QStringLiteral("Invalid codec signature"));
        }
        if (!sawHeader && lines > 0) {
            rewrite = true;
        }
        sawHeader = true;
        m_header = std::move(line.object);
        ++lines;
    }
    dropGroup();

    m_lineCount = lines;
    m_liveCount = 0;
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        if (it->second.empty()) {
            m_lines.erase(it->first);
            it = m_stores.erase(it);
        } else {
            m_liveCount += it->second.size();
            ++it;
        }
    }

    const bool versionChanged = sawHeader && m_header.value("version", Json()) != Json(1);
    if (!sawHeader || versionChanged) {
        Json header = Json::object();
        header["version"] = 1;
        header[FormatKey] = 1;
        m_header = header;
    }
    if (rewrite || content.empty() || !sawHeader) {
        compact();
        return;
    }
    m_fd = ::open(file.c_str(), O_WRONLY | O_APPEND | BinaryFlag);
    if (m_fd < 0) {
        failIo(QStringLiteral("Cannot open"), m_path);
    }
    if (versionChanged) {
        appendRaw(m_header.dump() + '\n');
        ++m_lineCount;
    }
    compactIfNeeded();
}

const DocumentDb::StoreMap* DocumentDb::storeMap(const std::string& store) const
{
    const auto it = m_stores.find(store);
    return it == m_stores.end() ? nullptr : &it->second;
}

std::vector<Record> DocumentDb::findLocked(const std::string& store,
                                           const Finder& finder,
                                           const std::map<RecordKey, std::optional<Json>>* overlay) const
{
    std::vector<std::pair<const RecordKey*, const Json*>> hits;
    const StoreMap* map = storeMap(store);
    auto consider = [&](const RecordKey& key, const Json& value) {
        if (!finder.filter || finder.filter->matches(value)) {
            hits.emplace_back(&key, &value);
        }
    };
    auto committed = map ? map->begin() : StoreMap::const_iterator();
    const auto committedEnd = map ? map->end() : StoreMap::const_iterator();
    if (overlay) {
        auto pending = overlay->begin();
        while (committed != committedEnd || pending != overlay->end()) {
            if (pending == overlay->end() || (committed != committedEnd && committed->first < pending->first)) {
                consider(committed->first, committed->second);
                ++committed;
                continue;
            }
            if (committed != committedEnd && committed->first == pending->first) {
                ++committed;
            }
            if (pending->second) {
                consider(pending->first, *pending->second);
            }
            ++pending;
        }
    } else {
        for (; committed != committedEnd; ++committed) {
            consider(committed->first, committed->second);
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
    for (const auto& [key, value] : hits) {
        records.push_back({*key, *value});
    }
    return records;
}

std::optional<Json> DocumentDb::get(const std::string& store, const RecordKey& key) const
{
    std::lock_guard lock(m_mutex);
    if (const auto* map = storeMap(store)) {
        if (const auto it = map->find(key); it != map->end()) {
            return it->second;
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

void DocumentDb::appendRaw(const std::string& bytes)
{
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    if (!writeAll(m_fd, bytes.data(), bytes.size()) || syncFile(m_fd) != 0) {
        const int saved = errno;
        // Take back whatever part reached the file, so the next commit does not follow a torn one.
        if (before >= 0 && ::ftruncate(m_fd, before) == 0) {
            syncFile(m_fd);
        }
        errno = saved;
        failIo(QStringLiteral("Cannot write"), m_path);
    }
}

void DocumentDb::commit(Transaction& t)
{
    std::string bytes;
    std::size_t count = 0;
    std::map<std::pair<std::string, RecordKey>, std::string> written;
    for (const auto& change : t.m_order) {
        const auto& final = t.m_pending[change.store][change.key];
        if (!final) {
            const auto* map = storeMap(change.store);
            if (!map || !map->contains(change.key)) {
                continue; // deleting what was never committed changes nothing
            }
        }
        std::string line = recordLine(change.store, change.key, final ? &*final : nullptr);
        bytes += line;
        if (final) {
            written.emplace(std::make_pair(change.store, change.key), std::move(line));
        }
        ++count;
    }
    if (count == 0) {
        return;
    }
    if (count > 1) {
        bytes.insert(0, "{\"" + std::string(MarkerKey) + "\":" + std::to_string(count) + "}\n");
    }
    appendRaw(bytes);

    m_lineCount += count + (count > 1 ? 1 : 0);
    for (auto& [storeName, changes] : t.m_pending) {
        auto& store = m_stores[storeName];
        auto& texts = m_lines[storeName];
        for (auto& [key, value] : changes) {
            if (value) {
                if (store.insert_or_assign(key, std::move(*value)).second) {
                    ++m_liveCount;
                }
                texts.insert_or_assign(key, std::move(written.at({storeName, key})));
            } else {
                if (store.erase(key) > 0) {
                    --m_liveCount;
                }
                texts.erase(key);
            }
        }
        if (store.empty()) {
            m_stores.erase(storeName);
            m_lines.erase(storeName);
        }
    }
    try {
        compactIfNeeded();
    } catch (const bv::core::Error& error) {
        // The commit itself is durable; the next commit or opening tries the rewrite again.
        qCWarning(lcStore) << "Compaction failed:" << error.message();
    }
}

void DocumentDb::compactIfNeeded()
{
    const std::size_t obsolete = obsoleteLineCount();
    if (obsolete > 5 && obsolete * 5 > m_lineCount) {
        compact();
    }
}

void DocumentDb::compact()
{
    std::lock_guard lock(m_mutex);
    std::string content = m_header.dump() + '\n';
    std::size_t lines = 1;
    std::size_t size = content.size();
    for (const auto& [storeName, texts] : m_lines) {
        for (const auto& [key, text] : texts) {
            size += text.size();
        }
    }
    content.reserve(size);
    // Each live record's line as it was read or last written: a rewrite needs no serialising.
    for (const auto& [storeName, texts] : m_lines) {
        for (const auto& [key, text] : texts) {
            content += text;
            ++lines;
        }
    }
    const QString tempPath = tempPathOf(m_path);
    const std::string temp = nativePath(tempPath);
    const std::string file = nativePath(m_path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | BinaryFlag, 0644);
    if (fd < 0) {
        failIo(QStringLiteral("Cannot create"), tempPath);
    }
    if (!writeAll(fd, content.data(), content.size()) || ::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        failIo(QStringLiteral("Cannot write"), tempPath);
    }
    ::close(fd);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
#ifdef _WIN32
    // Windows cannot rename over an existing file; the opening restores the temporary file when a
    // crash falls between these two steps.
    ::_unlink(file.c_str());
#endif
    // POSIX rename replaces the old file in one step, so no moment exists without a whole file.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        failIo(QStringLiteral("Cannot replace"), m_path);
    }
#ifndef _WIN32
    const std::string folder = nativePath(QFileInfo(m_path).absolutePath());
    if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#endif
    m_fd = ::open(file.c_str(), O_WRONLY | O_APPEND | BinaryFlag);
    if (m_fd < 0) {
        failIo(QStringLiteral("Cannot open"), m_path);
    }
    m_lineCount = lines;
}

} // namespace bv::store
