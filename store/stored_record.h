#pragma once

#include "core/json.h"

#include <memory>
#include <optional>
#include <string_view>

namespace bv::store {

using bv::core::Json;

// A committed record as the database holds it: its line of the file, kept for rewrites, and its
// value, parsed from that line only when first used (an opening reads far more records than a
// session ever looks at).
class StoredRecord
{
public:
    // Owns the text that the views point into.
    using Buffer = std::shared_ptr<const void>;
    // A record whose value is still text inside its line.
    StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText);
    // A record whose value is at hand already.
    StoredRecord(Buffer buffer, std::string_view line, Json value);

    // The value, parsed on the first call and kept. Callers hold the database's lock.
    const Json& value() const;
    // The kept value, or else a parse of the text into scratch that is not kept: several threads may
    // call this at once, as long as none calls value() meanwhile.
    const Json& valueUsing(Json& scratch) const;
    // The record's line without its line feed.
    std::string_view line() const { return m_line; }

private:
    Buffer m_buffer;
    std::string_view m_line;
    std::string_view m_valueText;
    mutable std::optional<Json> m_value;
};

} // namespace bv::store
