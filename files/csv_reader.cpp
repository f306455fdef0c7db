/*
 * Splits CSV text in a single pass over its characters. The value and row being built are carried
 * along with two flags: quoted, while inside a quoted value, and atValueStart, while a double
 * quote may still open one.
 */
#include "files/csv_reader.h"

namespace bv::files {

QList<QStringList> readCsvRows(QStringView text, QChar separator, bool* unclosedQuote)
{
    QList<QStringList> rows;
    QStringList row;
    QString value;
    bool quoted = false;
    // Only blanks so far in the value: a double quote here opens a quoted value.
    bool atValueStart = true;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                value += c;
            } else if (i + 1 < n && text[i + 1] == u'"') {
                value += u'"';
                ++i;
            } else {
                // atValueStart stays false, so text after the closing quote joins the value and a
                // further quote there is ordinary.
                quoted = false;
            }
            continue;
        }
        if (c == separator) {
            row.append(value);
            value.clear();
            atValueStart = true;
        } else if (c == u'\n') {
            row.append(value);
            rows.append(row);
            row.clear();
            value.clear();
            atValueStart = true;
        } else if (c == u'"' && atValueStart) {
            value.clear();
            quoted = true;
            atValueStart = false;
        } else {
            value += c;
            atValueStart = atValueStart && (c == u' ' || c == u'\t');
        }
    }
    if (unclosedQuote) {
        *unclosedQuote = quoted;
    }
    // Adds the row that no line feed ended. In an open quoted value a final line feed is part of
    // the value, so that row is still pending too.
    if (n > 0 && (text[n - 1] != u'\n' || quoted)) {
        row.append(value);
        rows.append(row);
    }
    return rows;
}

} // namespace bv::files
