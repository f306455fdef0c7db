#pragma once

#include <QString>

namespace bv::shell::search {

// The one normalisation of search text, shared by the global search, the player library filter and
// the federation list: lower-cased, the accented Latin letters of the fold table reduced to their
// base letter ("ß" to "ss", "æ" to "ae", "œ" to "oe"), combining marks U+0300 to U+036F removed,
// every run of characters that are neither letters nor digits made one blank, and the ends trimmed.
// Works on code points; nothing beyond the fold table is normalised.
QString foldSearchText(const QString& text);

} // namespace bv::shell::search
