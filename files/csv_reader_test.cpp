/*
 * Runs readCsvRows over a table of small texts, each with its separator, the rows it must give and
 * whether a quoted value is still open at the end.
 */
#include "files/csv_reader.h"

#include "core/rules_test_fixtures.h"

#include <gtest/gtest.h>

namespace bv::files {
namespace {

TEST(CsvReader, readsRowsValuesAndQuotes)
{
    const struct
    {
        const char* text;
        char separator;
        QList<QStringList> rows;
        bool unclosed;
    } cases[] = {
        {"", ',', {}, false},
        {"a,b\n", ',', {{"a", "b"}}, false},
        {"a,b", ',', {{"a", "b"}}, false},
        {"a;b,c\n\n1;2\n", ';', {{"a", "b,c"}, {""}, {"1", "2"}}, false},
        {"\"Smith, J\",2\n", ',', {{"Smith, J", "2"}}, false},
        {"\"say \"\"hi\"\"\";x", ';', {{"say \"hi\"", "x"}}, false},
        {"\"two\nlines\",b\nc", ',', {{"two\nlines", "b"}, {"c"}}, false},
        {"a, \"b, c\" ,d", ',', {{"a", "b, c ", "d"}}, false},
        {"O\"Neil,x", ',', {{"O\"Neil", "x"}}, false},
        {",,\n", ',', {{"", "", ""}}, false},
        {"a,\"open\nb,c\n", ',', {{"a", "open\nb,c\n"}}, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the check below fails if readCsvRows
        // leaves the flag unwritten.
        bool unclosed = !c.unclosed;
        EXPECT_EQ(readCsvRows(QString::fromUtf8(c.text), QChar::fromLatin1(c.separator), &unclosed), c.rows) << c.text;
        EXPECT_EQ(unclosed, c.unclosed) << c.text;
    }
}

} // namespace
} // namespace bv::files
