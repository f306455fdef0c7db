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

Json intListToJson(const QList<qint64>& values);
Json stringListToJson(const QList<QString>& values);

} // namespace bv::core
