/*
 * Turns a file's raw bytes into text under a chosen encoding, or refuses the file with a
 * core::FormatError. decodeTournamentFileText is the entry: it checks the size, then hands the
 * bytes to one decoder. Under unicode a leading byte-order mark selects UTF-16 and anything else
 * is read as UTF-8; the Windows pages go through the tables, and ISO-8859-1 maps bytes directly.
 * The decoders lean on the entry's checks, so the UTF-16 one can read the first byte without
 * testing for empty input.
 */
#include "files/import/text_decoding.h"

#include "core/errors.h"

namespace bv::files {
namespace {

// Fills the table places of bytes that have no character. No defined entry has this value, so one
// comparison is enough to find such a byte.
constexpr char16_t Undefined = 0xFFFD;

// The published Windows-1250 code page (Central European), bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> Windows1250 = {
    0x20AC,    Undefined, 0x201A, Undefined, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    Undefined, 0x2030,    0x0160, 0x2039,    0x015A, 0x0164, 0x017D, 0x0179, // 88
    Undefined, 0x2018,    0x2019, 0x201C,    0x201D, 0x2022, 0x2013, 0x2014, // 90
    Undefined, 0x2122,    0x0161, 0x203A,    0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0,    0x02C7,    0x02D8, 0x0141,    0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8,    0x00A9,    0x015E, 0x00AB,    0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0,    0x00B1,    0x02DB, 0x0142,    0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8,    0x0105,    0x015F, 0x00BB,    0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154,    0x00C1,    0x00C2, 0x0102,    0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C,    0x00C9,    0x0118, 0x00CB,    0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110,    0x0143,    0x0147, 0x00D3,    0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158,    0x016E,    0x00DA, 0x0170,    0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155,    0x00E1,    0x00E2, 0x0103,    0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D,    0x00E9,    0x0119, 0x00EB,    0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111,    0x0144,    0x0148, 0x00F3,    0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159,    0x016F,    0x00FA, 0x0171,    0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// The published Windows-1252 code page (Western European), bytes 0x80 to 0x9F; from 0xA0 on it
// equals ISO-8859-1.
constexpr std::array<char16_t, 32> Windows1252 = {
    0x20AC,    Undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,    // 80
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, Undefined, 0x017D, Undefined, // 88
    Undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,    // 90
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, Undefined, 0x017E, 0x0178,    // 98
};

// Declared noreturn so that callers can end a branch here without returning a value.
[[noreturn]] void fail(const char* message)
{
    throw core::FormatError(QString::fromUtf8(message));
}

// One byte gives one UTF-16 unit, so the text has its final size from the start. Byte 0xF5 shows
// the difference between the pages: under Windows-1250 it reads index 0x75 and becomes U+0151,
// under Windows-1252 it lies above 0x9F and stays U+00F5.
QString decodeCodePage(const QByteArray& bytes, TournamentFileEncoding encoding)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    bool undefined = false;
    for (const char byte : bytes) {
        // Plain char may be signed; without the cast 0xF5 could be negative, miss the test for
        // 0x80 and skip the table.
        const auto b = static_cast<unsigned char>(byte);
        char16_t c = b;
        if (b >= 0x80) {
            if (encoding == TournamentFileEncoding::windows1250) {
                c = Windows1250[b - 0x80];
            } else if (b < 0xA0) {
                c = Windows1252[b - 0x80];
            }
        }
        undefined = undefined || c == Undefined;
        *out++ = QChar(c);
    }
    // The loop merely notes an undefined byte; the refusal here keeps a text with replacement
    // characters from being returned.
    if (undefined) {
        fail("This file has characters outside the selected encoding. Choose its original encoding.");
    }
    return text;
}

// Expects the two mark bytes at the start, which the caller has already matched; they choose the
// byte order and are left out of the text.
QString decodeUtf16(const QByteArray& bytes)
{
    // Without this check the division below would silently drop a last odd byte.
    if (bytes.size() % 2 != 0) {
        fail("The UTF-16 file is truncated.");
    }
    const bool littleEndian = static_cast<unsigned char>(bytes[0]) == 0xFF;
    // Minus one for the mark: 10 bytes are 5 units, 4 of them text, and a file of just the mark
    // gives an empty text.
    const qsizetype units = bytes.size() / 2 - 1;
    QString text(units, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned first = in[2 * i];
        const unsigned second = in[2 * i + 1];
        // The little-endian bytes 3D D8 become 0x3D | 0xD800 = 0xD83D.
        text[i] = QChar(static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second));
    }
    // Every surrogate must be half of a pair: a lone one has no UTF-8 form, so the text would not
    // survive being stored.
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c = text[i];
        // A proper pair is stepped over as a whole, by this increment and the loop's own. A high
        // surrogate in the last place fails the bounds test and falls through to the refusal.
        if (c.isHighSurrogate() && i + 1 < units && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            fail("The UTF-16 file contains invalid characters.");
        }
    }
    return text;
}

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no sequence cut
// short by the end of the file.
QString decodeUtf8(const QByteArray& bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString text;
    // Enough room for the whole text: sequences of one to three bytes give one unit, and four
    // bytes give two.
    text.reserve(n);
    // Does not come back, since fail throws; the code after a call can count on a valid length and
    // valid bytes.
    const auto invalid = [] {
        fail("Choose the original text encoding below, or export this file as UTF-8.");
    };
    qsizetype i = 0;
    while (i < n) {
        const unsigned lead = in[i];
        if (lead < 0x80) {
            text.append(QChar(static_cast<char16_t>(lead)));
            ++i;
            continue;
        }
        int length = 0;
        // The range allowed for the second byte. Some lead bytes narrow it, while later bytes may
        // take the full 0x80 to 0xBF.
        unsigned low = 0x80;
        unsigned high = 0xBF;
        char32_t code = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of values below
        // 0x80.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would encode a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F
            // would pass U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            invalid();
        }
        // Must come before the loop, which would otherwise read beyond the end of the bytes.
        if (i + length > n) {
            invalid();
        }
        for (int k = 1; k < length; ++k) {
            const unsigned next = in[i + k];
            const unsigned from = k == 1 ? low : 0x80;
            const unsigned to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                invalid();
            }
            // Appends six bits: for C3 B3 the lead leaves 0x03, and 0x03 << 6 | 0x33 gives 0xF3.
            code = (code << 6) | (next & 0x3F);
        }
        // QChar holds 16 bits, so U+1F600 is stored as the pair D83D DE00.
        if (code > 0xFFFF) {
            text.append(QChar::highSurrogate(code));
            text.append(QChar::lowSurrogate(code));
        } else {
            text.append(QChar(static_cast<char16_t>(code)));
        }
        i += length;
    }
    // The byte-order mark that editors put at the start; the first U+FEFF goes wherever it stands.
    const qsizetype mark = text.indexOf(QChar(0xFEFF));
    if (mark >= 0) {
        text.remove(mark, 1);
    }
    return text;
}

} // namespace

