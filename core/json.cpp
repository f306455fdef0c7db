#include "core/json.h"

#include "core/errors.h"
#include "core/reader_errors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace bv::core {
namespace {

// Orders UTF-8 texts as their UTF-16 code units would be ordered. Byte order is code-point order,
// which differs from code-unit order only where a character beyond U+FFFF (a surrogate pair in
// UTF-16, lead byte F0..F4) meets one of U+E000..U+FFFF (lead byte EE or EF).
bool precedesInUtf16(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y) {
            continue;
        }
        if (x >= 0xF0 && (y == 0xEE || y == 0xEF)) {
            return true;
        }
        if (y >= 0xF0 && (x == 0xEE || x == 0xEF)) {
            return false;
        }
        return x < y;
    }
    return a.size() < b.size();
}

void appendCanonical(const Json& value, std::string& out)
{
    if (value.is_object()) {
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            keys.push_back(&it.key());
        }
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) {
            return precedesInUtf16(*a, *b);
        });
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

// What a reader expected of a value, as its sentence names it.
enum class Expected
{
    text,
    wholeNumber,
    number,
    boolean,
    list,
    object,
};

QString expectedText(Expected expected)
{
    switch (expected) {
    case Expected::text:
        return QStringLiteral("a text");
    case Expected::wholeNumber:
        return QStringLiteral("a whole number");
    case Expected::number:
        return QStringLiteral("a number");
    case Expected::boolean:
        return QStringLiteral("true or false");
    case Expected::list:
        return QStringLiteral("a list");
    case Expected::object:
        return QStringLiteral("a group of named values");
    }
    return {};
}

// The subject of a reader's sentence: the value under a key, a value inside the list or map under a
// key, or a value the reader cannot name.
struct Subject
{
    std::string_view key;
    bool item = false;
};

QString subjectText(Subject subject)
{
    if (subject.key.empty()) {
        return QStringLiteral("A value");
    }
    const QString key = quotedName(QString::fromUtf8(subject.key.data(), static_cast<qsizetype>(subject.key.size())));
    return subject.item ? QStringLiteral("Each value in %1").arg(key) : QStringLiteral("The value %1").arg(key);
}

// The sentence names the key that failed, so that whoever reads it can find the value in a stored
// or downloaded document; the caller that knows which document it was names that.
[[noreturn]] void typeError(Subject subject, Expected expected)
{
    throw TypeError(QStringLiteral("%1 must be %2.").arg(subjectText(subject), expectedText(expected)));
}

[[noreturn]] void missingKey(std::string_view key)
{
    throw TypeError(QStringLiteral("%1 is missing.").arg(subjectText(Subject{key})));
}

[[noreturn]] void tooLarge(Subject subject)
{
    throw TypeError(QStringLiteral("%1 is too large.").arg(subjectText(subject)));
}

qint64 intOf(const Json& value, Subject subject)
{
    // A whole number above the signed 64-bit range is read as unsigned; it is no integer of ours.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            tooLarge(subject);
        }
        return static_cast<qint64>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    typeError(subject, Expected::wholeNumber);
}

QString stringOf(const Json& value, Subject subject)
{
    if (!value.is_string()) {
        typeError(subject, Expected::text);
    }
    return toQString(value.get_ref<const std::string&>());
}

double numberOf(const Json& value, Subject subject)
{
    if (!value.is_number()) {
        typeError(subject, Expected::number);
    }
    return value.get<double>();
}

bool boolOf(const Json& value, Subject subject)
{
    if (!value.is_boolean()) {
        typeError(subject, Expected::boolean);
    }
    return value.get<bool>();
}

const Json& arrayOf(const Json& value, Subject subject)
{
    if (!value.is_array()) {
        typeError(subject, Expected::list);
    }
    return value;
}

const Json& objectOf(const Json& value, Subject subject)
{
    if (!value.is_object()) {
        typeError(subject, Expected::object);
    }
    return value;
}

} // namespace

std::string canonicalText(const Json& value)
{
    std::string out;
    appendCanonical(value, out);
    return out;
}

