/*
 * Checks the search form of names, the reversed sort keys and the list of distinct words on short
 * literal texts.
 */
#include "players/fide/fide_name_folding.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString lives. Failures then show the text itself.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::players::fide {
namespace {

TEST(FideNameFoldingTest, foldsNamesAsTheSearchComparesThem)
{
    struct Case
    {
        const char* name;
        const char* folded;
    };
    // "ß" folds to a single "s", while "Þ" and "Œ" give two letters. The apostrophe, the comma and
    // the no-break space each end a word, and runs of them leave one space.
    const Case cases[] = {
        {"Müller-Lüdenscheidt, Hans", "muller ludenscheidt hans"},
        {"Straße", "strase"},
        {"Øystein", "oystein"},
        {"Yılmaz, Çağrı", "yilmaz cagri"},
        {"Sigurðsson, Þröstur", "sigurdsson throstur"},
        {"Nguyễn, Ngọc Trường Sơn", "nguyen ngoc truong son"},
        {"Œuvre Æsir", "oeuvre aesir"},
        {"  O'Brien,\u00a0  Luke  ", "o brien luke"},
        {"ＡＢＣ ⓐ", "abc a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foldFideSearchName(QString::fromUtf8(c.name)), QString::fromUtf8(c.folded)) << c.name;
    }
    // Combining accents fold like the precomposed letters.
    EXPECT_EQ(foldFideSearchName(QString::fromUtf8("Dvor\u030ca\u0301k")), foldFideSearchName(QString::fromUtf8("Dvořák")));
}

TEST(FideNameFoldingTest, descendingKeysReverseTheOrderOfTexts)
{
    // A text sorts after a longer one that it begins, the reverse of the usual order.
    EXPECT_LT(descendingSortKey(QStringLiteral("abc")), descendingSortKey(QStringLiteral("ab")));
    EXPECT_LT(descendingSortKey(QStringLiteral("b")), descendingSortKey(QStringLiteral("a")));
    EXPECT_LT(descendingSortKey(QStringLiteral("zz")), descendingSortKey(QStringLiteral("z")));
    EXPECT_LT(descendingSortKey(QStringLiteral("a")), descendingSortKey(QString()));
    // The empty text leaves just the closing unit, which is why the key of "a", starting with
    // FF9E, comes before it.
    EXPECT_EQ(descendingSortKey(QString()), QString(QChar(0xFFFF)));
}

TEST(FideNameFoldingTest, aRepeatedWordIsKeptOnceInFirstSeenOrder)
{
    // The second "van" is dropped and the first keeps its place.
    EXPECT_EQ(foldedNameWords(QStringLiteral("van der berg van")),
              (QStringList{QStringLiteral("van"), QStringLiteral("der"), QStringLiteral("berg")}));
}

} // namespace
} // namespace bv::players::fide
