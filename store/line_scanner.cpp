/*
 * Checks JSON text byte by byte without building values, using one shared cursor, m_p, that runs
 * up to m_end. scan and prefixLength set up that state and call value, which picks a token method
 * by the first byte; object and array call value again one level deeper. A token method starts on
 * its token's first byte and on success leaves the cursor just past the last one, while scan,
 * object and array skip the space between tokens. A false result means a syntax error or, with
 * m_unsure set, a text left undecided.
 */
#include "store/line_scanner.h"

#include <array>
#include <charconv>
#include <system_error>

namespace bv::store {

// After Invalid or Unsure, members may still hold what was read before the scan ended, so the list
// is complete for sure only with Valid.
LineScanner::Verdict LineScanner::scan(std::string_view text, std::vector<Member>& members)
{
    members.clear();
    m_members = &members;
    m_p = text.data();
    m_end = m_p + text.size();
    m_unsure = false;
    if (text.starts_with("\xEF\xBB\xBF")) {
        return Verdict::Unsure;
    }
    skipSpace();
    m_rootIsObject = m_p != m_end && *m_p == '{';
    bool ok = value(0);
    if (ok) {
        skipSpace();
        ok = m_p == m_end;
    }
    // Tested before ok because the flag comes with either result: the depth limit returns false,
    // while a number out of range returns true and the scan goes on.
    if (m_unsure) {
        return Verdict::Unsure;
    }
    return ok ? Verdict::Valid : Verdict::Invalid;
}

// Stops after the first complete value and ignores what follows: {"a":1} tail gives 7, and 01
// gives 1 because a number ends after a leading zero.
std::size_t LineScanner::prefixLength(std::string_view text)
{
    // object() adds top-level members through m_members whichever method started it, so it needs a
    // list here too, dropped on return.
    std::vector<Member> members;
    m_members = &members;
    m_p = text.data();
    m_end = m_p + text.size();
    m_unsure = false;
    if (!value(0) || m_unsure) {
        return 0;
    }
    return static_cast<std::size_t>(m_p - text.data());
}

bool LineScanner::isValidUtf8(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const int length = sequenceLength(p, end);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

bool LineScanner::value(int depth)
{
    if (m_p == m_end) {
        return false;
    }
    switch (*m_p) {
    case '{':
        return object(depth);
    case '[':
        return array(depth);
    case '"':
        return string(nullptr);
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    // Any other byte lands here, and number() refuses what is neither a minus nor a digit, such as
    // the ] after the comma in [1,].
    default:
        return number();
    }
}

bool LineScanner::object(int depth)
{
    // The root has depth 0, so with a limit of 2 the text [[1]] passes and the third bracket of
    // [[[1]]] sets the flag.
    if (depth >= m_maxDepth) {
        m_unsure = true;
        return false;
    }
    ++m_p;
    skipSpace();
    if (m_p != m_end && *m_p == '}') {
        ++m_p;
        return true;
    }
    while (true) {
        if (m_p == m_end || *m_p != '"') {
            return false;
        }
        const char* nameStart = m_p + 1;
        bool escaped = false;
        if (!string(&escaped)) {
            return false;
        }
        // The cursor is now past the closing quote, hence the 1 taken off. Escapes stay undecoded
        // in the view, and escaped tells the caller so.
        const std::string_view name(nameStart, static_cast<std::size_t>(m_p - 1 - nameStart));
        skipSpace();
        if (m_p == m_end || *m_p != ':') {
            return false;
        }
        ++m_p;
        skipSpace();
        const char* valueStart = m_p;
        if (!value(depth + 1)) {
            return false;
        }
        // Objects inside a root array have depth 1 or more, so they add nothing. A repeated name
        // is added each time, in text order.
        if (depth == 0) {
            m_members->push_back(
                {name, escaped, std::string_view(valueStart, static_cast<std::size_t>(m_p - valueStart))});
        }
        skipSpace();
        if (m_p == m_end) {
            return false;
        }
        if (*m_p == ',') {
            ++m_p;
            // The loop then demands a quote, which refuses the trailing comma in {"a":1,}.
            skipSpace();
            continue;
        }
        if (*m_p == '}') {
            ++m_p;
            return true;
        }
        return false;
    }
}

bool LineScanner::array(int depth)
{
    if (depth >= m_maxDepth) {
        m_unsure = true;
        return false;
    }
    ++m_p;
    skipSpace();
    if (m_p != m_end && *m_p == ']') {
        ++m_p;
        return true;
    }
    while (true) {
        if (!value(depth + 1)) {
            return false;
        }
        skipSpace();
        if (m_p == m_end) {
            return false;
        }
        if (*m_p == ',') {
            ++m_p;
            skipSpace();
            continue;
        }
        if (*m_p == ']') {
            ++m_p;
            return true;
        }
        return false;
    }
}

// Reads four hex digits of either case and moves past them: 00e9 gives 14 * 16 + 9 = 233. The
// result is -1 for a wrong digit or fewer than four bytes left.
int LineScanner::hex4()
{
    if (m_end - m_p < 4) {
        return -1;
    }
    int code = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *m_p++;
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return -1;
        }
        code = code * 16 + digit;
    }
    return code;
}

