#include "store/document_db.h"

#include "core/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#ifdef _WIN32
#include <io.h>
#endif

Q_LOGGING_CATEGORY(lcStore, "bv.store")

namespace bv::store {
namespace {

using bv::core::LoadError;
using bv::core::StateError;

// A transaction of several lines is framed by marker lines: {"txn": n, "bytes": b, "crc32": c} before
// its n lines (b bytes with their line feeds, c the CRC-32 of those bytes) and {"txnEnd": n,
// "crc32": c} after them. The checksum tells an intact transaction from a damaged one even where the
// damage leaves valid JSON; the closing marker bounds the transaction whatever happened to its lines,
// and where the closing marker itself is damaged the counts find the lines that the checksum then
// confirms. Files of older versions carry only {"txn": n} before the lines.
constexpr char MarkerKey[] = "txn";
constexpr char EndMarkerKey[] = "txnEnd";
constexpr char MarkerBytesKey[] = "bytes";
constexpr char MarkerCrcKey[] = "crc32";
// A line holds its record's value one level down, so it may nest one level more than a value.
constexpr int MaxLineNesting = bv::core::MaxJsonNestingDepth + 1;

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320); crc continues an earlier run.
std::uint32_t crc32Of(std::string_view bytes, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[i] = c;
        }
        return entries;
    }();
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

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

#ifndef _WIN32
// Memory for the whole text of a file, mapped and filled with pages in one step: faulting a large
// buffer in page by page costs several times more than reading the file.
struct MappedText
{
    char* data = nullptr;
    std::size_t capacity = 0;
    MappedText() = default;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText()
    {
        if (data) {
            ::munmap(data, capacity);
        }
    }
};
#endif

// Reads the file from its start to its end into memory that the result owns and text views. Throws
// (with errno set) when a read fails.
StoredRecord::Buffer readWholeFile(int fd, std::string_view& text)
{
    struct stat info
    {
    };
    const std::size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    // One byte more than expected shows whether the file grew meanwhile.
    std::size_t capacity = expected + 1;
    while (true) {
#ifdef _WIN32
        auto owner = std::make_shared<std::string>(capacity, '\0');
        char* data = owner->data();
#else
#ifdef MAP_POPULATE
        constexpr int Populate = MAP_POPULATE;
#else
        constexpr int Populate = 0;
#endif
        auto owner = std::make_shared<MappedText>();
        void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | Populate, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        owner->data = static_cast<char*>(mapped);
        owner->capacity = capacity;
        char* data = owner->data;
#endif
        std::size_t size = 0;
        while (size < capacity) {
            const auto n =
                ::read(fd, data + size, static_cast<unsigned>(std::min<std::size_t>(capacity - size, 1u << 30)));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw std::runtime_error("read");
            }
            if (n == 0) {
                break;
            }
            size += static_cast<std::size_t>(n);
        }
        if (size < capacity) {
            text = std::string_view(data, size);
            return owner;
        }
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            throw std::runtime_error("seek");
        }
        capacity *= 2;
    }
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
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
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

// Appends the line of one record, without its line feed, to out.
void appendRecordLine(std::string& out, const std::string& store, const RecordKey& key, const Json* value)
{
    out += "{\"key\":";
    out += key.toJson().dump();
    if (value) {
        out += ",\"store\":";
        out += Json(store).dump();
        out += ",\"value\":";
        out += value->dump();
    } else {
        out += ",\"deleted\":true,\"store\":";
        out += Json(store).dump();
    }
    out += '}';
}

// A member of a line's top-level object: its name as written between the quotes, and the text of its
// value.
struct Member
{
    std::string_view name;
    bool escaped = false;
    std::string_view value;
};

// A strict JSON checker that notes the members of a top-level object on the way, so that an opening
// need not build the values. It accepts no text that the JSON parser refuses; where its answer could
// differ (a number that may not fit a double, very deep nesting, a byte-order mark) it is Unsure and
// the parser decides.
class LineScanner
{
public:
    enum class Verdict
    {
        Valid,
        Invalid,
        Unsure
    };