namespace {

bool sameCanonicalText(const Json& a, const Json& b);

// The member of `object` named `key`: where the objects keep their keys in the same order, the one
// at the same position, else a scan.
const Json* memberNamed(const Json& object, const std::string& key, Json::const_iterator& hint)
{
    if (hint != object.end() && hint.key() == key) {
        return &*hint++;
    }
    const auto it = object.find(key);
    if (it == object.end()) {
        return nullptr;
    }
    hint = std::next(it);
    return &*it;
}

bool sameObjectText(const Json& a, const Json& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    auto hint = b.begin();
    for (auto it = a.begin(); it != a.end(); ++it) {
        const Json* other = memberNamed(b, it.key(), hint);
        if (other == nullptr || !sameCanonicalText(it.value(), *other)) {
            return false;
        }
    }
    return true;
}

// Whether both values give the same canonical text, without writing it: keys are unique within an
// object, so equal sizes and every key of one found in the other with the same text is equality.
bool sameCanonicalText(const Json& a, const Json& b)
{
    using Type = Json::value_t;
    const Type x = a.type();
    const Type y = b.type();
    const auto isInteger = [](Type t) {
        return t == Type::number_integer || t == Type::number_unsigned;
    };
    if (isInteger(x) && isInteger(y)) {
        // A signed and an unsigned integer of the same value print alike.
        if (x == y) {
            return a == b;
        }
        const Json& signedValue = x == Type::number_integer ? a : b;
        const Json& unsignedValue = x == Type::number_integer ? b : a;
        const auto value = signedValue.get<std::int64_t>();
        return value >= 0 && static_cast<std::uint64_t>(value) == unsignedValue.get<std::uint64_t>();
    }
    if (x != y) {
        // A real that is not finite prints as null.
        return (x == Type::number_float || y == Type::number_float) && a.dump() == b.dump();
    }
    switch (x) {
    case Type::object:
        return sameObjectText(a, b);
    case Type::array:
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameCanonicalText(a[i], b[i])) {
                return false;
            }
        }
        return true;
    case Type::string:
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case Type::number_float: {
        // Reals print in their shortest exact form, so two finite reals print alike when they are
        // the same number with the same sign; the others print as null.
        const double p = a.get<double>();
        const double q = b.get<double>();
        if (std::isfinite(p) && std::isfinite(q)) {
            return p == q && std::signbit(p) == std::signbit(q);
        }
        return !std::isfinite(p) && !std::isfinite(q);
    }
    default:
        return a == b;
    }
}

} // namespace

bool canonicallyEqual(const Json& a, const Json& b)
{
    return sameCanonicalText(a, b);
}

bool identicalJson(const Json& a, const Json& b)
{
    using Type = Json::value_t;
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case Type::object: {
        if (a.size() != b.size()) {
            return false;
        }
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (x.key() != y.key() || !identicalJson(x.value(), y.value())) {
                return false;
            }
        }
        return true;
    }
    case Type::array:
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!identicalJson(a[i], b[i])) {
                return false;
            }
        }
        return true;
    case Type::number_float: {
        const double p = a.get<double>();
        const double q = b.get<double>();
        return std::memcmp(&p, &q, sizeof p) == 0;
    }
    default:
        // Strings, integers of one signedness, booleans, null and binary values: equal values dump alike.
        return a == b;
    }
}

int textNestingDepth(std::string_view text, int stopAbove)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAbove) {
                    return deepest;
                }
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool textNestsDeeperThan(std::string_view text, int levels)
{
    return textNestingDepth(text, levels) > levels;
}

bool nestsDeeperThan(const Json& value, int levels)
{
    // Containers still to look into, with their own nesting level.
    std::vector<std::pair<const Json*, int>> pending;
    if (value.is_structured()) {
        pending.emplace_back(&value, 1);
    }
    while (!pending.empty()) {
        const auto [container, level] = pending.back();
        pending.pop_back();
        if (level > levels) {
            return true;
        }
        for (const Json& element : *container) {
            if (element.is_structured()) {
                pending.emplace_back(&element, level + 1);
            }
        }
    }
    return false;
}

