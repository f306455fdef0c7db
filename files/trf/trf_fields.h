#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>
#include <vector>

namespace bv::files {

// The editions of the FIDE tournament report file. Only trf16 and trf26 are written or read; trf06 is
// named so that callers can tell it apart, and every reader or writer refuses it.
enum class TrfVersion
{
    trf06,
    trf16,
    trf26,
};

// Lines of a report file. Every line, the last one included, ends with CR LF.
QString joinTrfLines(const QStringList& lines);
// Splits at CR LF, CR or LF. A text that ends with a line break gives no empty last line.
QList<QStringView> splitTrfLines(QStringView text);
// The text without its first U+FEFF, wherever it stands (a byte-order mark left by the decoder or an
// editor).
QString removeFirstByteOrderMark(const QString& text);

// One line read from a report file, indexed by character: columns count code points from 1, so a
// name with a character outside the Basic Multilingual Plane leaves every later field in its column.
class TrfLine
{
public:
    TrfLine() = default;
    explicit TrfLine(QString text);

    const QString& text() const { return m_text; }
    // In characters (code points).
    qsizetype length() const;
    // The raw characters of columns first..first+width-1, fewer when the line is shorter, none when it
    // ends before the range.
    QStringView columns(qsizetype first, qsizetype width) const;
    // The raw characters from column first to the end of the line.
    QStringView from(qsizetype first) const;
    bool startsWith(QLatin1StringView prefix) const { return m_text.startsWith(prefix); }

private:
    qsizetype offsetOf(qsizetype column) const;

    QString m_text;
    // The UTF-16 index of every character, then the text's size; empty when every character is one unit.
    std::vector<qsizetype> m_offsets;
};

// readTrfField: the characters of a column range, trimmed at both ends (white space as isWhiteSpace).
QString readTrfField(const TrfLine& line, qsizetype first, qsizetype width);
QString readTrfField(QStringView line, qsizetype first, qsizetype width);
// The trimmed text from column first to the end of the line: a header record's value.
QString readTrfValue(const TrfLine& line, qsizetype first = 5);

// readTrfInt: the integer of a column range, 0 when the range is blank. Throws core::FormatError
// "Invalid number" when the field is not a decimal integer.
qint64 readTrfInt(const TrfLine& line, qsizetype first, qsizetype width);
qint64 readTrfInt(QStringView line, qsizetype first, qsizetype width);

// A decimal integer with an optional sign. Throws core::FormatError "Invalid number", also for an
// empty text.
qint64 parseTrfInt(QStringView text);
// A decimal number ("1.5", "-0.5", "2", "1e1"; "Infinity" and "NaN" parse, callers that need a finite
// value check it). Throws core::FormatError "Invalid double", also for an empty text.
double parseTrfDecimal(QStringView text);

// A fixed-width line under construction, one character per column; its text drops trailing blanks.
class TrfLineBuffer
{
public:
    explicit TrfLineBuffer(qsizetype length = 0);

    qsizetype length() const { return static_cast<qsizetype>(m_chars.size()); }
    QString text() const;
    // Sets one column; the line grows with blanks when it is too short.
    void set(qsizetype column, char32_t c);
    // The first count characters as text, blanks kept.
    QString leading(qsizetype count) const;

private:
    std::u32string m_chars;
};

// A line of length blanks.
TrfLineBuffer newTrfLineBuffer(qsizetype length);

// placeTrfField: cleans the value (as cleanTrfValue) and writes it into the column range, left-aligned
// and cut to the width, or right-aligned. Throws core::FormatError "TRF numeric field overflows: "
// and the value as given when a right-aligned value has more characters than the width.
void placeTrfField(TrfLineBuffer& line, qsizetype first, qsizetype width, QStringView value, bool rightAligned);
// The same for the team records, whose overflow sentence begins "Team TRF numeric field overflows: ".
void placeTeamTrfField(
    TrfLineBuffer& line, qsizetype first, qsizetype width, QStringView value, bool rightAligned = false);

// The FIDE titles of a player record (columns 11-13) are letter codes: g GM, wg WGM, m IM, wm WIM,
// f FM, wf WFM, c CM, wc WCM. trfTitle reads a field as the title it stands for (the code in any case,
// or the title itself as "GM" or "gm"); any other text is kept as read.
QString trfTitle(const QString& field);
// The code of one of the eight titles, to be written right-aligned as programs and FIDE's own files
// do; none for any other title, which is written as it is. A code kept as the title by an older import
// ("g") gives its code as well.
std::optional<QString> trfTitleCode(const QString& title);

// Every CR, LF and TAB replaced by one blank, so a value never breaks or shifts a line.
QString cleanTrfValue(const QString& value);

// A decimal with exactly one digit after the point, rounded to the nearest tenth of the value's
// exact binary value, an exact tie away from zero (0.25 gives 0.3, -1.25 gives -1.3).
QString formatTrfDecimal(double value);
// The same, right-aligned with blanks in width characters (longer texts are kept whole).
QString formatTrfDecimal(double value, qsizetype width);
// The integer in decimal, padded with zeros on the left to digits characters (7 in 4 digits is 0007;
// a longer number keeps all its digits).
QString trfDigits(qint64 value, qsizetype digits);
// The integer in decimal, right-aligned with blanks in width characters.
QString trfRightAligned(qint64 value, qsizetype width);

} // namespace bv::files