    Verdict scan(std::string_view text, std::vector<Member>& members)
    {
        members.clear();
        m_members = &members;
        m_p = text.data();
        m_end = m_p + text.size();
        m_unsure = false;
        if (text.starts_with("\xEF\xBB\xBF")) {
            return Verdict::Unsure;
        }
        skipSpace();
        m_rootIsObject = m_p != m_end && *m_p == '{';
        bool ok = value(0);
        if (ok) {
            skipSpace();
            ok = m_p == m_end;
        }
        if (m_unsure) {
            return Verdict::Unsure;
        }
        return ok ? Verdict::Valid : Verdict::Invalid;
    }
    bool rootIsObject() const { return m_rootIsObject; }

private:
    // Deeper lines are left to classifyParsed, which refuses them.
    static constexpr int MaxDepth = MaxLineNesting;

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
            ++m_p;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool value(int depth)
    {
        if (m_p == m_end) {
            return false;
        }
        switch (*m_p) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        if (depth >= MaxDepth) {
            m_unsure = true;
            return false;
        }
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        while (true) {
            if (m_p == m_end || *m_p != '"') {
                return false;
            }
            const char* nameStart = m_p + 1;
            bool escaped = false;
            if (!string(&escaped)) {
                return false;
            }
            const std::string_view name(nameStart, static_cast<std::size_t>(m_p - 1 - nameStart));
            skipSpace();
            if (m_p == m_end || *m_p != ':') {
                return false;
            }
            ++m_p;
            skipSpace();
            const char* valueStart = m_p;
            if (!value(depth + 1)) {
                return false;
            }
            if (depth == 0) {
                m_members->push_back(
                    {name, escaped, std::string_view(valueStart, static_cast<std::size_t>(m_p - valueStart))});
            }
            skipSpace();
            if (m_p == m_end) {
                return false;
            }
            if (*m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            return false;
        }
    }

    bool array(int depth)
    {
        if (depth >= MaxDepth) {
            m_unsure = true;
            return false;
        }
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        while (true) {
            if (!value(depth + 1)) {
                return false;
            }
            skipSpace();
            if (m_p == m_end) {
                return false;
            }
            if (*m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            return false;
        }
    }

    int hex4()
    {
        if (m_end - m_p < 4) {
            return -1;
        }
        int code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return -1;
            }
            code = code * 16 + digit;
        }
        return code;
    }

    static bool inRange(const char* p, unsigned char low, unsigned char high)
    {
        const auto c = static_cast<unsigned char>(*p);
        return c >= low && c <= high;
    }

    // The length of the UTF-8 sequence at m_p (its first byte is not ASCII), 0 when it is not one.
    int sequenceLength() const
    {
        const auto c = static_cast<unsigned char>(*m_p);
        const std::ptrdiff_t left = m_end - m_p;
        auto follows = [&](int n, unsigned char low, unsigned char high) {
            if (left < n + 1 || !inRange(m_p + 1, low, high)) {
                return false;
            }
            for (int i = 2; i <= n; ++i) {
                if (!inRange(m_p + i, 0x80, 0xBF)) {
                    return false;
                }
            }
            return true;
        };
        if (c >= 0xC2 && c <= 0xDF) {
            return follows(1, 0x80, 0xBF) ? 2 : 0;
        }
        if (c == 0xE0) {
            return follows(2, 0xA0, 0xBF) ? 3 : 0;
        }
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            return follows(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (c == 0xED) {
            return follows(2, 0x80, 0x9F) ? 3 : 0;
        }
        if (c == 0xF0) {
            return follows(3, 0x90, 0xBF) ? 4 : 0;
        }
        if (c >= 0xF1 && c <= 0xF3) {
            return follows(3, 0x80, 0xBF) ? 4 : 0;
        }
        if (c == 0xF4) {
            return follows(3, 0x80, 0x8F) ? 4 : 0;
        }
        return 0;
    }

    bool string(bool* escaped)
    {
        ++m_p;
        while (true) {
            while (m_p != m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
                    break;
                }
                ++m_p;
            }
            if (m_p == m_end) {
                return false;
            }
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c >= 0x80) {
                const int length = sequenceLength();
                if (length == 0) {
                    return false;
                }
                m_p += length;
                continue;
            }
            if (escaped) {
                *escaped = true;
            }
            ++m_p;
            if (m_p == m_end) {
                return false;
            }
            switch (*m_p++) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u': {
                const int code = hex4();
                if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
                    return false;
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') {
                        return false;
                    }
                    m_p += 2;
                    const int low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return false;
                    }
                }
                break;
            }
            default:
                return false;
            }
        }
    }

    bool literal(std::string_view word)
    {
        if (static_cast<std::size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) {
            return false;
        }
        m_p += word.size();
        return true;
    }

    bool number()
    {
        const char* start = m_p;
        if (*m_p == '-') {
            ++m_p;
        }
        if (m_p == m_end) {
            return false;
        }
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p != m_end && isDigit(*m_p)) {
                ++m_p;
            }
        } else {
            return false;
        }
        bool exponent = false;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p)) {
                return false;
            }
            while (m_p != m_end && isDigit(*m_p)) {
                ++m_p;
            }
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            exponent = true;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) {
                ++m_p;
            }
            if (m_p == m_end || !isDigit(*m_p)) {
                return false;
            }
            while (m_p != m_end && isDigit(*m_p)) {
                ++m_p;
            }
        }
        // The parser refuses a number beyond the range of a double; only these can be one.
        if (exponent || m_p - start > 300) {
            double ignored = 0;
            if (std::from_chars(start, m_p, ignored).ec != std::errc()) {
                m_unsure = true;
            }
        }
        return true;
    }

    const char* m_p = nullptr;
    const char* m_end = nullptr;
    bool m_unsure = false;
    bool m_rootIsObject = false;
    std::vector<Member>* m_members = nullptr;
};

