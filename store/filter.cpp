/*
 * Builds conditions on JSON documents and tests documents against them. The factory functions make
 * either a test of one field, whose dotted path is split once when the filter is built, or a
 * combination of other filters. Matching walks that tree recursively and stops at the first part
 * that decides the result.
 */
#include "store/filter.h"

namespace bv::store {
namespace {

// "a.b" gives "a" and "b". Empty parts are kept, so an empty path gives one empty key, not the
// whole document.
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

// Returns null for a missing field, but a pointer to a JSON null for one that is present and null.
// The pointer refers into value and lives no longer than it. Arrays are not entered.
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

} // namespace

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
        // A missing field equals nothing, not even a null value; isNull accepts both cases.
        return field && *field == m_value;
    }
    case Kind::IsNull: {
        const Json* field = fieldAt(value, m_path);
        return !field || field->is_null();
    }
    case Kind::All:
        // Without parts this matches every document, while anyOf without parts matches none.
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

} // namespace bv::store