QString tournamentFileEncodingName(TournamentFileEncoding encoding)
{
    switch (encoding) {
    case TournamentFileEncoding::unicode:
        return QStringLiteral("unicode");
    case TournamentFileEncoding::windows1250:
        return QStringLiteral("windows1250");
    case TournamentFileEncoding::windows1252:
        return QStringLiteral("windows1252");
    case TournamentFileEncoding::latin1:
        return QStringLiteral("latin1");
    }
    // Reached when the value is none of the enumerators.
    return {};
}

QString tournamentFileEncodingLabel(TournamentFileEncoding encoding)
{
    switch (encoding) {
    case TournamentFileEncoding::unicode:
        return QStringLiteral("UTF-8 / UTF-16");
    case TournamentFileEncoding::windows1250:
        return QStringLiteral("Windows-1250 · Central Europe");
    case TournamentFileEncoding::windows1252:
        return QStringLiteral("Windows-1252 · Western Europe");
    case TournamentFileEncoding::latin1:
        return QStringLiteral("ISO-8859-1");
    }
    return {};
}

QString tournamentFileEncodingText(TournamentFileEncoding encoding)
{
    return QStringLiteral("TournamentFileEncoding.") + tournamentFileEncodingName(encoding);
}

QString decodeTournamentFileText(const QByteArray& bytes, TournamentFileEncoding encoding)
{
    // Comes first because the unicode branch reads bytes[0].
    if (bytes.isEmpty()) {
        fail("This file is empty.");
    }
    // The limit itself is accepted: 4,000,000 bytes pass and 4,000,001 are refused.
    if (bytes.size() > MaxImportFileBytes) {
        fail("File exceeds 4 MB. Export smaller tournament files.");
    }
    switch (encoding) {
    case TournamentFileEncoding::unicode: {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[1]) : 0;
        // Both mark bytes are needed. A file of the single byte 0xFF goes to the UTF-8 decoder,
        // which refuses it as a lead byte.
        if (bytes.size() >= 2 && ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))) {
            return decodeUtf16(bytes);
        }
        return decodeUtf8(bytes);
    }
    case TournamentFileEncoding::latin1:
        // Cannot refuse a file, as each byte value is the code point of the same number.
        return QString::fromLatin1(bytes);
    case TournamentFileEncoding::windows1250:
    case TournamentFileEncoding::windows1252:
        return decodeCodePage(bytes, encoding);
    }
    return {};
}

} // namespace bv::files
