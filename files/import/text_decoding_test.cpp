/*
 * Checks the decoding of import files through its public functions, mainly with tables of byte
 * sequences and the text or refusal expected for them. Helpers build the bytes and turn a refusal
 * into its message, so that both kinds of result can be compared as strings. The cases stay close
 * to the borders of the rules: the size limit, cut sequences, lone surrogates and bytes that a
 * code page leaves undefined.
 */
#include "files/import/text_decoding.h"

#include "core/errors.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace bv::files {
namespace {

using Encoding = TournamentFileEncoding;

// Takes numbers so that zero bytes can be written; a QByteArray made from a plain C string would
// end at the first zero.
QByteArray bytes(std::initializer_list<unsigned> values)
{
    QByteArray result;
    for (const unsigned value : values) {
        result.append(static_cast<char>(value));
    }
    return result;
}

// Catches core::FormatError alone, so an exception of another kind still breaks the test. The
// bracketed result marks data that decoded when a refusal was expected.
QString failure(const QByteArray& data, Encoding encoding)
{
    try {
        decodeTournamentFileText(data, encoding);
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(decoded)");
}

const QString Unicode = QStringLiteral("Choose the original text encoding below, or export this file as UTF-8.");
const QString Outside =
    QStringLiteral("This file has characters outside the selected encoding. Choose its original encoding.");
const QString Invalid16 = QStringLiteral("The UTF-16 file contains invalid characters.");

// Walks the array itself, so the expected lists also fix the order in which the encodings are
// offered.
TEST(TextDecoding, encodingsHaveTheirNamesLabelsAndOrder)
{
    QStringList labels;
    QStringList texts;
    for (const Encoding encoding : AllTournamentFileEncodings) {
        labels.append(tournamentFileEncodingLabel(encoding));
        texts.append(tournamentFileEncodingText(encoding));
    }
    EXPECT_EQ(labels,
              QStringList(
                  {"UTF-8 / UTF-16", "Windows-1250 · Central Europe", "Windows-1252 · Western Europe", "ISO-8859-1"}));
    EXPECT_EQ(texts,
              QStringList({"TournamentFileEncoding.unicode",
                           "TournamentFileEncoding.windows1250",
                           "TournamentFileEncoding.windows1252",
                           "TournamentFileEncoding.latin1"}));
}

TEST(TextDecoding, sizeLimitsHoldForEveryEncoding)
{
    // The letter is one byte and one character in all four encodings, so a single input serves for
    // the exact limit and, with one more byte, for the refusal.
    const QByteArray limit(4'000'000, 'a');
    for (const Encoding encoding : AllTournamentFileEncodings) {
        EXPECT_EQ(failure({}, encoding), QStringLiteral("This file is empty."));
        EXPECT_EQ(decodeTournamentFileText(limit, encoding).size(), 4'000'000);
        EXPECT_EQ(failure(limit + 'a', encoding),
                  QStringLiteral("File exceeds 4 MB. Export smaller tournament files."));
    }
}

TEST(TextDecoding, unicode_readsUtf8StrictlyAndUtf16ByItsMark)
{
    // Rows with expected text, apart from the last, which holds a marker for refusal. In the row
    // without a UTF-16 mark the zero bytes are ordinary characters, and the length 4 is passed
    // because the text contains them.
    const struct
    {
        const char* what;
        QByteArray data;
        QString text;
    } decoded[] = {
        {"UTF-8", QByteArray("T\xC3\xB3th \xF0\x9F\x98\x80"), QString::fromUcs4(U"Tóth \U0001F600")},
        {"UTF-8 with its mark",
         QByteArray("\xEF\xBB\xBF"
                    "012 A"),
         QStringLiteral("012 A")},
        {"a later U+FEFF without a mark loses only the first one",
         QByteArray("a\xEF\xBB\xBF"
                    "b\xEF\xBB\xBF"),
         QStringLiteral("ab\uFEFF")},
        {"UTF-16 little-endian",
         bytes({0xFF, 0xFE, 'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}),
         QString::fromUcs4(U"Aé\U0001F600")},
        {"UTF-16 big-endian", bytes({0xFE, 0xFF, 0, 'A', 0x01, 0x51}), QStringLiteral("Aő")},
        {"UTF-16 without a mark is UTF-8", bytes({'A', 0, 'B', 0}), QString::fromUcs4(U"A\0B\0", 4)},
        {"only the mark", bytes({0xFF, 0xFE}), QString()},
        {"a byte of 0xFF alone is not a mark", QByteArray("\xFF"), QStringLiteral("(refused)")},
    };
    for (const auto& c : decoded) {
        // The marker row is compared by message, since decoding it throws.
        if (c.text == u"(refused)") {
            EXPECT_EQ(failure(c.data, Encoding::unicode), Unicode) << c.what;
        } else {
            EXPECT_EQ(decodeTournamentFileText(c.data, Encoding::unicode), c.text) << c.what;
        }
    }
    // Each row breaks one rule. The bytes 3D D8 at the end form the high surrogate D83D with
    // nothing after it, and DE 00 in big-endian order is a low surrogate with no high one before
    // it.
    const struct
    {
        const char* what;
        QByteArray data;
        QString message;
    } refused[] = {
        {"a Windows-1252 byte",
         QByteArray("Gr\xFC"
                    "ber"),
         Unicode},
        {"an overlong form", QByteArray("\xC0\xAF"), Unicode},
        {"an encoded surrogate", QByteArray("\xED\xA0\x80"), Unicode},
        {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), Unicode},
        {"a sequence cut by the end", QByteArray("ab\xE2\x82"), Unicode},
        {"a lone continuation byte", QByteArray("\x80"), Unicode},
        {"odd UTF-16", bytes({0xFF, 0xFE, 'A', 0, 'B'}), QStringLiteral("The UTF-16 file is truncated.")},
        {"a lone high surrogate at the end", bytes({0xFF, 0xFE, 'A', 0, 0x3D, 0xD8}), Invalid16},
        {"a lone low surrogate", bytes({0xFE, 0xFF, 0xDE, 0x00, 0, 'A'}), Invalid16},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(failure(c.data, Encoding::unicode), c.message) << c.what;
    }
}

TEST(TextDecoding, codePagesMapTheirTablesAndRefuseUndefinedBytes)
{
    // A zero in a page's column means that the page has no character for the byte and must refuse
    // it: 0x83 is refused under Windows-1250 and gives ƒ under Windows-1252, while 0x81 is refused
    // by both.
    const struct
    {
        unsigned byte;
        char16_t windows1250;
        char16_t windows1252;
    } cases[] = {
        {0x41, u'A', u'A'}, {0xE9, u'é', u'é'}, {0x8A, u'Š', u'Š'}, {0x80, u'€', u'€'}, {0xF5, u'ő', u'õ'},
        {0xFB, u'ű', u'û'}, {0xD5, u'Ő', u'Õ'}, {0xA3, u'Ł', u'£'}, {0x9E, u'ž', u'ž'}, {0x8C, u'Ś', u'Œ'},
        {0xFF, u'˙', u'ÿ'}, {0x9F, u'ź', u'Ÿ'}, {0x83, 0, u'ƒ'},    {0x88, 0, u'ˆ'},    {0x98, 0, u'˜'},
        {0x8D, u'Ť', 0},    {0x8F, u'Ź', 0},    {0x9D, u'ť', 0},    {0x81, 0, 0},       {0x90, 0, 0},
    };
    for (const auto& c : cases) {
        // The leading letter shows that ASCII passes unchanged and that an undefined byte is found
        // behind valid text.
        const QByteArray data = bytes({'a', c.byte});
        for (const auto& [encoding, expected] :
             {std::pair{Encoding::windows1250, c.windows1250}, std::pair{Encoding::windows1252, c.windows1252}}) {
            if (expected == 0) {
                EXPECT_EQ(failure(data, encoding), Outside) << std::hex << c.byte;
            } else {
                EXPECT_EQ(decodeTournamentFileText(data, encoding), QString(u'a') + QChar(expected))
                    << std::hex << c.byte;
            }
        }
        // ISO-8859-1 accepts the whole table, including the bytes both pages refuse: 0x81 becomes
        // U+0081.
        EXPECT_EQ(decodeTournamentFileText(data, Encoding::latin1),
                  QString(u'a') + QChar(static_cast<char16_t>(c.byte)));
    }
}

} // namespace
} // namespace bv::files