// What one line of the file is.
struct ParsedLine
{
    enum class Kind
    {
        Bad,
        Header,
        Marker,
        EndMarker,
        Put,
        Delete
    } kind = Kind::Bad;
    bool undecodable = false; // not valid UTF-8
    std::string store;
    std::optional<RecordKey> key;
    qint64 markerCount = 0;
    std::optional<qint64> markerBytes;
    std::optional<std::uint32_t> markerCrc;
    std::string_view text;
    std::string_view valueText; // a record line's value, or empty when value holds it
    std::optional<Json> value;
    Json header;
};

Json parseText(std::string_view text)
{
    return Json::parse(text.begin(), text.end());
}

std::string textOf(std::string_view quoted)
{
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    if (inner.find('\\') == std::string_view::npos) {
        return std::string(inner);
    }
    return parseText(quoted).get<std::string>();
}

// The slower way, for the few lines that the scanner leaves to the parser.
ParsedLine classifyParsed(std::string_view text)
{
    ParsedLine line;
    // Such a line is damage, not data: its value could not be copied or compared within the stack.
    if (bv::core::textNestsDeeperThan(text, MaxLineNesting)) {
        return line;
    }
    Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return line;
    }
    const auto keyIt = object.find("key");
    if (keyIt == object.end()) {
        if (object.contains("version")) {
            line.kind = ParsedLine::Kind::Header;
            line.header = std::move(object);
        } else if (const auto marker = object.find(MarkerKey); marker != object.end() && marker->is_number_integer()) {
            line.kind = ParsedLine::Kind::Marker;
            line.markerCount = marker->get<qint64>();
        } else if (const auto end = object.find(EndMarkerKey); end != object.end() && end->is_number_integer()) {
            line.kind = ParsedLine::Kind::EndMarker;
            line.markerCount = end->get<qint64>();
        }
        if (line.kind == ParsedLine::Kind::Marker || line.kind == ParsedLine::Kind::EndMarker) {
            if (const auto bytes = object.find(MarkerBytesKey); bytes != object.end() && bytes->is_number_integer()) {
                line.markerBytes = bytes->get<qint64>();
            }
            if (const auto crc = object.find(MarkerCrcKey);
                crc != object.end() && crc->is_number_unsigned() && crc->get<std::uint64_t>() <= 0xFFFFFFFFu) {
                line.markerCrc = static_cast<std::uint32_t>(crc->get<std::uint64_t>());
            }
        }
        return line;
    }
    const auto storeIt = object.find("store");
    line.key = keyFromJson(*keyIt);
    if (storeIt == object.end() || !storeIt->is_string() || !line.key) {
        return line;
    }
    line.store = storeIt->get<std::string>();
    if (const auto value = object.find("value"); value != object.end()) {
        line.kind = ParsedLine::Kind::Put;
        line.value = std::move(*value);
    } else if (const auto deleted = object.find("deleted"); deleted != object.end() && *deleted == Json(true)) {
        line.kind = ParsedLine::Kind::Delete;
    }
    return line;
}

