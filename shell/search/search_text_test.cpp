#include "shell/search/search_text.h"

#include <gtest/gtest.h>

namespace bv::shell::search {
namespace {

TEST(FoldSearchText, foldsAccentsLigaturesCaseAndSeparators)
{
    const struct
    {
        const char16_t* text;
        const char16_t* folded;
    } cases[] = {
        {u" Pécs-Szeged, Győr ", u"pecs szeged gyor"},
        {u"Straße", u"strasse"},
        {u"GYŐR", u"gyor"},
        {u"ÆSIR Œuvre", u"aesir oeuvre"},
        {u"Łódź Ďurović Ščepan Ţară", u"lodz durovic scepan tara"},
        {u"Ålesund Ørsted Ñandú", u"alesund orsted nandu"},
        {u"ıldız", u"ildiz"},
        // A letter written with a separate combining acute accent.
        {u"Jose\u0301", u"jose"},
        {u"  ...--  ", u""},
        {u"", u""},
        {u"FIDE 720930", u"fide 720930"},
        {u"Help · User manual", u"help user manual"},
        {u"tab\tand\nnewline", u"tab and newline"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldSearchText(QString::fromUtf16(c.text)), QString::fromUtf16(c.folded))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(FoldSearchText, normalisesNothingBeyondItsTable)
{
    // Letters outside the table keep their form: Cyrillic, Greek with tonos, Vietnamese "ơ" (which
    // has no decomposition step here) and a letter outside the Basic Multilingual Plane.
    EXPECT_EQ(foldSearchText(QStringLiteral("Иванов")), QStringLiteral("иванов"));
    EXPECT_EQ(foldSearchText(QString::fromUtf16(u"Ελλάδα")), QString::fromUtf16(u"ελλάδα"));
    EXPECT_EQ(foldSearchText(QString::fromUtf16(u"ơ")), QString::fromUtf16(u"ơ"));
    EXPECT_EQ(foldSearchText(QString::fromUtf16(u"a\U0001D400b")), QString::fromUtf16(u"a\U0001D400b"));
    // A combining mark outside U+0300..U+036F is no letter, so it separates words.
    EXPECT_EQ(foldSearchText(QString::fromUtf16(u"a\u0483b")), QStringLiteral("a b"));
    // Emoji and other symbols are separators.
    EXPECT_EQ(foldSearchText(QString::fromUtf16(u"open\U0001F600cup")), QStringLiteral("open cup"));
}

} // namespace
} // namespace bv::shell::search
