#include "core/json.h"

#include "core/errors.h"

#include <algorithm>
#include <vector>

namespace bv::core {
namespace {

void appendCanonical(const Json& value, std::string& out)
{
    if (value.is_object()) {
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            keys.push_back(&it.key());
        }
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        out += '{';
        bool first = true;
        for (const std::string* key : keys) {
            if (!first) {
                out += ',';
            }
            first = false;
            out += Json(*key).dump();
            out += ':';
            appendCanonical(value.find(*key).value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendCanonical(element, out);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

[[noreturn]] void typeError()
{
    throw TypeError();
}

} // namespace

std::string canonicalText(const Json& value)
{
    std::string out;
    appendCanonical(value, out);
    return out;
}

bool canonicallyEqual(const Json& a, const Json& b)
{
    return canonicalText(a) == canonicalText(b);
}

Json parseJson(std::string_view text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception&) {
        throw FormatError(QStringLiteral("Invalid JSON."));
    }
}

QString toQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

const Json& requireObject(const Json& value)
{
    if (!value.is_object()) {
        typeError();
    }
    return value;
}

const Json& requireArray(const Json& value)
{
    if (!value.is_array()) {
        typeError();
    }
    return value;
}

bool hasKey(const Json& object, std::string_view key)
{
    return requireObject(object).find(key) != object.end();
}

const Json& requireKey(const Json& object, std::string_view key)
{
    const auto it = requireObject(object).find(key);
    if (it == object.end()) {
        typeError();
    }
    return *it;
}

QString asString(const Json& value)
{
    if (!value.is_string()) {
        typeError();
    }
    return toQString(value.get_ref<const std::string&>());
}

qint64 asInt(const Json& value)
{
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    typeError();
}

double asNumber(const Json& value)
{
    if (!value.is_number()) {
        typeError();
    }
    return value.get<double>();
}

bool asBool(const Json& value)
{
    if (!value.is_boolean()) {
        typeError();
    }
    return value.get<bool>();
}

QString readString(const Json& object, std::string_view key)
{
    return asString(requireKey(object, key));
}

QString readString(const Json& object, std::string_view key, const QString& fallback)
{
    return hasKey(object, key) ? readString(object, key) : fallback;
}

std::optional<QString> readOptionalString(const Json& object, std::string_view key)
{
    if (!hasKey(object, key) || object.find(key)->is_null()) {
        return std::nullopt;
    }
    return readString(object, key);
}

qint64 readInt(const Json& object, std::string_view key)
{
    return asInt(requireKey(object, key));
}

qint64 readInt(const Json& object, std::string_view key, qint64 fallback)
{
    return hasKey(object, key) ? readInt(object, key) : fallback;
}

std::optional<qint64> readOptionalInt(const Json& object, std::string_view key)
{
    if (!hasKey(object, key) || object.find(key)->is_null()) {
        return std::nullopt;
    }
    return readInt(object, key);
}

double readNumber(const Json& object, std::string_view key)
{
    return asNumber(requireKey(object, key));
}

double readNumber(const Json& object, std::string_view key, double fallback)
{
    return hasKey(object, key) ? readNumber(object, key) : fallback;
}

bool readBool(const Json& object, std::string_view key)
{
    return asBool(requireKey(object, key));
}

bool readBool(const Json& object, std::string_view key, bool fallback)
{
    return hasKey(object, key) ? readBool(object, key) : fallback;
}

const Json& readArray(const Json& object, std::string_view key)
{
    return requireArray(requireKey(object, key));
}

const Json& readObject(const Json& object, std::string_view key)
{
    return requireObject(requireKey(object, key));
}

} // namespace bv::core
