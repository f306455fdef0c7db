/*
 * Reads and writes the fixed-column lines of a tournament report, counting columns in code points
 * instead of UTF-16 units. On reading, a TrfLine turns a column range into a view of its text,
 * which is trimmed and then kept as text or parsed as a number. On writing, values are formatted,
 * placed by column into a TrfLineBuffer of blanks and turned back into text. Malformed numbers and
 * right-aligned values that are too wide throw core::FormatError. Views point into the text they
 * were taken from, so that text must outlive them.
 */
#include "files/trf/trf_fields.h"

#include "core/errors.h"
#include "files/trf/white_space.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace bv::files {
namespace {

// Only 0 to 9 count, since the parsers subtract u'0' or narrow to char; a digit of another script,
// such as U+0661, is refused.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// QString holds UTF-16, so a code point above U+FFFF needs two units: U+1D504 becomes D835 DD04.
void appendCodePoint(QString& text, char32_t c)
{
    if (c > 0xFFFF) {
        text.append(QChar::highSurrogate(c));
        text.append(QChar::lowSurrogate(c));
    } else {
        text.append(QChar(static_cast<char16_t>(c)));
    }
}

// One character is replaced by one blank, so cleaning never changes the number of columns; CR LF
// becomes two blanks.
char32_t cleaned(char32_t c)
{
    return c == U'\r' || c == U'\n' || c == U'\t' ? U' ' : c;
}

// Fills exactly width columns from first, blanks included, so whatever stood in the range before
// is overwritten. "12" right-aligned at column 5 in width 4 leaves blanks in 5 and 6 and puts the
// digits in 7 and 8.
void placeField(TrfLineBuffer& line,
                qsizetype first,
                qsizetype width,
                QStringView value,
                bool rightAligned,
                const char* overflowPrefix)
{
    // Walks the value by character, without copies: a 2000-player report places some 50000 fields.
    qsizetype characters = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++characters;
    }
    // Tested before the first set, so a refused value leaves the line as it was. Left-aligned
    // values are cut instead, since a shortened number would read as another number.
    if (rightAligned && characters > width) {
        throw core::FormatError(QString::fromUtf8(overflowPrefix) + value.toString());
    }
    // A left-aligned value longer than the width would give a negative padding; it counts as none.
    const qsizetype padding = std::max<qsizetype>(width - characters, 0);
    qsizetype column = first;
    if (rightAligned) {
        for (qsizetype k = 0; k < padding; ++k) {
            line.set(column++, U' ');
        }
    }
    qsizetype written = 0;
    for (qsizetype i = 0; i < value.size() && written < width; ++i, ++written) {
        const QChar c = value[i];
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            line.set(column++, QChar::surrogateToUcs4(c, value[i + 1]));
            ++i;
        } else {
            // A lone surrogate stays one character of its own, unchanged.
            line.set(column++, cleaned(c.unicode()));
        }
    }
    if (!rightAligned) {
        for (qsizetype k = 0; k < padding; ++k) {
            line.set(column++, U' ');
        }
    }
}

} // namespace

QString joinTrfLines(const QStringList& lines)
{
    // Two more units per line for CR LF, so the text is built in one allocation.
    qsizetype size = 0;
    for (const QString& line : lines) {
        size += line.size() + 2;
    }
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text.append(line);
        text.append(u"\r\n");
    }
    return text;
}

// The lines are views into text and copy nothing; the caller keeps the text alive while it uses
// them.
QList<QStringView> splitTrfLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.sliced(start, i - start));
            // CR LF is one break, so its LF is skipped. LF CR is two breaks with an empty line
            // between them.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

QString removeFirstByteOrderMark(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0xFEFF));
    if (at < 0) {
        return text;
    }
    QString result = text;
    result.remove(at, 1);
    return result;
}

