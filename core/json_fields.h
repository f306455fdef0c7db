#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace bv::core {

// Readers of optional keys for the document records: a key that is missing and a key that holds
// null read alike and give the fallback; any other value of the wrong JSON type throws TypeError.
bool isAbsentOrNull(const Json& object, std::string_view key);

QString stringOr(const Json& object, std::string_view key, const QString& fallback);
qint64 intOr(const Json& object, std::string_view key, qint64 fallback);
double numberOr(const Json& object, std::string_view key, double fallback);
bool boolOr(const Json& object, std::string_view key, bool fallback);
std::optional<double> optionalNumber(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);

// An array value, or an empty array when the key is missing or null.
const Json& arrayOrEmpty(const Json& object, std::string_view key);
QList<qint64> intListOr(const Json& object, std::string_view key);
std::optional<QList<qint64>> optionalIntList(const Json& object, std::string_view key);
QList<QString> stringListOr(const Json& object, std::string_view key);

// An empty object with room for the given number of keys. An ordered object copies its entries
// whenever it grows, nested values included, so writers reserve what they will write.
Json reservedObject(std::size_t keys);

Json intListToJson(const QList<qint64>& values);
Json stringListToJson(const QList<QString>& values);

// The records of an array under key, each read by Record::fromJson; a missing or null key is an empty
// list. Throws TypeError for an element that is not an object, and the record reader's errors.
template <typename Record>
QList<Record> readRecords(const Json& object, std::string_view key)
{
    const Json& array = arrayOrEmpty(object, key);
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& element : array) {
        records.append(Record::fromJson(requireObject(element)));
    }
    return records;
}

// The JSON array of the records' own forms, in list order.
template <typename Record>
Json writeRecords(const QList<Record>& records)
{
    Json array = Json::array();
    for (const Record& record : records) {
        array.push_back(record.toJson());
    }
    return array;
}

} // namespace bv::core
