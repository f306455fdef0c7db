#pragma once

#include <QChar>
#include <QList>
#include <QStringList>
#include <QStringView>

namespace bv::files {

// The rows of a CSV text, one list of values per row. Rows end at a line feed (a last line feed
// ends the last row, it does not open an empty one); values are separated by the separator; a value
// that begins with a double quote (blanks before it are dropped) runs to the next lone double quote,
// may hold separators and line feeds, and reads a doubled double quote as one. Values are texts as
// written, untrimmed. A double quote inside an unquoted value is an ordinary character. Never fails:
// a quoted value that is never closed runs to the end of the text, and unclosedQuote (when given) is
// set to whether that happened.
QList<QStringList> readCsvRows(QStringView text, QChar separator, bool* unclosedQuote = nullptr);

} // namespace bv::files