ParsedLine classify(std::string_view text, LineScanner& scanner, std::vector<Member>& members)
{
    const auto verdict = scanner.scan(text, members);
    if (verdict != LineScanner::Verdict::Valid) {
        ParsedLine line = classifyParsed(text);
        line.undecodable = !isValidUtf8(text);
        line.text = text;
        return line;
    }
    ParsedLine line;
    line.text = text;
    if (!scanner.rootIsObject()) {
        return line;
    }
    // A name given twice counts with its last value, as the parser reads it.
    const Member* key = nullptr;
    const Member* store = nullptr;
    const Member* value = nullptr;
    const Member* deleted = nullptr;
    const Member* version = nullptr;
    const Member* marker = nullptr;
    for (const Member& member : members) {
        const std::string name = member.escaped
                                     ? textOf(std::string_view(member.name.data() - 1, member.name.size() + 2))
                                     : std::string(member.name);
        if (name == "key") {
            key = &member;
        } else if (name == "store") {
            store = &member;
        } else if (name == "value") {
            value = &member;
        } else if (name == "deleted") {
            deleted = &member;
        } else if (name == "version") {
            version = &member;
        } else if (name == MarkerKey || name == EndMarkerKey) {
            marker = &member;
        }
    }
    if (!key) {
        if (version) {
            line.kind = ParsedLine::Kind::Header;
            line.header = parseText(text);
        } else if (marker) {
            // Markers are short and rare: the parser reads all of their members.
            line = classifyParsed(text);
            line.text = text;
        }
        return line;
    }
    line.key = key->value.front() == '"' ? std::optional<RecordKey>(RecordKey::fromUtf8(textOf(key->value)))
                                         : keyFromJson(parseText(key->value));
    if (!store || store->value.front() != '"' || !line.key) {
        return line;
    }
    line.store = textOf(store->value);
    if (value) {
        line.kind = ParsedLine::Kind::Put;
        line.valueText = value->value;
    } else if (deleted && parseText(deleted->value) == Json(true)) {
        line.kind = ParsedLine::Kind::Delete;
    }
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
    return isInt() ? QString::number(std::get<qint64>(m_value))
                   : QString::fromStdString(std::get<std::string>(m_value));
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

StoredRecord::StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText)
    : m_buffer(std::move(buffer))
    , m_line(line)
    , m_valueText(valueText)
{
}

StoredRecord::StoredRecord(Buffer buffer, std::string_view line, Json value)
    : m_buffer(std::move(buffer))
    , m_line(line)
    , m_value(std::move(value))
{
}

const Json& StoredRecord::value() const
{
    if (!m_value) {
        m_value = parseText(m_valueText);
    }
    return *m_value;
}

const Json& StoredRecord::valueUsing(Json& scratch) const
{
    if (m_value) {
        return *m_value;
    }
    scratch = parseText(m_valueText);
    return scratch;
}

