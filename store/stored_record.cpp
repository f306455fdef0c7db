#include "store/stored_record.h"

namespace bv::store {

StoredRecord::StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText, DecodedPtr decoded)
    : m_buffer(std::move(buffer))
    , m_line(line)
    , m_valueText(valueText)
    , m_decoded(std::move(decoded))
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
        m_value = bv::core::parseJsonText(m_valueText);
    }
    return *m_value;
}

const Json& StoredRecord::valueUsing(Json& scratch) const
{
    if (m_value) {
        return *m_value;
    }
    scratch = bv::core::parseJsonText(m_valueText);
    return scratch;
}

} // namespace bv::store