namespace {

// Builds the value of a text from the parser's events. Each open container keeps its elements (an
// object its members, with keys that can still be moved) until it closes, and is then made in one
// step at its exact size. The frames of the open containers are kept for reuse, with their room.
class DomBuilder
{
public:
    Json take() { return std::move(m_root); }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(true); }
    bool key(Json::string_t& name)
    {
        m_frames[m_depth - 1].members.emplace_back(std::move(name), Json());
        return true;
    }
    bool end_object()
    {
        Frame& frame = m_frames[--m_depth];
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        if (hasDuplicateKeys(frame.members)) {
            // As the parser does: the first place of a key, its last value.
            for (auto& [name, value] : frame.members) {
                members[name] = std::move(value);
            }
        } else {
            members.reserve(frame.members.size());
            for (auto& [name, value] : frame.members) {
                members.emplace_back(std::move(name), std::move(value));
            }
        }
        frame.members.clear();
        return add(std::move(object));
    }
    bool start_array(std::size_t) { return open(false); }
    bool end_array()
    {
        Frame& frame = m_frames[--m_depth];
        Json array(Json::array_t(std::make_move_iterator(frame.elements.begin()),
                                 std::make_move_iterator(frame.elements.end())));
        frame.elements.clear();
        return add(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Frame
    {
        bool isObject = false;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> elements;
    };

    bool open(bool isObject)
    {
        if (m_depth == m_frames.size()) {
            m_frames.emplace_back();
        }
        m_frames[m_depth++].isObject = isObject;
        return true;
    }

    bool add(Json value)
    {
        if (m_depth == 0) {
            m_root = std::move(value);
        } else if (Frame& frame = m_frames[m_depth - 1]; frame.isObject) {
            frame.members.back().second = std::move(value);
        } else {
            frame.elements.push_back(std::move(value));
        }
        return true;
    }

    static bool hasDuplicateKeys(const std::vector<std::pair<std::string, Json>>& members)
    {
        constexpr std::size_t FewMembers = 16;
        if (members.size() <= FewMembers) {
            for (std::size_t i = 1; i < members.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (members[i].first == members[j].first) {
                        return true;
                    }
                }
            }
            return false;
        }
        std::vector<std::string_view> names;
        names.reserve(members.size());
        for (const auto& member : members) {
            names.emplace_back(member.first);
        }
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) != names.end();
    }

    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
    Json m_root;
};

} // namespace

Json parseJsonText(std::string_view text)
{
    DomBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        // The failure as the parser reports it, with its position and message.
        return Json::parse(text.begin(), text.end());
    }
    return builder.take();
}

Json parseJson(std::string_view text)
{
    // Refused before parsing, so that the recursive writers (dump, canonical text) and copies can
    // never run out of stack on hostile input.
    if (textNestsDeeperThan(text, MaxJsonNestingDepth)) {
        throw FormatError(QStringLiteral("Invalid JSON."));
    }
    try {
        return parseJsonText(text);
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
    return objectOf(value, Subject{});
}

const Json& requireArray(const Json& value)
{
    return arrayOf(value, Subject{});
}

const Json& itemObject(const Json& value, std::string_view within)
{
    return objectOf(value, Subject{within, true});
}

bool hasKey(const Json& object, std::string_view key)
{
    return requireObject(object).find(key) != object.end();
}

const Json& requireKey(const Json& object, std::string_view key)
{
    const auto it = requireObject(object).find(key);
    if (it == object.end()) {
        missingKey(key);
    }
    return *it;
}

QString asString(const Json& value)
{
    return stringOf(value, Subject{});
}

qint64 asInt(const Json& value)
{
    return intOf(value, Subject{});
}

double asNumber(const Json& value)
{
    return numberOf(value, Subject{});
}

bool asBool(const Json& value)
{
    return boolOf(value, Subject{});
}

QString itemString(const Json& value, std::string_view within)
{
    return stringOf(value, Subject{within, true});
}

qint64 itemInt(const Json& value, std::string_view within)
{
    return intOf(value, Subject{within, true});
}

QString readString(const Json& object, std::string_view key)
{
    return stringOf(requireKey(object, key), Subject{key});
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
    return intOf(requireKey(object, key), Subject{key});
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
    return numberOf(requireKey(object, key), Subject{key});
}

double readNumber(const Json& object, std::string_view key, double fallback)
{
    return hasKey(object, key) ? readNumber(object, key) : fallback;
}

bool readBool(const Json& object, std::string_view key)
{
    return boolOf(requireKey(object, key), Subject{key});
}

bool readBool(const Json& object, std::string_view key, bool fallback)
{
    return hasKey(object, key) ? readBool(object, key) : fallback;
}

const Json& readArray(const Json& object, std::string_view key)
{
    return arrayOf(requireKey(object, key), Subject{key});
}

const Json& readObject(const Json& object, std::string_view key)
{
    return objectOf(requireKey(object, key), Subject{key});
}

QString quotedName(const QString& name)
{
    // The name comes from a document or a service: a runaway text must not fill the message, and a
    // line break or control character must not shape it.
    constexpr qsizetype MaximumShown = 60;
    QString shown;
    for (const QChar c : name) {
        shown += c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                         || c.category() == QChar::Separator_Paragraph
                     ? QChar(u' ')
                     : c;
    }
    shown = shown.simplified();
    if (shown.size() > MaximumShown) {
        qsizetype kept = MaximumShown - 1;
        if (shown.at(kept - 1).isHighSurrogate()) {
            --kept;
        }
        shown = shown.left(kept).trimmed() + QChar(0x2026);
    }
    return u'"' + shown + u'"';
}

InvalidArgumentError unknownNameError(const QString& name)
{
    return InvalidArgumentError(QStringLiteral("%1 is not a value this app knows.").arg(quotedName(name)));
}

} // namespace bv::core