void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body)
{
    const std::size_t threads = std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    // Items differ much in size, so each thread takes the next one when it is free.
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                body(i);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (auto& worker : workers) {
        worker.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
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
            return it->second.value();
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
    // The opening refuses such a line, so storing it would lose it at the next start.
    if (bv::core::nestsDeeperThan(value, bv::core::MaxJsonNestingDepth)) {
        throw bv::core::InvalidArgumentError(QStringLiteral("The value is nested too deeply to be stored."));
    }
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

    // The records keep views into this text, so it is read once, in one piece, and shared by them.
    std::string_view content;
    StoredRecord::Buffer buffer = std::make_shared<std::string>();
    const int readFd = ::open(file.c_str(), O_RDONLY | BinaryFlag);
    if (readFd >= 0) {
        try {
            buffer = readWholeFile(readFd, content);
        } catch (...) {
            const int saved = errno;
            ::close(readFd);
            errno = saved;
            failIo(QStringLiteral("Cannot read"), m_path);
        }
        ::close(readFd);
    } else if (errno != ENOENT) {
        failIo(QStringLiteral("Cannot open"), m_path);
    }

    std::vector<std::string_view> texts;
    for (std::size_t pos = 0; pos < content.size();) {
        const auto newline = content.find('\n', pos);
        const std::size_t end = newline == std::string::npos ? content.size() : newline;
        texts.emplace_back(content.data() + pos, end - pos);
        pos = newline == std::string::npos ? content.size() : newline + 1;
    }
    const bool lastTorn = !content.empty() && content.back() != '\n';

    // Lines are independent JSON texts: check and sort them on several threads, in runs of similar
    // byte size since records differ much in length, then apply them in order.
    std::vector<ParsedLine> parsed(texts.size());
    constexpr std::size_t RunBytes = 1 << 18;
    std::vector<std::size_t> bounds{0};
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        bytes += texts[i].size() + 1;
        if (bytes >= RunBytes) {
            bounds.push_back(i + 1);
            bytes = 0;
        }
    }
    if (bounds.back() != texts.size()) {
        bounds.push_back(texts.size());
    }
    forEachIndex(bounds.size() - 1, [&](std::size_t run) {
        LineScanner scanner;
        std::vector<Member> members;
        for (std::size_t i = bounds[run]; i < bounds[run + 1]; ++i) {
            parsed[i] = classify(texts[i], scanner, members);
        }
    });
    // A file that is not valid UTF-8 is read strictly: only the lines that do not decode are dropped.
    const bool strict =
        std::any_of(parsed.begin(), parsed.end(), [](const ParsedLine& line) { return line.undecodable; });

    bool rewrite = false;
    // Lines dropped that held more than the cut-short tail of the last commit: the file as it was
    // is kept before the rewrite loses them.
    bool damaged = false;
    bool sawHeader = false;
    std::size_t lines = 0;

    auto apply = [this, &buffer](ParsedLine& line) {
        auto& store = m_stores[line.store];
        if (line.kind == ParsedLine::Kind::Put) {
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
    };
    // Where line i starts in the content; the content's size past the last line.
    auto offsetOf = [&](std::size_t i) {
        return i < texts.size() ? static_cast<std::size_t>(texts[i].data() - content.data()) : content.size();
    };
    // Where the lines before line end stop, with their line feeds: a last line that lost only its
    // line feed counts as whole, as it does outside transactions.
    auto lineEnd = [&](std::size_t end) {
        return offsetOf(end) + (end == texts.size() && lastTorn ? 1 : 0);
    };
    auto allRecords = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const ParsedLine& line = parsed[i];
            if ((line.kind != ParsedLine::Kind::Put && line.kind != ParsedLine::Kind::Delete)
                || (strict && line.undecodable)) {
                return false;
            }
        }
        return true;
    };
    // Whether the lines from first to end hold exactly the bytes that one of the checksums names.
    auto checksumMatches =
        [&](std::size_t first, std::size_t end, std::initializer_list<std::optional<std::uint32_t>> crcs) {
            if (end <= first || end > texts.size()) {
                return false;
            }
            const std::size_t start = offsetOf(first);
            std::uint32_t crc = crc32Of(content.substr(start, offsetOf(end) - start));
            if (lineEnd(end) != offsetOf(end)) {
                crc = crc32Of("\n", crc);
            }
            return std::any_of(crcs.begin(), crcs.end(), [crc](const auto& expected) { return expected == crc; });
        };
    // A complete line (not one cut short at the end of the file) that is no line of ours: damage, as a
    // crash never leaves one.
    auto holdsDamagedLine = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (parsed[i].kind == ParsedLine::Kind::Bad && !(lastTorn && i + 1 == texts.size())) {
                return true;
            }
        }
        return false;
    };
    // The line after the transaction that the marker at index opens; intact when its lines are
    // exactly the ones written; cutShort when it runs to the end of the file the way a commit that a
    // crash cut short does.
    struct Group
    {
        std::size_t end = 0;
        bool intact = false;
        bool cutShort = false;
    };
    auto frameGroup = [&](std::size_t index) {
        const ParsedLine& marker = parsed[index];
        const std::size_t first = index + 1;
        // The next framing line: the closing marker when the transaction's lines are whole.
        std::size_t next = first;
        while (next < texts.size() && parsed[next].kind != ParsedLine::Kind::Marker
               && parsed[next].kind != ParsedLine::Kind::EndMarker && parsed[next].kind != ParsedLine::Kind::Header) {
            ++next;
        }
        Group group;
        if (next < texts.size() && parsed[next].kind == ParsedLine::Kind::EndMarker) {
            const ParsedLine& closing = parsed[next];
            group.end = next + 1;
            if (marker.markerCrc || closing.markerCrc) {
                group.intact =
                    allRecords(first, next) && checksumMatches(first, next, {marker.markerCrc, closing.markerCrc});
            } else {
                group.intact = allRecords(first, next) && next - first == static_cast<std::size_t>(marker.markerCount);
            }
            return group;
        }
        const auto count = static_cast<std::size_t>(marker.markerCount);
        const std::size_t byCount = count < texts.size() - index ? first + count : texts.size() + 1;
        // Whether a complete line follows the lines up to end: then the transaction was committed
        // whole (commits are appended one after another) and only its closing marker was damaged.
        const auto followedUpTo = [&](std::size_t end) {
            return next < texts.size() || next - end >= 2 || (next - end == 1 && !lastTorn);
        };
        if (marker.markerCrc) {
            // The closing marker is damaged, or a crash came before it. Lines after the transaction
            // show that it was committed: the counts then find its lines, which the checksum confirms.
            std::optional<std::size_t> byBytes;
            if (marker.markerBytes && *marker.markerBytes > 0) {
                const std::size_t target = offsetOf(first) + static_cast<std::size_t>(*marker.markerBytes);
                std::size_t best = first;
                const auto distance = [target](std::size_t at) {
                    return at > target ? at - target : target - at;
                };
                for (std::size_t end = first; end <= next; ++end) {
                    if (distance(lineEnd(end)) < distance(lineEnd(best))) {
                        best = end;
                    }
                    if (lineEnd(end) >= target) {
                        break;
                    }
                }
                byBytes = best;
                if (lineEnd(best) == target && followedUpTo(best) && allRecords(first, best)
                    && checksumMatches(first, best, {marker.markerCrc})) {
                    group.end = best;
                    group.intact = true;
                    return group;
                }
            }
            if (byCount <= next && followedUpTo(byCount) && allRecords(first, byCount)
                && checksumMatches(first, byCount, {marker.markerCrc})) {
                group.end = byCount;
                group.intact = true;
                return group;
            }
            // Damaged twice, or cut short: the line boundary nearest to where the transaction should
            // end, where bytes changed in place keep it exact.
            group.end = byBytes ? *byBytes : std::min(byCount, next);
            if (next == texts.size() && !byBytes) {
                group.end = next;
            }
        } else {
            group.end = std::min(byCount, next);
            group.intact = byCount <= next && allRecords(first, byCount);
        }
        group.cutShort = !group.intact && group.end == texts.size() && !holdsDamagedLine(first, group.end);
        return group;
    };

    for (std::size_t index = 0; index < texts.size();) {
        const bool torn = lastTorn && index + 1 == texts.size();
        if (torn) {
            // The file must end with a line feed before anything is appended to it.
            rewrite = true;
        }
        ParsedLine& line = parsed[index];
        if (strict && line.undecodable) {
            rewrite = true;
            damaged = damaged || !torn;
            ++index;
            continue;
        }
        if (line.kind == ParsedLine::Kind::Bad) {
            rewrite = true;
            // A last line without its line feed is an append that was cut short, never a fault.
            if (!torn) {
                if (strict) {
                    throw LoadError(QStringLiteral("Damaged line in %1.").arg(m_path));
                }
                damaged = true;
            }
            ++index;
            continue;
        }
        if (line.kind == ParsedLine::Kind::Put || line.kind == ParsedLine::Kind::Delete) {
            if (!sawHeader) {
                rewrite = true;
            }
            apply(line);
            ++lines;
            ++index;
            continue;
        }
        if (line.kind == ParsedLine::Kind::EndMarker) {
            // Closes a transaction whose opening marker was damaged; its lines were read one by one.
            ++lines;
            ++index;
            continue;
        }
        if (line.kind == ParsedLine::Kind::Marker) {
            if (line.markerCount <= 1) {
                ++lines;
                ++index;
                continue;
            }
            const Group group = frameGroup(index);
            if (group.intact) {
                if (!sawHeader) {
                    rewrite = true;
                }
                for (std::size_t i = index + 1; i < group.end; ++i) {
                    apply(parsed[i]);
                }
                lines += group.end - index;
            } else {
                // A transaction with a damaged line is dropped whole: applying the rest would leave
                // half a commit (an outbox operation without its document) that the rewrite keeps.
                if (strict) {
                    for (std::size_t i = index + 1; i < group.end; ++i) {
                        const bool lastLine = lastTorn && i + 1 == texts.size();
                        if (parsed[i].kind == ParsedLine::Kind::Bad && !parsed[i].undecodable && !lastLine) {
                            throw LoadError(QStringLiteral("Damaged line in %1.").arg(m_path));
                        }
                    }
                }
                rewrite = true;
                damaged = damaged || !group.cutShort;
            }
            index = std::max(group.end, index + 1);
            continue;
        }
        // A header: the first one opens the file, a later one replaces it.
        if (const auto codec = line.header.find("codec"); codec != line.header.end() && !codec->is_null()) {
            throw LoadError(QStringLiteral("Invalid codec signature"));
        }
        if (!sawHeader && lines > 0) {
            rewrite = true;
        }
        sawHeader = true;
        m_header = std::move(line.header);
        ++lines;
        ++index;
    }

    m_lineCount = lines;
    m_liveCount = 0;
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        if (it->second.empty()) {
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
        if (damaged) {
            keepDamagedCopy(content);
        }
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

void DocumentDb::keepDamagedCopy(std::string_view content)
{
    // Basic ISO 8601 form: Windows allows no colons in file names.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    for (int attempt = 1;; ++attempt) {
        QString copyPath = m_path + QStringLiteral(".damaged-") + stamp;
        if (attempt > 1) {
            copyPath += QLatin1Char('-') + QString::number(attempt);
        }
        const std::string copy = nativePath(copyPath);
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | BinaryFlag, 0644);
        if (fd < 0 && errno == EEXIST && attempt < 100) {
            continue;
        }
        if (fd < 0) {
            failIo(QStringLiteral("Cannot keep a copy of the damaged file as"), copyPath);
        }
        if (!writeAll(fd, content.data(), content.size()) || ::fsync(fd) != 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(copy.c_str());
            errno = saved;
            failIo(QStringLiteral("Cannot keep a copy of the damaged file as"), copyPath);
        }
        ::close(fd);
        qCWarning(lcStore).noquote() << "Damaged lines of" << m_path << "are dropped; the file as it was is kept as"
                                     << copyPath;
        return;
    }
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
                consider(committed->first, committed->second.value());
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
            consider(committed->first, committed->second.value());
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
            return it->second.value();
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
    struct Line
    {
        const Transaction::Change* change;
        const Json* value; // none: a deletion line
    };
    std::vector<Line> changed;
    for (const auto& change : t.m_order) {
        const auto& final = t.m_pending[change.store][change.key];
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
    // The committed records keep views into the appended text, so it is built once and shared.
    auto buffer = std::make_shared<std::string>();
    std::string& bytes = *buffer;
    struct Place
    {
        std::size_t start;
        std::size_t end;
    };
    std::map<std::pair<std::string, RecordKey>, Place> written;
    for (const Line& line : changed) {
        const std::size_t start = bytes.size();
        appendRecordLine(bytes, line.change->store, line.change->key, line.value);
        if (line.value) {
            written.emplace(std::make_pair(line.change->store, line.change->key), Place{start, bytes.size()});
        }
        bytes += '\n';
    }
    if (changed.size() > 1) {
        const std::string crc = std::to_string(crc32Of(bytes));
        const std::string count = std::to_string(changed.size());
        const std::string opening = "{\"" + std::string(MarkerKey) + "\":" + count + ",\"" + MarkerBytesKey
                                    + "\":" + std::to_string(bytes.size()) + ",\"" + MarkerCrcKey + "\":" + crc + "}\n";
        bytes.insert(0, opening);
        bytes += "{\"" + std::string(EndMarkerKey) + "\":" + count + ",\"" + MarkerCrcKey + "\":" + crc + "}\n";
        for (auto& [record, place] : written) {
            place.start += opening.size();
            place.end += opening.size();
        }
    }
    appendRaw(bytes);

    m_lineCount += changed.size() + (changed.size() > 1 ? 2 : 0);
    const std::string_view text(bytes);
    for (auto& [storeName, changes] : t.m_pending) {
        auto& store = m_stores[storeName];
        for (auto& [key, value] : changes) {
            if (value) {
                const Place place = written.at({storeName, key});
                StoredRecord record(buffer, text.substr(place.start, place.end - place.start), std::move(*value));
                if (store.insert_or_assign(key, std::move(record)).second) {
                    ++m_liveCount;
                }
            } else if (store.erase(key) > 0) {
                --m_liveCount;
            }
        }
        if (store.empty()) {
            m_stores.erase(storeName);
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
    for (const auto& [storeName, records] : m_stores) {
        for (const auto& [key, record] : records) {
            size += record.line().size() + 1;
        }
    }
    content.reserve(size);
    // Each live record's line as it was read or last written: a rewrite needs no serialising.
    for (const auto& [storeName, records] : m_stores) {
        for (const auto& [key, record] : records) {
            content += record.line();
            content += '\n';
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
