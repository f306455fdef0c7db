/*
 * Builds records in three forms (a line in memory, a line assembled around a shared value text, a
 * place in a source) and answers questions about line and value for each. isOnDisk() picks between
 * reading the source and using the views. A parsed value is cached in m_value by value(), and the
 * other readers use that cache when it is filled.
 */
#include "store/stored_record.h"

#include <algorithm>

namespace bv::store {

// valueText must lie within line, because valuePlace() gets the offset by subtracting their data
// pointers.
StoredRecord::StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText, DecodedPtr decoded)
    : m_buffer(std::move(buffer))
    , m_line(line)
    , m_valueText(valueText)
    , m_decoded(std::move(decoded))
{
}

// m_valueText stays null here, which is how valuePlace() knows there is no text to point at.
StoredRecord::StoredRecord(Buffer buffer, std::string_view line, Json value)
    : m_buffer(std::move(buffer))
    , m_line(line)
    , m_value(std::move(value))
{
}

// m_line holds the value text alone; line() adds head and tail from m_extra, which has no source
// and so does not count as on disk.
StoredRecord::StoredRecord(
    Buffer frame, std::string_view head, SharedText value, std::string_view tail, DecodedPtr decoded)
    : m_buffer(std::move(value.owner))
    , m_line(value.text)
    , m_valueText(value.text)
    , m_decoded(std::move(decoded))
{
    auto extra = std::make_shared<Extra>();
    extra->frame = std::move(frame);
    extra->head = head;
    extra->tail = tail;
    m_extra = std::move(extra);
}

StoredRecord StoredRecord::onDisk(LineSourcePtr source,
                                  std::uint64_t offset,
                                  std::size_t length,
                                  std::size_t valueStart,
                                  std::size_t valueLength)
{
    auto extra = std::make_shared<Extra>();
    extra->source = std::move(source);
    extra->offset = offset;
    extra->length = length;
    extra->valueStart = valueStart;
    extra->valueLength = valueLength;
    StoredRecord record;
    record.m_extra = std::move(extra);
    return record;
}

std::string StoredRecord::valueFromDisk() const
{
    // valueStart counts from the start of the line: offset 1000 and valueStart 20 read from byte
    // 1020.
    return m_extra->source->read(m_extra->offset + m_extra->valueStart, m_extra->valueLength);
}

std::size_t StoredRecord::lineSize() const
{
    return isOnDisk() ? m_extra->length : line().size();
}

void StoredRecord::appendLineTo(std::string& out) const
{
    if (isOnDisk()) {
        out += m_extra->source->read(m_extra->offset, m_extra->length);
    } else {
        line().appendTo(out);
    }
}

StoredRecord::LineRef StoredRecord::lineRef() const
{
    LineRef ref;
    // Both owners are shared: m_buffer keeps the body alive, m_extra the frame behind head and
    // tail.
    ref.m_buffer = m_buffer;
    ref.m_extra = m_extra;
    if (isOnDisk()) {
        ref.m_source = m_extra->source;
        ref.m_offset = m_extra->offset;
        ref.m_length = m_extra->length;
    } else {
        ref.m_line = line();
    }
    return ref;
}

std::optional<std::pair<std::size_t, std::size_t>> StoredRecord::valuePlace() const
{
    if (isOnDisk()) {
        return std::make_pair(m_extra->valueStart, m_extra->valueLength);
    }
    if (m_valueText.data() == nullptr) {
        return std::nullopt;
    }
    if (m_extra) {
        // m_line is the value itself in this form, so a pointer difference would give 0; a head of
        // 30 bytes puts the value at 30.
        return std::make_pair(m_extra->head.size(), m_valueText.size());
    }
    return std::make_pair(static_cast<std::size_t>(m_valueText.data() - m_line.data()), m_valueText.size());
}

std::string StoredRecord::valuePrefix(std::size_t length) const
{
    if (isOnDisk()) {
        // Without the limit a short value would be followed by the rest of its line.
        return m_extra->source->read(m_extra->offset + m_extra->valueStart, std::min(length, m_extra->valueLength));
    }
    return std::string(m_valueText.substr(0, length));
}

const Json& StoredRecord::value() const
{
    // A parse that throws leaves m_value empty, so the next call tries again.
    if (!m_value) {
        m_value = isOnDisk() ? bv::core::parseJsonText(valueFromDisk()) : bv::core::parseJsonText(m_valueText);
    }
    return *m_value;
}

Json StoredRecord::copyOfValue() const
{
    // A record in memory goes through value() and does keep the parse, so the locking rule of
    // value() holds here too.
    return isOnDisk() && !m_value ? bv::core::parseJsonText(valueFromDisk()) : value();
}

const Json& StoredRecord::valueUsing(Json& scratch) const
{
    if (m_value) {
        return *m_value;
    }
    // The result may be scratch itself, so the caller must keep it alive and unchanged while using
    // the reference.
    scratch = isOnDisk() ? bv::core::parseJsonText(valueFromDisk()) : bv::core::parseJsonText(m_valueText);
    return scratch;
}

} // namespace bv::store
