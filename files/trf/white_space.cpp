/*
 * Decides which characters count as white space, and trims and splits text by that one rule. The
 * trimming and splitting functions test one UTF-16 unit at a time through isWhiteSpace.
 * trimWhiteSpace and splitAtWhiteSpace return views into the caller's text, which must outlive
 * them; trimmedText returns a copy.
 */
#include "files/trf/white_space.h"

#include <QList>

namespace bv::files {

bool isWhiteSpace(char32_t c)
{
    if (c <= 0x20) {
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    }
    if (c < 0x85) {
        return false;
    }
    switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView trimWhiteSpace(QStringView text)
{
    // Every white-space character lies in the Basic Multilingual Plane, so a surrogate is never trimmed.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode())) {
        ++begin;
    }
    while (end > begin && isWhiteSpace(text[end - 1].unicode())) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QString trimmedText(QStringView text)
{
    return trimWhiteSpace(text).toString();
}

QList<QStringView> splitAtWhiteSpace(QStringView text)
{
    QList<QStringView> parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && isWhiteSpace(text[i].unicode())) {
            ++i;
        }
        const qsizetype start = i;
        while (i < n && !isWhiteSpace(text[i].unicode())) {
            ++i;
        }
        // White space at the end leaves an empty run, which is skipped: " a  b " gives "a" and
        // "b", and a blank text an empty list.
        if (i > start) {
            parts.append(text.sliced(start, i - start));
        }
    }
    return parts;
}

} // namespace bv::files
