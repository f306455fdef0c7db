/*
 * Turns one line of database text into a DbLine and writes lines of the same format. Reading has a
 * fast path: the scanner checks the text and lists the members of its root object, and a record's
 * value stays a view of its text instead of being parsed. Lines that the scanner does not find
 * valid, and transaction markers, go through classifyParsed, which builds the whole JSON object
 * and leaves a record's value parsed. A line that fits none of the known forms keeps the default
 * kind Bad, so the caller decides what damage means.
 */
#include "store/db_line.h"

#include "store/crc32.h"

namespace bv::store {
namespace {

// Reader and writer share these names, so changing one would leave the markers in existing files
// unrecognized.
constexpr char MarkerKey[] = "txn";
constexpr char EndMarkerKey[] = "txnEnd";
constexpr char MarkerBytesKey[] = "bytes";
constexpr char MarkerCrcKey[] = "crc32";

// A fraction, boolean, null, array or object is no key; the none it gives leaves the record line
// Bad.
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

Json parseText(std::string_view text)
{
    return bv::core::parseJsonText(text);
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
DbLine classifyParsed(std::string_view text)
{
    DbLine line;
    // Such a line is damage, not data: its value could not be copied or compared within the stack.
    if (bv::core::textNestsDeeperThan(text, DbLine::MaxNesting)) {
        return line;
    }
    // With exceptions turned off, a syntax error gives a discarded value, and the line stays Bad.
    Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return line;
    }
    const auto keyIt = object.find("key");
    if (keyIt == object.end()) {
        if (object.contains("version")) {
            line.kind = DbLine::Kind::Header;
            line.header = std::move(object);
        } else if (const auto marker = object.find(MarkerKey); marker != object.end() && marker->is_number_integer()) {
            line.kind = DbLine::Kind::Marker;
            line.markerCount = marker->get<qint64>();
        } else if (const auto end = object.find(EndMarkerKey); end != object.end() && end->is_number_integer()) {
            line.kind = DbLine::Kind::EndMarker;
            line.markerCount = end->get<qint64>();
        }
        if (line.kind == DbLine::Kind::Marker || line.kind == DbLine::Kind::EndMarker) {
            if (const auto bytes = object.find(MarkerBytesKey); bytes != object.end() && bytes->is_number_integer()) {
                line.markerBytes = bytes->get<qint64>();
            }
            // The range is checked before the narrowing cast, which would turn 4294967296 into 0.
            // A checksum that fails the test stays unset, and recovery then treats the marker as
            // one without a checksum.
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
    // Presence counts, not content: "value":null is still a Put, and a value wins over "deleted".
    // With neither a value nor "deleted":true the line stays Bad.
    if (const auto value = object.find("value"); value != object.end()) {
        line.kind = DbLine::Kind::Put;
        line.value = std::move(*value);
    } else if (const auto deleted = object.find("deleted"); deleted != object.end() && *deleted == Json(true)) {
        line.kind = DbLine::Kind::Delete;
    }
    return line;
}

} // namespace

DbLine DbLine::read(std::string_view text, LineScanner& scanner, std::vector<LineScanner::Member>& members)
{
    const auto verdict = scanner.scan(text, members);
    if (verdict != LineScanner::Verdict::Valid) {
        DbLine line = classifyParsed(text);
        line.undecodable = !LineScanner::isValidUtf8(text);
        line.text = text;
        return line;
    }
    DbLine line;
    line.text = text;
    if (!scanner.rootIsObject()) {
        return line;
    }
    // A name given twice counts with its last value, as the parser reads it.
    const LineScanner::Member* key = nullptr;
    const LineScanner::Member* store = nullptr;
    const LineScanner::Member* value = nullptr;
    const LineScanner::Member* deleted = nullptr;
    const LineScanner::Member* version = nullptr;
    const LineScanner::Member* marker = nullptr;
    for (const LineScanner::Member& member : members) {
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
            // Both marker names share one pointer, since classifyParsed tells them apart again.
            marker = &member;
        }
    }
    if (!key) {
        if (version) {
            line.kind = DbLine::Kind::Header;
            line.header = parseText(text);
        } else if (marker) {
            // Markers are short and rare: the parser reads all of their members.
            line = classifyParsed(text);
            // The assignment above replaced the whole line, its text included.
            line.text = text;
        }
        return line;
    }
    // A string key is decoded without the parser unless it holds escapes; other keys are parsed.
    line.key = key->value.front() == '"' ? std::optional<RecordKey>(RecordKey::fromUtf8(textOf(key->value)))
                                         : keyFromJson(parseText(key->value));
    if (!store || store->value.front() != '"' || !line.key) {
        return line;
    }
    line.store = textOf(store->value);
    if (value) {
        line.kind = DbLine::Kind::Put;
        line.valueText = value->value;
    } else if (deleted && parseText(deleted->value) == Json(true)) {
        line.kind = DbLine::Kind::Delete;
    }
    return line;
}

// A null pointer writes a deletion, while a pointer to a JSON null writes a record with the value
// null. The compact dump escapes line feeds inside strings, so a record stays on one line.
void DbLine::appendRecord(std::string& out, const std::string& store, const RecordKey& key, const Json* value)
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

// The value is copied unchecked: it must be valid JSON without a raw line feed, which would split
// the record. It must not view out either, whose buffer may move during the earlier appends.
std::size_t DbLine::appendRecordText(std::string& out,
                                     const std::string& store,
                                     const RecordKey& key,
                                     std::string_view valueText)
{
    out += "{\"key\":";
    out += key.toJson().dump();
    out += ",\"store\":";
    out += Json(store).dump();
    out += ",\"value\":";
    // An offset stays right when out grows. With out empty, key 7 and store "docs", the value
    // starts at 32.
    const std::size_t start = out.size();
    out += valueText;
    out += '}';
    return start;
}

// Recovery adds bytes to the offset of the first record line to find the transaction's end, so
// line feeds must be counted: three lines of 40 characters make 123.
std::string DbLine::openingMarker(std::size_t count, std::size_t bytes, std::uint32_t crc)
{
    return "{\"" + std::string(MarkerKey) + "\":" + std::to_string(count) + ",\"" + MarkerBytesKey
           + "\":" + std::to_string(bytes) + ",\"" + MarkerCrcKey + "\":" + std::to_string(crc) + "}\n";
}

// Repeats the checksum so that recovery can confirm the lines from this marker alone when the
// opening one is unreadable.
std::string DbLine::closingMarker(std::size_t count, std::uint32_t crc)
{
    return "{\"" + std::string(EndMarkerKey) + "\":" + std::to_string(count) + ",\"" + MarkerCrcKey
           + "\":" + std::to_string(crc) + "}\n";
}

std::uint32_t DbLine::crc32(std::string_view bytes, std::uint32_t crc)
{
    return computeCrc32(bytes, crc);
}

} // namespace bv::store
