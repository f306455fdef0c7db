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
    // What the owner of a store reads a record's value as (a document of its own type), kept with the
    // record so that each version of a value is read once; it goes with the record it was made for.
    class Decoded
    {
    public:
        virtual ~Decoded() = default;
    };
    using DecodedPtr = std::shared_ptr<const Decoded>;

    // A record whose value is still text inside its line, maybe with its decoded form.
    StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText, DecodedPtr decoded = {});
    // A record whose value is at hand already.
    StoredRecord(Buffer buffer, std::string_view line, Json value);

    // The value, parsed on the first call and kept. Callers hold the database's lock.
    const Json& value() const;
    // The kept value, or else a parse of the text into scratch that is not kept: several threads may
    // call this at once, as long as none calls value() meanwhile.
    const Json& valueUsing(Json& scratch) const;
    // The record's line without its line feed.
    std::string_view line() const { return m_line; }
    // The value's text within the line; empty when the record was made from a value at hand.
    std::string_view valueText() const { return m_valueText; }
    // The decoded form, or null. Attaching one is for callers that hold the database's lock, with no
    // other thread reading the record meanwhile.
    const Decoded* decoded() const { return m_decoded.get(); }
    void attachDecoded(DecodedPtr decoded) const { m_decoded = std::move(decoded); }

private:
    Buffer m_buffer;
    std::string_view m_line;
    std::string_view m_valueText;
    mutable std::optional<Json> m_value;
    mutable DecodedPtr m_decoded;
};

} // namespace bv::store
