#pragma once

#include "core/json.h"
#include "store/line_scanner.h"
#include "store/record_key.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv::store {

// One line of the database file, and the line format: a header line, record and deletion lines, and
// the markers that frame a transaction of several lines.
//
// A transaction of several lines is framed by marker lines: {"txn": n, "bytes": b, "crc32": c} before
// its n lines (b bytes with their line feeds, c the CRC-32 of those bytes) and {"txnEnd": n,
// "crc32": c} after them. The checksum tells an intact transaction from a damaged one even where the
// damage leaves valid JSON; the closing marker bounds the transaction whatever happened to its lines,
// and where the closing marker itself is damaged the counts find the lines that the checksum then
// confirms. Files of older versions carry only {"txn": n} before the lines.
struct DbLine
{
    enum class Kind
    {
        Bad,
        Header,
        Marker,
        EndMarker,
        Put,
        Delete
    };

    // A line holds its record's value one level down, so it may nest one level more than a value.
    static constexpr int MaxNesting = bv::core::MaxJsonNestingDepth + 1;

    // What text (one line without its line feed) is. The scanner and members are scratch that a
    // caller reuses from line to line; the result's views point into text.
    static DbLine read(std::string_view text, LineScanner& scanner, std::vector<LineScanner::Member>& members);

    // Appends the line of one record (a deletion line when value is none), without its line feed.
    static void appendRecord(std::string& out, const std::string& store, const RecordKey& key, const Json* value);
    // The same for a value given as its compact text; gives where the value starts in out.
    static std::size_t appendRecordText(std::string& out,
                                        const std::string& store,
                                        const RecordKey& key,
                                        std::string_view valueText);
    // The marker lines, with their line feeds, around count record lines of bytes bytes whose CRC-32
    // is crc.
    static std::string openingMarker(std::size_t count, std::size_t bytes, std::uint32_t crc);
    static std::string closingMarker(std::size_t count, std::uint32_t crc);
    // The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320); crc continues an earlier run.
    static std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

    Kind kind = Kind::Bad;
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

    bool isRecord() const { return kind == Kind::Put || kind == Kind::Delete; }
    bool isFraming() const { return kind == Kind::Marker || kind == Kind::EndMarker || kind == Kind::Header; }
};

} // namespace bv::store
