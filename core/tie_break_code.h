#pragma once

#include <QString>

#include <optional>

namespace bv::core {

// One parsed individual tie-break option such as "BH/C1" or "KS/L+5". Built only by
// parseTieBreakOption, so every value names a supported code with modifiers that code allows.
class TieBreakSpec
{
public:
    // Upper case, one of the twenty individual codes.
    const QString& code() const { return m_code; }
    // 0 without a cut or median modifier, else 1 or 2.
    int cutCount() const { return m_cutCount; }
    // A median drops that many highest and lowest opponents; a cut only the lowest.
    bool isMedian() const { return m_isMedian; }
    bool forfeitsAsPlayed() const { return m_forfeitsAsPlayed; }
    bool useForeBuchholz() const { return m_useForeBuchholz; }
    bool isReversed() const { return m_isReversed; }
    // Signed, within -20000..20000; 0 when none was given.
    int koyaLimit() const { return m_koyaLimit; }
    // Tells "KS/L0" from "KS".
    bool hasKoyaLimit() const { return m_hasKoyaLimit; }

    bool operator==(const TieBreakSpec&) const = default;

private:
    friend TieBreakSpec parseTieBreakOption(const QString& text);
    TieBreakSpec() = default;

    QString m_code;
    int m_cutCount = 0;
    bool m_isMedian = false;
    bool m_forfeitsAsPlayed = false;
    bool m_useForeBuchholz = false;
    bool m_isReversed = false;
    int m_koyaLimit = 0;
    bool m_hasKoyaLimit = false;
};

// One parsed team tie-break option such as "BH:MP/C1" or "SSSC/K10". Built only by
// parseTeamTieBreakOption.
class TeamTieBreakSpec
{
public:
    // Upper case, one of the twenty-two team codes ("MPVGP" for "MPvGP").
    const QString& code() const { return m_code; }
    // "MP", "GP" or empty.
    const QString& scoreQualifier() const { return m_scoreQualifier; }
    int cutCount() const { return m_cutCount; }
    bool isMedian() const { return m_isMedian; }
    bool forfeitsAsPlayed() const { return m_forfeitsAsPlayed; }
    bool useForeBuchholz() const { return m_useForeBuchholz; }
    bool isReversed() const { return m_isReversed; }
    // Signed, within -20000..20000; 0 when none was given.
    int koyaLimit() const { return m_koyaLimit; }
    // The K factor of SSSC, 1..999999.
    std::optional<int> ssscFactor() const { return m_ssscFactor; }

    bool operator==(const TeamTieBreakSpec&) const = default;

private:
    friend TeamTieBreakSpec parseTeamTieBreakOption(const QString& text);
    TeamTieBreakSpec() = default;

    QString m_code;
    QString m_scoreQualifier;
    int m_cutCount = 0;
    bool m_isMedian = false;
    bool m_forfeitsAsPlayed = false;
    bool m_useForeBuchholz = false;
    bool m_isReversed = false;
    int m_koyaLimit = 0;
    std::optional<int> m_ssscFactor;
};

// Parses one individual option; surrounding blanks and letter case do not matter. Throws FormatError
// whose message ends with the text exactly as passed in.
TieBreakSpec parseTieBreakOption(const QString& text);
// Parses one team option; letter case does not matter, blanks do. Throws FormatError whose message ends
// with the text exactly as passed in.
TeamTieBreakSpec parseTeamTieBreakOption(const QString& text);

// True when the parser accepts the text; only a FormatError counts as a refusal.
bool isValidTieBreakOption(const QString& text);
bool isValidTeamTieBreakOption(const QString& text);

// The canonical text: code, cut, Koya limit, P, F, R, joined by "/" ("BH/C1", "KS/L+5", "KS/L0").
QString formatTieBreakOption(const TieBreakSpec& spec);

} // namespace bv::core
