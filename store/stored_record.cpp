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

StoredRecord::StoredRecord(
    Buffer frame, std::string_view head, SharedText value, std::string_view tail, DecodedPtr decoded)
    : m_buffer(std::move(value.owner))
    , m_frame(std::move(frame))
    , m_head(head)
    , m_line(value.text)
    , m_tail(tail)
    , m_valueText(value.text)
    , m_decoded(std::move(decoded))
{
}

StoredRecord StoredRecord::onDisk(
    LineSourcePtr source, std::uint64_t offset, std::size_t length, std::size_t valueStart, std::size_t valueLength)
{
    StoredRecord record;
    record.m_onDisk =
        std::make_shared<const OnDisk>(OnDisk{std::move(source), offset, length, valueStart, valueLength});
    return record;
}

std::string StoredRecord::OnDisk::valueText() const
{
    return source->read(offset + valueStart, valueLength);
}

std::size_t StoredRecord::lineSize() const
{
    return m_onDisk ? m_onDisk->length : m_head.size() + m_line.size() + m_tail.size();
}

void StoredRecord::appendLineTo(std::string& out) const
{
    if (m_onDisk) {
        out += m_onDisk->source->read(m_onDisk->offset, m_onDisk->length);
    } else {
        line().appendTo(out);
    }
}

std::optional<std::pair<std::size_t, std::size_t>> StoredRecord::valuePlace() const
{
    if (m_onDisk) {
        return std::make_pair(m_onDisk->valueStart, m_onDisk->valueLength);
    }
    if (m_valueText.data() == nullptr) {
        return std::nullopt;
    }
    if (!m_head.empty() || !m_tail.empty()) {
        return std::make_pair(m_head.size(), m_valueText.size());
    }
    return std::make_pair(static_cast<std::size_t>(m_valueText.data() - m_line.data()), m_valueText.size());
}

const Json& StoredRecord::value() const
{
    if (!m_value) {
        m_value = m_onDisk ? bv::core::parseJsonText(m_onDisk->valueText()) : bv::core::parseJsonText(m_valueText);
    }
    return *m_value;
}

const Json& StoredRecord::valueUsing(Json& scratch) const
{
    if (m_value) {
        return *m_value;
    }
    scratch = m_onDisk ? bv::core::parseJsonText(m_onDisk->valueText()) : bv::core::parseJsonText(m_valueText);
    return scratch;
}

} // namespace bv::store
