#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bv::store {

// A strict JSON checker that notes the members of a top-level object on the way, so that an opening
// need not build the values. It accepts no text that the JSON parser refuses; where its answer could
// differ (a number that may not fit a double, very deep nesting, a byte-order mark) it is Unsure and
// the parser decides.
class LineScanner
{
public:
    enum class Verdict
    {
        Valid,
        Invalid,
        Unsure
    };

    // A member of a line's top-level object: its name as written between the quotes, and the text of
    // its value.
    struct Member
    {
        std::string_view name;
        bool escaped = false;
        std::string_view value;
    };

    // Containers deeper than maxDepth are left to the parser (Unsure).
    explicit LineScanner(int maxDepth)
        : m_maxDepth(maxDepth)
    {
    }

    // Checks text and fills members with the members of its top-level object (none when the text is
    // no object). The views point into text.
    Verdict scan(std::string_view text, std::vector<Member>& members);
    // The length of the JSON value that text starts with (no space before it), or 0 when text does not
    // start with a value that the scanner is sure of.
    std::size_t prefixLength(std::string_view text);
    // Whether the last text scanned starts with an object.
    bool rootIsObject() const { return m_rootIsObject; }

    // Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
    static bool isValidUtf8(std::string_view text);

private:
    // Inline: compact lines have no space, and the scanner asks between every two tokens.
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
            ++m_p;
        }
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool value(int depth);
    bool object(int depth);
    bool array(int depth);
    int hex4();
    static bool inRange(const char* p, unsigned char low, unsigned char high);
    // The length of the well-formed UTF-8 sequence at p (its first byte is not ASCII) that ends
    // before end, 0 when there is none.
    static int sequenceLength(const char* p, const char* end);
    bool string(bool* escaped);
    bool literal(std::string_view word);
    bool number();

    int m_maxDepth;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    bool m_unsure = false;
    bool m_rootIsObject = false;
    std::vector<Member>* m_members = nullptr;
};

} // namespace bv::store
