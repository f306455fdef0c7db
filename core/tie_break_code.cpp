/*
 * Turns the text of a tie-break option into a spec and, for individual options, back into
 * canonical text. Both parsers upper-case the text, split it at slashes, check the leading code,
 * then match each modifier against the ones that code takes. Every refusal goes through fail,
 * which throws FormatError, so a spec is returned only when the whole text was accepted. The two
 * validity checks run the matching parser and turn that exception into false.
 */
#include "core/tie_break_code.h"

#include "core/errors.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace bv::core {
namespace {

// The comparison is exact and case-sensitive, so it relies on the parsers having upper-cased the
// text.
bool isOneOf(const QString& value, std::initializer_list<const char16_t*> names)
{
    return std::any_of(names.begin(), names.end(), [&value](const char16_t* name) { return value == name; });
}

bool isIndividualCode(const QString& code)
{
    return isOneOf(code, {u"DE",   u"BPG",  u"BWG", u"REP", u"STD", u"SB",  u"ARO", u"TPR", u"PTP", u"APRO",
                          u"APPO", u"RTNG", u"WIN", u"WON", u"PS",  u"TPN", u"BH",  u"FB",  u"AOB", u"KS"});
}

bool isTeamCode(const QString& code)
{
    return isOneOf(code, {u"WIN", u"WON",   u"PS",    u"BH",    u"FB",    u"AOB",   u"KS",    u"TPN",
                          u"BC",  u"TBR",   u"BBE",   u"MPVGP", u"EMMSB", u"EMGSB", u"EGMSB", u"EGGSB",
                          u"EDE", u"EDEBT", u"EDEBB", u"EDET",  u"EDEB",  u"SSSC"});
}

// Each of these is a letter and one digit; the parsers take the digit at index 1 as the cut count
// without checking it again.
bool isCutModifier(const QString& modifier)
{
    return isOneOf(modifier, {u"C1", u"C2", u"M1", u"M2"});
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "L", an optional sign and one to five digits. The value is returned signed.
std::optional<int> koyaLimitOf(const QString& modifier)
{
    if (!modifier.startsWith(u'L')) {
        return std::nullopt;
    }
    qsizetype start = 1;
    bool negative = false;
    if (start < modifier.size() && (modifier[start] == u'+' || modifier[start] == u'-')) {
        negative = modifier[start] == u'-';
        ++start;
    }
    // Five digits cap the value at 99999, so the sum below cannot overflow. A bare "L" or "L+"
    // leaves no digit and is refused here.
    const qsizetype digits = modifier.size() - start;
    if (digits < 1 || digits > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (qsizetype i = start; i < modifier.size(); ++i) {
        if (!isAsciiDigit(modifier[i])) {
            return std::nullopt;
        }
        value = value * 10 + (modifier[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

// "K", a digit 1-9 and up to five more digits.
std::optional<int> ssscFactorOf(const QString& modifier)
{
    if (modifier.size() < 2 || modifier.size() > 7 || modifier[0] != u'K') {
        return std::nullopt;
    }
    // Refusing a leading zero keeps the factor at 1 or more and gives each factor a single
    // spelling; six digits cap it at 999999.
    if (modifier[1] < u'1' || modifier[1] > u'9') {
        return std::nullopt;
    }
    int value = 0;
    for (qsizetype i = 1; i < modifier.size(); ++i) {
        if (!isAsciiDigit(modifier[i])) {
            return std::nullopt;
        }
        value = value * 10 + (modifier[i].unicode() - u'0');
    }
    return value;
}

// Applies to both signs. It is tighter than the five digits koyaLimitOf reads, so "L20001" parses
// as a number and then gets the range message, while "L123456" is not read as a limit at all.
constexpr int MaxKoyaLimit = 20000;

[[noreturn]] void fail(const char16_t* sentence, const QString& option)
{
    throw FormatError(QString::fromUtf16(sentence) + option);
}

} // namespace

TieBreakSpec parseTieBreakOption(const QString& text)
{
    // Only the ends are trimmed, so "BH /C1" keeps the code "BH " and fails. Splitting keeps empty
    // pieces: an empty text still has a first piece, and "BH/" has an empty modifier that the last
    // branch refuses.
    const QStringList pieces = text.trimmed().toUpper().split(u'/');
    TieBreakSpec spec;
    spec.m_code = pieces.first();
    const QString& code = spec.m_code;
    if (!isIndividualCode(code)) {
        fail(u"Unsupported individual tie-break: ", text);
    }
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& modifier = pieces[i];
        // Searches just the modifiers before this one; for the first modifier that range is empty.
        // Texts are compared, so "L5" and "L+5" pass as different and are caught at the Koya
        // branch.
        if (std::find(pieces.begin() + 1, pieces.begin() + i, modifier) != pieces.begin() + i) {
            fail(u"Repeated tie-break option: ", text);
        }
        if (isCutModifier(modifier)) {
            const bool median = modifier.startsWith(u'M');
            const bool cutCode = isOneOf(code, {u"SB", u"ARO", u"PS", u"BH", u"FB"});
            // A non-zero count means a cut or median came earlier, so "BH/C1/C2" and "BH/C1/M1"
            // both fail. SB and PS take a cut but no median.
            if (spec.m_cutCount != 0 || !cutCode || (median && isOneOf(code, {u"SB", u"PS"}))) {
                fail(u"Invalid tie-break modifier: ", text);
            }
            spec.m_cutCount = modifier[1].unicode() - u'0';
            spec.m_isMedian = median;
        } else if (modifier == u"P" && isOneOf(code, {u"DE", u"SB", u"BH", u"FB"})) {
            spec.m_forfeitsAsPlayed = true;
        } else if (modifier == u"F" && code == u"AOB") {
            spec.m_useForeBuchholz = true;
        } else if (modifier == u"R" && isOneOf(code, {u"RTNG", u"TPN"})) {
            spec.m_isReversed = true;
        } else if (const std::optional<int> limit = koyaLimitOf(modifier); limit && code == u"KS") {
            // Tested by flag, not by value, because "L0" is a valid limit that leaves the value at
            // 0.
            if (spec.m_hasKoyaLimit) {
                fail(u"Repeated Koya limit: ", text);
            }
            if (*limit > MaxKoyaLimit || *limit < -MaxKoyaLimit) {
                fail(u"Koya limit is outside supported range: ", text);
            }
            spec.m_koyaLimit = *limit;
            spec.m_hasKoyaLimit = true;
        } else {
            // Known modifiers on a code that does not take them land here too, such as "BH/L5" or
            // "SB/R".
            fail(u"Unsupported tie-break option: ", text);
        }
    }
    return spec;
}

TeamTieBreakSpec parseTeamTieBreakOption(const QString& text)
{
    const QStringList pieces = text.toUpper().split(u'/');
    const QStringList head = pieces.first().split(u':');
    if (head.size() > 2) {
        fail(u"Unsupported team tie-break: ", text);
    }
    TeamTieBreakSpec spec;
    spec.m_code = head.first();
    // With "BH:" the second part is empty, which the checks below treat as no qualifier.
    if (head.size() == 2) {
        spec.m_scoreQualifier = head[1];
    }
    const QString& code = spec.m_code;
    const QString& qualifier = spec.m_scoreQualifier;
    if (!qualifier.isEmpty() && qualifier != u"MP" && qualifier != u"GP") {
        fail(u"Unsupported team tie-break: ", text);
    }
    if (!isTeamCode(code)) {
        fail(u"Unsupported team tie-break: ", text);
    }
    if (!qualifier.isEmpty() && !isOneOf(code, {u"WIN", u"WON", u"PS", u"BH", u"FB", u"AOB", u"KS"})) {
        fail(u"Unexpected team score qualifier: ", text);
    }
    // An empty qualifier fails as well: "WIN" alone is refused, "WIN:MP" passes.
    if (isOneOf(code, {u"WIN", u"WON"}) && qualifier != u"MP") {
        fail(u"Team wins require MP: ", text);
    }
    const bool cutCode = isOneOf(code, {u"PS", u"BH", u"FB", u"EMMSB", u"EMGSB", u"EGMSB", u"EGGSB"});
    const bool playedCode =
        code.startsWith(u"EDE") || isOneOf(code, {u"BH", u"FB", u"EMMSB", u"EMGSB", u"EGMSB", u"EGGSB", u"SSSC"});
    // Local because TeamTieBreakSpec stores the limit alone, and a stored 0 would not show that
    // "L0" was already read.
    bool hasKoyaLimit = false;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& modifier = pieces[i];
        if (std::find(pieces.begin() + 1, pieces.begin() + i, modifier) != pieces.begin() + i) {
            fail(u"Duplicate team tie-break option: ", text);
        }
        // A cut on a code without cuts skips this branch and ends as an unsupported modifier,
        // where the individual parser reports an invalid one.
        if (isCutModifier(modifier) && cutCode) {
            const bool median = modifier.startsWith(u'M');
            if (spec.m_cutCount != 0 || (median && !isOneOf(code, {u"BH", u"FB"}))) {
                fail(u"Invalid team cut: ", text);
            }
            spec.m_cutCount = modifier[1].unicode() - u'0';
            spec.m_isMedian = median;
        } else if (modifier == u"P" && playedCode) {
            spec.m_forfeitsAsPlayed = true;
        } else if (modifier == u"F" && isOneOf(code, {u"AOB", u"SSSC"})) {
            spec.m_useForeBuchholz = true;
        } else if (modifier == u"R" && code == u"TPN") {
            spec.m_isReversed = true;
        } else if (const std::optional<int> limit = koyaLimitOf(modifier); limit && code == u"KS") {
            if (hasKoyaLimit) {
                fail(u"Duplicate Koya limit: ", text);
            }
            if (*limit > MaxKoyaLimit || *limit < -MaxKoyaLimit) {
                fail(u"Koya limit is outside supported range: ", text);
            }
            spec.m_koyaLimit = *limit;
            hasKoyaLimit = true;
        } else if (const std::optional<int> factor = ssscFactorOf(modifier); factor && code == u"SSSC") {
            // Factors with different text, as in "SSSC/K5/K6", pass the duplicate search and are
            // stopped here.
            if (spec.m_ssscFactor) {
                fail(u"Duplicate SSSC factor: ", text);
            }
            spec.m_ssscFactor = factor;
        } else {
            fail(u"Unsupported team tie-break modifier: ", text);
        }
    }
    return spec;
}

bool isValidTieBreakOption(const QString& text)
{
    try {
        parseTieBreakOption(text);
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

bool isValidTeamTieBreakOption(const QString& text)
{
    try {
        parseTeamTieBreakOption(text);
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

// The order of parts is fixed whatever order was parsed, so "fb/p/m1" comes back as "FB/M1/P" and
// equal specs give equal text.
QString formatTieBreakOption(const TieBreakSpec& spec)
{
    QStringList parts{spec.code()};
    if (spec.cutCount() != 0) {
        parts << (spec.isMedian() ? QStringLiteral("M") : QStringLiteral("C")) + QString::number(spec.cutCount());
    }
    if (spec.hasKoyaLimit()) {
        // QString::number writes the minus itself, so only the plus is added: 42 gives "L+42",
        // -350 gives "L-350" and 0 gives "L0".
        parts << (spec.koyaLimit() >= 1 ? QStringLiteral("L+") : QStringLiteral("L"))
                     + QString::number(spec.koyaLimit());
    }
    if (spec.forfeitsAsPlayed()) {
        parts << QStringLiteral("P");
    }
    if (spec.useForeBuchholz()) {
        parts << QStringLiteral("F");
    }
    if (spec.isReversed()) {
        parts << QStringLiteral("R");
    }
    return parts.join(u'/');
}

} // namespace bv::core
