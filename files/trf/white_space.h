#pragma once

#include <QString>
#include <QStringView>

namespace bv::files {

// The white space that file readers trim and that the import fingerprint strips: tab to carriage
// return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000
// and U+FEFF. QString::trimmed() misses U+FEFF, which spreadsheet and editor exports leave inside
// lines.
bool isWhiteSpace(char32_t c);

// The text without white space at either end.
QStringView trimWhiteSpace(QStringView text);
QString trimmedText(QStringView text);

// The text split at runs of white space, without empty parts.
QList<QStringView> splitAtWhiteSpace(QStringView text);

} // namespace bv::files
