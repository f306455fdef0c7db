#include "standings/csv_writer.h"

#include <charconv>
#include <cmath>

namespace bv::standings {
namespace {

// The whitespace of a regular expression's \s class as JavaScript and Dart define it: the ASCII
// blanks and line breaks, the no-break and other Unicode spaces, the line and paragraph separators
// and the byte-order mark. Unlike the file readers' white space it leaves out U+0085, which that
// class does not hold; the guard follows the class exactly.
bool isFormulaWhitespace(char32_t c)
{
    switch (c) {
    case U'\t':
    case U'\n':
    case 0x0B:
    case 0x0C:
    case U'\r':
    case U' ':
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

bool isFormulaStart(char32_t c)
{
    return c == U'=' || c == U'+' || c == U'@' || c == U'-' || c == U'\t' || c == U'\r';
}

} // namespace

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

QString csvRow(const QStringList& fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& field : fields) {
        escaped.append(csvField(field));
    }
    return escaped.join(QLatin1Char(','));
}

QString csvDocument(const QStringList& rows)
{
    return rows.join(QStringLiteral("\r\n"));
}

QString formatCsvNumber(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer))
                                        : QString::number(value, 'g', 17);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString guardCsvFormula(const QString& text)
{
    // A tab or carriage return right at the start is whitespace and a formula start at once; either
    // way the text is guarded. Any whitespace prefix followed by one of the starters also is.
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (isFormulaStart(c)) {
            return QLatin1Char('\'') + text;
        }
        if (!isFormulaWhitespace(c)) {
            break;
        }
    }
    return text;
}

QString guardCsvCell(const QString& text)
{
    if (text.startsWith(QLatin1Char('\t')) || text.startsWith(QLatin1Char('\r')) || text.startsWith(QLatin1Char('\n'))) {
        return QLatin1Char('\'') + text;
    }
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (c == U'=' || c == U'+' || c == U'@' || c == U'-') {
            return QLatin1Char('\'') + text;
        }
        // The next-line character counts as Unicode white space here.
        if (!isFormulaWhitespace(c) && c != 0x85) {
            break;
        }
    }
    return text;
}

} // namespace bv::standings