bool LineScanner::inRange(const char* p, unsigned char low, unsigned char high)
{
    const auto c = static_cast<unsigned char>(*p);
    return c >= low && c <= high;
}

int LineScanner::sequenceLength(const char* p, const char* end)
{
    const auto c = static_cast<unsigned char>(*p);
    const std::ptrdiff_t left = end - p;
    // Checks the n bytes after the first, testing the bytes left beforehand so that nothing at or
    // past end is read. Just the second byte has a range that depends on the first.
    auto follows = [&](int n, unsigned char low, unsigned char high) {
        if (left < n + 1 || !inRange(p + 1, low, high)) {
            return false;
        }
        for (int i = 2; i <= n; ++i) {
            if (!inRange(p + i, 0x80, 0xBF)) {
                return false;
            }
        }
        return true;
    };
    if (c >= 0xC2 && c <= 0xDF) {
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    }
    // The narrower second-byte ranges bar overlong forms after E0 and F0, surrogates after ED and
    // code points past U+10FFFF after F4.
    if (c == 0xE0) {
        return follows(2, 0xA0, 0xBF) ? 3 : 0;
    }
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        return follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c == 0xED) {
        return follows(2, 0x80, 0x9F) ? 3 : 0;
    }
    if (c == 0xF0) {
        return follows(3, 0x90, 0xBF) ? 4 : 0;
    }
    if (c >= 0xF1 && c <= 0xF3) {
        return follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    if (c == 0xF4) {
        return follows(3, 0x80, 0x8F) ? 4 : 0;
    }
    return 0;
}

// The opening quote is skipped unchecked, so the caller must have seen it. escaped may be null; it
// is set to true but not cleared, so the caller starts it at false.
bool LineScanner::string(bool* escaped)
{
    // The bytes that a string holds as they are: printable ASCII but the quote and the backslash.
    static constexpr auto Plain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) {
            plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        }
        return plain;
    }();
    ++m_p;
    while (true) {
        while (m_p != m_end && Plain[static_cast<unsigned char>(*m_p)]) {
            ++m_p;
        }
        if (m_p == m_end) {
            return false;
        }
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            ++m_p;
            return true;
        }
        if (c < 0x20) {
            return false;
        }
        if (c >= 0x80) {
            const int length = sequenceLength(m_p, m_end);
            if (length == 0) {
                return false;
            }
            m_p += length;
            continue;
        }
        // Quotes, control bytes and non-ASCII bytes were handled above, so this byte is a
        // backslash.
        if (escaped) {
            *escaped = true;
        }
        ++m_p;
        if (m_p == m_end) {
            return false;
        }
        switch (*m_p++) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            break;
        case 'u': {
            const int code = hex4();
            if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
                return false;
            }
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') {
                    return false;
                }
                m_p += 2;
                const int low = hex4();
                // The lower bound also catches the -1 of a failed hex4().
                if (low < 0xDC00 || low > 0xDFFF) {
                    return false;
                }
            }
            break;
        }
        default:
            return false;
        }
    }
}

bool LineScanner::literal(std::string_view word)
{
    // What follows the word is not looked at: in truex the x is refused by the caller, which
    // expects a comma, a closing bracket or the end.
    if (static_cast<std::size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) {
        return false;
    }
    m_p += word.size();
    return true;
}

bool LineScanner::number()
{
    const char* start = m_p;
    if (*m_p == '-') {
        ++m_p;
    }
    if (m_p == m_end) {
        return false;
    }
    if (*m_p == '0') {
        ++m_p;
    } else if (*m_p >= '1' && *m_p <= '9') {
        while (m_p != m_end && isDigit(*m_p)) {
            ++m_p;
        }
    } else {
        return false;
    }
    bool exponent = false;
    if (m_p != m_end && *m_p == '.') {
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p)) {
            return false;
        }
        while (m_p != m_end && isDigit(*m_p)) {
            ++m_p;
        }
    }
    if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
        exponent = true;
        ++m_p;
        if (m_p != m_end && (*m_p == '+' || *m_p == '-')) {
            ++m_p;
        }
        if (m_p == m_end || !isDigit(*m_p)) {
            return false;
        }
        while (m_p != m_end && isDigit(*m_p)) {
            ++m_p;
        }
    }
    // The parser refuses a number beyond the range of a double; only these can be one.
    if (exponent || m_p - start > 300) {
        // A plain number of at most 300 characters stays below 1e300, well within a double, so it
        // skips this conversion.
        double ignored = 0;
        if (std::from_chars(start, m_p, ignored).ec != std::errc()) {
            m_unsure = true;
        }
    }
    return true;
}

} // namespace bv::store
