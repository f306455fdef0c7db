/*
 * Ties the content of a tournament to the schema version of its file. For a tournament in memory
 * it works out the lowest version that can hold it; for a JSON document it checks the version
 * number and refuses keys that are too new for it. It also rewrites tie-break codes whose limit
 * counted points, and repairs two leftovers in tournaments that have been read. A feature tied to
 * a version has its condition in requiredSchemaVersion, and some have a matching gate in
 * checkSchemaVersionGates, so the two must agree on the number.
 */
#include "core/schema_versions.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "core/tournament.h"

#include <cmath>

namespace bv::core {
namespace {

bool isStandardScoring(const ScoringRules& scoring)
{
    // Exact comparison: a NaN or any drift from the standard values needs the version that stores
    // scoring at all.
    return scoring.win == 1.0 && scoring.draw == 0.5 && scoring.loss == 0.0 && scoring.absence == 0.0
        && scoring.bye == 1.0;
}

bool isModifierLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'P' || u == u'p' || u == u'F' || u == u'f' || u == u'R' || u == u'r';
}

// A "/P", "/F" or "/R" modifier, followed by "/" or the end of the code, in any case.
bool hasVersionFiveModifier(const QString& code)
{
    // Stopping one short of the end keeps the look at the next character in range. In "BH/C1/P"
    // the "/C" is passed over and the final "/P" matches; in "BH/Px" nothing does, because the
    // letter must end its part of the code.
    for (qsizetype i = 0; i + 1 < code.size(); ++i) {
        if (code.at(i) == u'/' && isModifierLetter(code.at(i + 1))
            && (i + 2 == code.size() || code.at(i + 2) == u'/')) {
            return true;
        }
    }
    return false;
}

bool needsVersionFive(const Tournament& t)
{
    if (!t.encodedTimeControl.isEmpty() || !t.deputyArbiters.isEmpty() || !t.roundDates.isEmpty()
        || t.bakuBoundary.has_value() || t.registrationClosed) {
        return true;
    }
    for (const TournamentPlayer& player : t.players) {
        for (const auto& [round, points] : player.byes) {
            // A bye worth a full point needs version 5; one worth half a point does not.
            if (points == 1.0) {
                return true;
            }
        }
    }
    for (const Round& round : t.rounds) {
        // An empty list counts too, because being set is itself stored.
        if (round.acceleratedPlayers.has_value()) {
            return true;
        }
    }
    for (const QString& code : t.tieBreaks) {
        if (code.trimmed().toUpper().startsWith(QLatin1String("KS/L")) || hasVersionFiveModifier(code)) {
            return true;
        }
    }
    return false;
}

// Since this does not return, the callers can go on using the version value after their checks
// without a branch for the failure.
[[noreturn]] void unsupportedVersion()
{
    throw FormatError(QStringLiteral("Unsupported Brevanto file version"));
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The decimal text of twice a non-negative decimal number given by its whole part (digits, maybe
// none) and whether it ends in ".5". Done on the digits, so no limit of any width can overflow.
QString doubledDecimal(QStringView whole, bool half)
{
    // Doubles from the last digit to the first, with the half point as the first carry. For 17.5
    // the whole part is "17": 7 * 2 + 1 = 15 writes 5 and carries 1, then 1 * 2 + 1 = 3, giving
    // "35".
    QString digits;
    int carry = half ? 1 : 0;
    for (qsizetype i = whole.size() - 1; i >= 0; --i) {
        const int doubled = (whole.at(i).unicode() - u'0') * 2 + carry;
        digits.prepend(QChar(u'0' + doubled % 10));
        carry = doubled / 10;
    }
    // An empty whole part ends here: ".5" has only its carry and becomes "1", and no digits
    // without a half become "0".
    if (carry > 0 || digits.isEmpty()) {
        digits.prepend(QChar(u'0' + carry));
    }
    qsizetype firstNonZero = 0;
    // Drops leading zeros but keeps the last digit, so "007" doubles to "014" and returns "14",
    // while "00" returns "0".
    while (firstNonZero + 1 < digits.size() && digits.at(firstNonZero) == u'0') {
        ++firstNonZero;
    }
    return digits.mid(firstNonZero);
}

} // namespace

// Tests run from the newest version down and the first match wins, so a new condition belongs in
// the block of its version. A stored version of 5 or more is a lower bound: a file stored as 8
// does not fall back when its eventId is cleared. Below 5 the content alone decides, so a file
// stored as 3 with nothing special in it gives 1.
int Tournament::requiredSchemaVersion() const
{
    bool anyCorrectionRevision = false;
    for (const Round& round : rounds) {
        anyCorrectionRevision = anyCorrectionRevision || round.correctionRevision.has_value();
    }
    if (storedSchemaVersion >= 9 || !resultCorrections.isEmpty() || anyCorrectionRevision) {
        return 9;
    }
    if (storedSchemaVersion >= 8 || !eventId.isEmpty()) {
        return 8;
    }
    if (storedSchemaVersion >= 7 || teamEvent.has_value() || !pointAdjustments.isEmpty()) {
        return 7;
    }
    if (storedSchemaVersion >= 6 || operations.has_value()) {
        return 6;
    }
    if (storedSchemaVersion >= 5 || needsVersionFive(*this)) {
        return 5;
    }
    for (const TournamentPlayer& player : players) {
        if (!player.directoryId.isEmpty()) {
            return 4;
        }
    }
    if (ratingCategory != RatingCategory::standard) {
        return 3;
    }
    for (const TournamentPlayer& player : players) {
        if (!player.ratings.isEmpty() || !player.ratingHistory.isEmpty()) {
            return 3;
        }
    }
    if (!isStandardScoring(scoring)) {
        return 2;
    }
    for (const Round& round : rounds) {
        for (const Game& game : round.games) {
            if (!game.rated || game.result == GameResult::whiteHalf || game.result == GameResult::blackHalf
                || game.result == GameResult::doubleLoss || game.result == GameResult::fullBye) {
                return 2;
            }
        }
    }
    return 1;
}

// Returns the code untouched, spaces included, when it does not match. Otherwise " ks/l1.5"
// becomes "KS/L+3" and "KS/L-2" becomes "KS/L-4". The result matches the pattern again, so a
// second run would double the limit once more: apply it just once to a code.
QString migrateTieBreakCode(const QString& code)
{
    // Matches ^KS/L([+-]?(\d+|\d*\.5))$ on the trimmed code, without regard to case.
    const QString trimmed = code.trimmed();
    // At least five characters means that one follows the prefix, which number.front() below
    // relies on.
    if (trimmed.size() < 5 || trimmed.left(4).compare(QLatin1String("KS/L"), Qt::CaseInsensitive) != 0) {
        return code;
    }
    QStringView number = QStringView(trimmed).mid(4);
    bool negative = false;
    if (number.front() == u'+' || number.front() == u'-') {
        negative = number.front() == u'-';
        number = number.mid(1);
    }
    bool half = false;
    if (number.endsWith(QLatin1String(".5"))) {
        half = true;
        // After ".5" is cut off the number may be empty, as in "KS/L.5"; without it an empty
        // number means a lone sign, which is no limit.
        number.chop(2);
    } else if (number.isEmpty()) {
        return code;
    }
    // Only 0 to 9 may pass, because doubledDecimal subtracts '0' from each character.
    for (const QChar c : number) {
        if (!isAsciiDigit(c)) {
            return code;
        }
    }
    // The limit counted points; it now counts half points: twice the number, which is always whole.
    const QString doubled = doubledDecimal(number, half);
    // Zero carries no sign, so "KS/L-0" and "KS/L+00" both become "KS/L0".
    if (doubled == QLatin1String("0")) {
        return QStringLiteral("KS/L0");
    }
    return QStringLiteral("KS/L") + (negative ? QLatin1Char('-') : QLatin1Char('+')) + doubled;
}

QStringList migrateTieBreakCodes(const QStringList& codes)
{
    QStringList migrated;
    migrated.reserve(codes.size());
    for (const QString& code : codes) {
        migrated.append(migrateTieBreakCode(code));
    }
    return migrated;
}

// Returns the version once it is a whole number in the supported range and no gated key is too new
// for it; otherwise it throws. The gates look for the key alone, so an empty list or null under it
// is refused as well.
int checkSchemaVersionGates(const Json& document)
{
    requireObject(document);
    const auto versionIt = document.find("schemaVersion");
    if (versionIt == document.end() || !versionIt->is_number()) {
        unsupportedVersion();
    }
    int version = 0;
    if (versionIt->is_number_float()) {
        const double value = versionIt->get<double>();
        // A whole version written as a real is a value of the wrong JSON type, not an unknown version.
        if (std::isfinite(value) && value == std::floor(value) && value >= MinSchemaVersion
            && value <= CurrentSchemaVersion) {
            throw TypeError(QStringLiteral("The value \"schemaVersion\" must be a whole number."));
        }
        // Reached by fractions such as 3.5 and by reals outside the supported range.
        unsupportedVersion();
    }
    if (versionIt->is_number_unsigned()) {
        // The range is checked at full width before narrowing: 4294967297 cast to a 32-bit int
        // first would pass for version 1.
        const auto value = versionIt->get<std::uint64_t>();
        if (value < static_cast<std::uint64_t>(MinSchemaVersion) || value > static_cast<std::uint64_t>(CurrentSchemaVersion)) {
            unsupportedVersion();
        }
        version = static_cast<int>(value);
    } else {
        const auto value = versionIt->get<std::int64_t>();
        if (value < MinSchemaVersion || value > CurrentSchemaVersion) {
            unsupportedVersion();
        }
        version = static_cast<int>(value);
    }

    if (version < 7 && document.contains("pointAdjustments")) {
        throw FormatError(QStringLiteral("Individual point adjustments require schema 7."));
    }
    if (version < 8 && (document.contains("eventId") || document.contains("groupName"))) {
        throw FormatError(QStringLiteral("Tournament groups require schema 8."));
    }
    if (version < 9) {
        bool corrected = document.contains("resultCorrections");
        // The rounds are searched only when the top-level key has not settled the matter, and one
        // round with a revision is enough.
        if (!corrected) {
            for (const Json& round : readArray(document, "rounds")) {
                if (!itemObject(round, "rounds").contains("correctionRevision")) {
                    continue;
                }
                corrected = true;
                break;
            }
        }
        if (corrected) {
            throw FormatError(QStringLiteral("Result corrections require schema 9."));
        }
    }
    return version;
}

// Changes the tournament in place. Neither repair matches again after it has been applied, so a
// repeated call does no harm.
void normaliseReadTournament(Tournament& t)
{
    // Discarding the draft of round 1 used to leave the Baku boundary of that pairing behind.
    if (t.bakuBoundary.has_value() && t.acceleration == QLatin1String("baku") && !t.teamEvent.has_value()
        && t.rounds.isEmpty()) {
        for (const Json& entry : t.audit) {
            const auto action = entry.find("action");
            // The type is checked first because get_ref throws on a value that is not a string. An
            // entry that is no object has no "action" to find and is skipped.
            if (action != entry.end() && action->is_string()
                && action->get_ref<const std::string&>() == "Discarded draft round 1") {
                t.bakuBoundary.reset();
                break;
            }
        }
    }
    // The sample tournament was renamed; documents made before keep their games under the new name.
    if (t.demo && t.name == QLatin1String("Danube Open")) {
        // Both the demo flag and the exact old name are required, so a tournament without the flag
        // keeps its name, city and federation.
        t.name = QStringLiteral("Prague Open");
        t.city = QStringLiteral("Prague");
        t.federation = QStringLiteral("CZE");
    }
}

} // namespace bv::core
