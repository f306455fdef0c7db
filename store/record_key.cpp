/*
 * Builds record keys from text and converts them to the forms callers need; a key holds either an
 * integer or UTF-8 text.
 */
#include "store/record_key.h"

namespace bv::store {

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
    // A text key gives 0, which is also a valid integer key, so isInt() tells them apart.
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

} // namespace bv::store
