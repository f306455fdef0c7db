#pragma once

#include "core/json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bv::store {

using bv::core::Json;

// A condition on the fields of a record value. Field paths may be nested ("player.fideId"); a field
// that is missing reads as null, and a value that is not an object has no fields.
class Filter
{
public:
    static Filter equals(std::string path, Json value);
    static Filter isNull(std::string path); // missing or null
    static Filter allOf(std::vector<Filter> parts);
    static Filter anyOf(std::vector<Filter> parts);

    bool matches(const Json& value) const;

private:
    enum class Kind
    {
        Equals,
        IsNull,
        All,
        Any
    };
    Kind m_kind = Kind::All;
    std::vector<std::string> m_path;
    Json m_value;
    std::vector<Filter> m_parts;
};

// Selection and order of a listing: an optional filter, key order (ascending unless descending), and
// an optional limit.
struct Finder
{
    std::optional<Filter> filter;
    bool descending = false;
    std::optional<std::size_t> limit;

    static Finder where(Filter condition) { return Finder{std::move(condition), false, std::nullopt}; }
};

} // namespace bv::store
