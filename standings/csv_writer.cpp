#include "standings/csv_writer.h"

#include <charconv>
#include <cmath>

namespace bv::standings {
namespace {

// The white space a spreadsheet may skip before a formula: the ASCII blanks and line breaks, the
// next-line character, the no-break and other Unicode spaces, the line and paragraph separators and
// the byte-order mark. Counting one too many only costs an apostrophe before a harmless text.
bool isFormulaWhitespace(char32_t c)
{
    switch (c) {
    case U'\t':
    case U'\n':
    case 0x0B:
    case 0x0C:
    case U'\r':
    case U' ':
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

QString guardCsvCell(const QString& text)
{
    // A control character in front may hide a formula from a reader that drops it; after a blank it
    // is only white space, and what follows it decides.
    if (text.startsWith(QLatin1Char('\t')) || text.startsWith(QLatin1Char('\r')) || text.startsWith(QLatin1Char('\n'))) {
        return QLatin1Char('\'') + text;
    }
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (c == U'=' || c == U'+' || c == U'@' || c == U'-') {
            return QLatin1Char('\'') + text;
        }
        if (!isFormulaWhitespace(c)) {
            break;
        }
    }
    return text;
}

} // namespace bv::standings
