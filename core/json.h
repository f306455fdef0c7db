#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace bv::core {

// The JSON form of every document. Keys keep the order their writer declares, integers stay 64-bit
// exact and reals always print with a fraction part ("1.0"), which stored files rely on.
using Json = nlohmann::ordered_json;

// The compact text of a value with object keys sorted recursively (by UTF-16 code units): equal
// documents give equal text whatever order their keys were written in.
std::string canonicalText(const Json& value);
bool canonicallyEqual(const Json& a, const Json& b);

// Whether both values surely dump to the same text: the same JSON types throughout, object keys in
// the same order, equal values, reals with the same bits. False says nothing (two reals that are not
// finite both dump as null).
bool identicalJson(const Json& a, const Json& b);

// The deepest nesting of arrays and objects that the system reads or stores. No document of ours
// comes near it; the bound keeps the recursive copies, comparisons and writers of values within the
// stack on hostile input.
inline constexpr int MaxJsonNestingDepth = 256;

// Parses JSON text. Throws FormatError("Invalid JSON.") on malformed text and on text nested more
// than MaxJsonNestingDepth arrays or objects deep.
Json parseJson(std::string_view text);
// Parses JSON text to the value Json::parse gives (a later duplicate key replaces the earlier value
// in its place) and throws what it throws, without its cost on large documents: an object is made
// once all its members are read, where Json::parse grows it member by member, copying the members
// it already has each time it grows. No nesting check: callers bound the depth.
Json parseJsonText(std::string_view text);

// Whether the arrays and objects of a JSON text (brackets inside strings do not count) or of a value
// nest more than levels deep. Neither recurses, so both are safe on any input.
bool textNestsDeeperThan(std::string_view text, int levels);
// How deep the arrays and objects of a JSON text nest (0 for a text without any); the scan stops as
// soon as the depth exceeds stopAbove.
int textNestingDepth(std::string_view text, int stopAbove = std::numeric_limits<int>::max());
bool nestsDeeperThan(const Json& value, int levels);

QString toQString(const std::string& text);
std::string toStdString(const QString& text);

// Typed access to the keys of a JSON object. A missing key or a value of another JSON type throws
// TypeError with a sentence naming the key and what it must hold ("The value "fee" must be a whole
// number."): readers never silently default a mistyped value. The forms with a fallback give it only
// when the key is absent. The values inside lists and maps: core/reader_errors.h.
const Json& requireObject(const Json& value);
const Json& requireArray(const Json& value);
const Json& requireKey(const Json& object, std::string_view key);
bool hasKey(const Json& object, std::string_view key);

QString readString(const Json& object, std::string_view key);
QString readString(const Json& object, std::string_view key, const QString& fallback);
std::optional<QString> readOptionalString(const Json& object, std::string_view key); // absent or null
qint64 readInt(const Json& object, std::string_view key);
qint64 readInt(const Json& object, std::string_view key, qint64 fallback);
std::optional<qint64> readOptionalInt(const Json& object, std::string_view key); // absent or null
double readNumber(const Json& object, std::string_view key);                     // an integer or a real
double readNumber(const Json& object, std::string_view key, double fallback);
bool readBool(const Json& object, std::string_view key);
bool readBool(const Json& object, std::string_view key, bool fallback);
const Json& readArray(const Json& object, std::string_view key);
const Json& readObject(const Json& object, std::string_view key);

// Element forms for arrays of scalars.
QString asString(const Json& value);
qint64 asInt(const Json& value);
double asNumber(const Json& value);
bool asBool(const Json& value);

} // namespace bv::core
