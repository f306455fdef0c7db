/*
 * Reads optional keys of JSON objects and writes lists back as JSON arrays. The readers check
 * isAbsentOrNull first and pass a present value on to the strict readers, so a wrong type throws
 * instead of turning into the fallback. The list readers share arrayOrEmpty, which lets one loop
 * serve missing, null and empty lists alike.
 */
#include "core/json_fields.h"

#include "core/reader_errors.h"

namespace bv::core {

// A value that is not an object throws in requireObject, before the lookup, and so never counts as
// an absent key.
bool isAbsentOrNull(const Json& object, std::string_view key)
{
    const auto it = requireObject(object).find(key);
    return it == object.end() || it->is_null();
}

QString stringOr(const Json& object, std::string_view key, const QString& fallback)
{
    return isAbsentOrNull(object, key) ? fallback : readString(object, key);
}

qint64 intOr(const Json& object, std::string_view key, qint64 fallback)
{
    return isAbsentOrNull(object, key) ? fallback : readInt(object, key);
}

double numberOr(const Json& object, std::string_view key, double fallback)
{
    return isAbsentOrNull(object, key) ? fallback : readNumber(object, key);
}

bool boolOr(const Json& object, std::string_view key, bool fallback)
{
    return isAbsentOrNull(object, key) ? fallback : readBool(object, key);
}

std::optional<double> optionalNumber(const Json& object, std::string_view key)
{
    if (isAbsentOrNull(object, key)) {
        return std::nullopt;
    }
    return readNumber(object, key);
}

std::optional<bool> optionalBool(const Json& object, std::string_view key)
{
    if (isAbsentOrNull(object, key)) {
        return std::nullopt;
    }
    return readBool(object, key);
}

// The result may refer into object, so object must outlive its use.
const Json& arrayOrEmpty(const Json& object, std::string_view key)
{
    // Static because the function returns a reference, which a local array would leave dangling.
    static const Json empty = Json::array();
    return isAbsentOrNull(object, key) ? empty : readArray(object, key);
}

QList<qint64> intListOr(const Json& object, std::string_view key)
{
    const Json& array = arrayOrEmpty(object, key);
    QList<qint64> values;
    values.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& element : array) {
        values.append(itemInt(element, key));
    }
    return values;
}

// Keeps an absent list apart from an empty one: null gives nullopt, while [] gives an empty list.
std::optional<QList<qint64>> optionalIntList(const Json& object, std::string_view key)
{
    if (isAbsentOrNull(object, key)) {
        return std::nullopt;
    }
    return intListOr(object, key);
}

QList<QString> stringListOr(const Json& object, std::string_view key)
{
    const Json& array = arrayOrEmpty(object, key);
    QList<QString> values;
    values.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& element : array) {
        values.append(itemString(element, key));
    }
    return values;
}

Json reservedObject(std::size_t keys)
{
    Json object = Json::object();
    // Reserving goes through the underlying container and adds no keys: the object still has size
    // 0.
    object.get_ref<Json::object_t&>().reserve(keys);
    return object;
}

Json intListToJson(const QList<qint64>& values)
{
    Json array = Json::array();
    for (const qint64 value : values) {
        array.push_back(value);
    }
    return array;
}

Json stringListToJson(const QList<QString>& values)
{
    Json array = Json::array();
    for (const QString& value : values) {
        array.push_back(toStdString(value));
    }
    return array;
}

} // namespace bv::core