TrfLine::TrfLine(QString text)
    : m_text(std::move(text))
{
    // A line without surrogate pairs needs no offset table, because there a column index is also a
    // UTF-16 index.
    bool pairs = false;
    for (qsizetype i = 0; i + 1 < m_text.size(); ++i) {
        if (m_text.at(i).isHighSurrogate() && m_text.at(i + 1).isLowSurrogate()) {
            pairs = true;
            break;
        }
    }
    if (!pairs) {
        return;
    }
    m_offsets.reserve(static_cast<std::size_t>(m_text.size()) + 1);
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        m_offsets.push_back(i);
        if (m_text.at(i).isHighSurrogate() && i + 1 < m_text.size() && m_text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
    }
    // The closing entry lets offsetOf take the position after the last character as the end of a
    // range. For "a", one surrogate pair and "b" the table is 0, 1, 3, 4, and length() gives 3.
    m_offsets.push_back(m_text.size());
}

qsizetype TrfLine::length() const
{
    return m_offsets.empty() ? m_text.size() : static_cast<qsizetype>(m_offsets.size()) - 1;
}

qsizetype TrfLine::offsetOf(qsizetype column) const
{
    // column is a 0-based character index within 0..length().
    return m_offsets.empty() ? column : m_offsets[static_cast<std::size_t>(column)];
}

QStringView TrfLine::columns(qsizetype first, qsizetype width) const
{
    const qsizetype length = this->length();
    // Turns the 1-based column into a 0-based index. Columns below 1 hold nothing but still use up
    // width: first 0 with width 4 gives columns 1 to 3.
    const qsizetype begin = std::max<qsizetype>(first, 1) - 1;
    if (width <= 0 || begin >= length) {
        return {};
    }
    // The range is cut at the end of the line: first 10 with width 5 on 12 characters gives
    // columns 10 to 12.
    const qsizetype end = std::min(length, first - 1 + width);
    // Reached when the whole range lies before column 1.
    if (end <= begin) {
        return {};
    }
    const qsizetype from = offsetOf(begin);
    return QStringView(m_text).sliced(from, offsetOf(end) - from);
}

QStringView TrfLine::from(qsizetype first) const
{
    const qsizetype begin = std::max<qsizetype>(first, 1) - 1;
    if (begin >= length()) {
        return {};
    }
    return QStringView(m_text).sliced(offsetOf(begin));
}

QString readTrfField(const TrfLine& line, qsizetype first, qsizetype width)
{
    return trimWhiteSpace(line.columns(first, width)).toString();
}

QString readTrfField(QStringView line, qsizetype first, qsizetype width)
{
    // The TrfLine is a temporary, which works because the field is returned as a QString of its
    // own. Each call copies the line and scans it for surrogate pairs, so a caller reading many
    // fields does better to build one TrfLine.
    return readTrfField(TrfLine(line.toString()), first, width);
}

QString readTrfValue(const TrfLine& line, qsizetype first)
{
    return trimWhiteSpace(line.from(first)).toString();
}

qint64 readTrfInt(const TrfLine& line, qsizetype first, qsizetype width)
{
    const QStringView field = trimWhiteSpace(line.columns(first, width));
    // parseTrfInt refuses an empty text, so a blank field has to be answered here.
    return field.isEmpty() ? 0 : parseTrfInt(field);
}

qint64 readTrfInt(QStringView line, qsizetype first, qsizetype width)
{
    return readTrfInt(TrfLine(line.toString()), first, width);
}

qint64 parseTrfInt(QStringView text)
{
    const auto invalid = [] {
        return core::FormatError(QStringLiteral("Invalid number"));
    };
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    // Nothing follows the sign, or the text is empty.
    if (i >= text.size()) {
        throw invalid();
    }
    // Accumulated as a negative number so that the most negative value fits too.
    qint64 value = 0;
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i])) {
            throw invalid();
        }
        const int digit = text[i].unicode() - u'0';
        // Tests that value * 10 - digit stays at or above Min without computing it. The division
        // truncates toward zero, which rounds a negative bound up. At value -922337203685477580
        // the digit 8 still passes and gives Min, while 9 has the bound -922337203685477579 and is
        // refused.
        if (value < (Min + digit) / 10) {
            throw invalid();
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // Min has no positive counterpart in qint64, so negating it would overflow.
        if (value == Min) {
            throw invalid();
        }
        value = -value;
    }
    return value;
}

