#pragma once

#include "core/json.h"

#include <QString>

#include <compare>
#include <string>
#include <variant>

namespace bv::store {

using bv::core::Json;

// The key of a record: a text for the named-document stores, an integer for generated keys. Keys of
// one store compare integers before texts, texts by their UTF-8 bytes (code point order).
class RecordKey
{
public:
    RecordKey(qint64 number) // NOLINT: an integer key reads naturally at call sites
        : m_value(number)
    {
    }
    RecordKey(const QString& text);
    RecordKey(const char* text)
        : m_value(std::string(text))
    {
    }
    static RecordKey fromUtf8(std::string text);

    bool isInt() const { return std::holds_alternative<qint64>(m_value); }
    qint64 toInt() const;
    QString toText() const;
    const std::string& utf8() const;
    Json toJson() const;

    friend auto operator<=>(const RecordKey&, const RecordKey&) = default;

private:
    RecordKey() = default;
    std::variant<qint64, std::string> m_value;
};

// A record as listings give it: its key and a copy of its value.
struct Record
{
    RecordKey key;
    Json value;
};

} // namespace bv::store