double parseTrfDecimal(QStringView text)
{
    const auto invalid = [] {
        return core::FormatError(QStringLiteral("Invalid double"));
    };
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    const QStringView body = text.sliced(i);
    // Both words match in this exact spelling only; other spellings fail below for want of a
    // digit.
    if (body == u"Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (body == u"NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // digits ["." digits] | "." digits, then an optional exponent.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(body.size()));
    qsizetype j = 0;
    qsizetype intDigits = 0;
    qsizetype fractionDigits = 0;
    while (j < body.size() && isAsciiDigit(body[j])) {
        ++j;
        ++intDigits;
    }
    if (j < body.size() && body[j] == u'.') {
        ++j;
        while (j < body.size() && isAsciiDigit(body[j])) {
            ++j;
            ++fractionDigits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (intDigits + fractionDigits == 0) {
        throw invalid();
    }
    if (j < body.size() && (body[j] == u'e' || body[j] == u'E')) {
        ++j;
        if (j < body.size() && (body[j] == u'+' || body[j] == u'-')) {
            ++j;
        }
        qsizetype exponentDigits = 0;
        while (j < body.size() && isAsciiDigit(body[j])) {
            ++j;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            throw invalid();
        }
    }
    if (j != body.size()) {
        throw invalid();
    }
    // Every character has matched an ASCII digit, point, sign or exponent letter by now, so
    // narrowing to char loses nothing.
    for (const QChar c : body) {
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    // ".5" is handed on as "0.5". The text is not empty here, since at least one digit was found.
    if (ascii.front() == '.') {
        ascii.insert(ascii.begin(), '0');
    }
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range) {
        // A number too large for a double reads as infinite, one too small as zero.
        const bool tiny = ascii.find("e-") != std::string::npos || ascii.find("E-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc() || end != ascii.data() + ascii.size()) {
        throw invalid();
    }
    // The sign was taken off before the conversion and is put back here, so "-0" gives negative
    // zero.
    return negative ? -value : value;
}

// A negative length counts as 0.
TrfLineBuffer::TrfLineBuffer(qsizetype length)
    : m_chars(static_cast<std::size_t>(std::max<qsizetype>(length, 0)), U' ')
{
}

QString TrfLineBuffer::text() const
{
    // Only U+0020 is dropped at the end; other white space placed in the line stays.
    std::size_t end = m_chars.size();
    while (end > 0 && m_chars[end - 1] == U' ') {
        --end;
    }
    QString text;
    text.reserve(static_cast<qsizetype>(end));
    for (std::size_t i = 0; i < end; ++i) {
        appendCodePoint(text, m_chars[i]);
    }
    return text;
}

QString TrfLineBuffer::leading(qsizetype count) const
{
    QString text;
    const std::size_t end = std::min(m_chars.size(), static_cast<std::size_t>(std::max<qsizetype>(count, 0)));
    for (std::size_t i = 0; i < end; ++i) {
        appendCodePoint(text, m_chars[i]);
    }
    return text;
}

void TrfLineBuffer::set(qsizetype column, char32_t c)
{
    // Columns count from 1, and a column below 1 writes to the first one.
    const auto index = static_cast<std::size_t>(std::max<qsizetype>(column, 1) - 1);
    if (index >= m_chars.size()) {
        // Grows just far enough for the column, so setting column 25 of a 20-column line makes it
        // 25 long, with 21 to 24 blank.
        m_chars.resize(index + 1, U' ');
    }
    m_chars[index] = c;
}

TrfLineBuffer newTrfLineBuffer(qsizetype length)
{
    return TrfLineBuffer(length);
}

void placeTrfField(TrfLineBuffer& line, qsizetype first, qsizetype width, QStringView value, bool rightAligned)
{
    placeField(line, first, width, value, rightAligned, "TRF numeric field overflows: ");
}

void placeTeamTrfField(TrfLineBuffer& line, qsizetype first, qsizetype width, QStringView value, bool rightAligned)
{
    placeField(line, first, width, value, rightAligned, "Team TRF numeric field overflows: ");
}

namespace {

struct TitleCode
{
    const char* title;
    const char* code;
};

// No code equals another entry's title, even ignoring case, so the order of the entries doesn't
// affect a lookup.
constexpr TitleCode TitleCodes[] = {
    {"GM", "g"}, {"WGM", "wg"}, {"IM", "m"}, {"WIM", "wm"}, {"FM", "f"}, {"WFM", "wf"}, {"CM", "c"}, {"WCM", "wc"},
};

} // namespace

QString trfTitle(const QString& field)
{
    for (const TitleCode& entry : TitleCodes) {
        // The whole field is compared, blanks included, so it has to be trimmed beforehand, as
        // readTrfField does.
        if (field.compare(QLatin1StringView(entry.code), Qt::CaseInsensitive) == 0
            || field.compare(QLatin1StringView(entry.title), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(entry.title);
        }
    }
    return field;
}

std::optional<QString> trfTitleCode(const QString& title)
{
    // Going through trfTitle first lets "wg" or "wgm" find its entry as well as "WGM".
    const QString read = trfTitle(title);
    for (const TitleCode& entry : TitleCodes) {
        if (read == QLatin1StringView(entry.title)) {
            return QString::fromLatin1(entry.code);
        }
    }
    return std::nullopt;
}

QString cleanTrfValue(const QString& value)
{
    // Replaces the same characters as cleaned() does for placed fields; the two sets must stay
    // alike.
    QString cleaned = value;
    for (QChar& c : cleaned) {
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            c = u' ';
        }
    }
    return cleaned;
}

QString formatTrfDecimal(double value)
{
    // Infinity and NaN can't be cast to an integer below, so they leave here.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    const double magnitude = std::fabs(value);
    // Below this bound the tenths stay at about 1e16 at most, well within qint64.
    if (magnitude >= 1e15) {
        return QString::number(value, 'f', 1);
    }
    // magnitude * 10 equals product + error exactly; the error decides the ties that the rounded
    // product hides (0.35 is stored a little below 0.35 and rounds down, 0.25 is exact and rounds up).
    const double product = magnitude * 10.0;
    const double error = std::fma(magnitude, 10.0, -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;
    // 0.35 * 10 rounds to 3.5 with a negative error, so it stays at 3 tenths; 0.45 * 10 rounds to
    // 4.5 with a positive error and goes up to 5.
    const bool up = fraction > 0.5 || (fraction == 0.5 && error >= 0);
    const auto tenths = static_cast<qint64>(whole) + (up ? 1 : 0);
    // Tested before the sign is written, so -0.04 gives "0.0" and not "-0.0".
    if (tenths == 0) {
        return QStringLiteral("0.0");
    }
    QString text = value < 0 ? QStringLiteral("-") : QString();
    // -1.25 has 13 tenths after rounding, which splits into 1 and 3 and gives "-1.3".
    text += QString::number(tenths / 10);
    text += u'.';
    text += QChar(u'0' + static_cast<char16_t>(tenths % 10));
    return text;
}

QString formatTrfDecimal(double value, qsizetype width)
{
    return formatTrfDecimal(value).rightJustified(width, u' ');
}

QString trfDigits(qint64 value, qsizetype digits)
{
    if (value < 0) {
        // The sign takes one of the digits characters, so -7 in 4 is "-007".
        return u'-' + QString::number(-value).rightJustified(digits - 1, u'0');
    }
    return QString::number(value).rightJustified(digits, u'0');
}

QString trfRightAligned(qint64 value, qsizetype width)
{
    return QString::number(value).rightJustified(width, u' ');
}

} // namespace bv::files
