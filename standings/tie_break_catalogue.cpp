/*
 * Turns tie-break options and tournament progress into English display text. An option string goes
 * through the core parser, its code is looked up in a fixed name table, and its modifiers are
 * collected in a list that is joined after the name. Half-point counts are worded by one helper,
 * which the Koya limit text also uses. The stage labels depend on the tournament's finished flag
 * and its last round.
 */
#include "standings/tie_break_catalogue.h"

#include "core/errors.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "standings/standings_calculator.h"

#include <QHash>
#include <QStringList>

#include <cstdlib>

namespace bv::standings {

namespace {

// Falls back to the code itself when the table has no entry, so a code that parses but is not
// listed here still shows as its own letters and not as an empty name.
QString codeName(const QString& code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("DE"), QStringLiteral("Direct encounter")},
        {QStringLiteral("BPG"), QStringLiteral("Games played with Black")},
        {QStringLiteral("BWG"), QStringLiteral("Games won with Black")},
        {QStringLiteral("REP"), QStringLiteral("Rounds the player elected to play")},
        {QStringLiteral("STD"), QStringLiteral("Standard points (1 / \u00bd / 0)")},
        {QStringLiteral("SB"), QStringLiteral("Sonneborn\u2013Berger")},
        {QStringLiteral("ARO"), QStringLiteral("Average rating of opponents")},
        {QStringLiteral("TPR"), QStringLiteral("Tournament performance rating")},
        {QStringLiteral("PTP"), QStringLiteral("Perfect tournament performance")},
        {QStringLiteral("APRO"), QStringLiteral("Average performance rating of opponents")},
        {QStringLiteral("APPO"), QStringLiteral("Average perfect performance of opponents")},
        {QStringLiteral("RTNG"), QStringLiteral("Rating")},
        {QStringLiteral("WIN"), QStringLiteral("Number of wins")},
        {QStringLiteral("WON"), QStringLiteral("Games won over the board")},
        {QStringLiteral("PS"), QStringLiteral("Progressive score")},
        {QStringLiteral("TPN"), QStringLiteral("Pairing number")},
        {QStringLiteral("BH"), QStringLiteral("Buchholz")},
        {QStringLiteral("FB"), QStringLiteral("Fore Buchholz")},
        {QStringLiteral("AOB"), QStringLiteral("Average of opponents\u2019 Buchholz")},
        {QStringLiteral("KS"), QStringLiteral("Koya system")},
    };
    return names.value(code, code);
}

} // namespace

QString formatPointCount(int halfPoints)
{
    // The sign is taken off before the arithmetic because -3 % 2 is -1 in C++, which would miss
    // the half-point test below; -3 thus gives "-1½ points".
    if (halfPoints < 0) {
        return QStringLiteral("-") + formatPointCount(-halfPoints);
    }
    // Zero points is "0 points"; the "½ alone" rule is only for a single half point.
    const int whole = halfPoints / 2;
    const bool half = halfPoints % 2 == 1;
    QString text;
    if (whole == 0 && half) {
        text = QStringLiteral("\u00bd");
    } else {
        text = QString::number(whole);
        if (half) {
            text += QStringLiteral("\u00bd");
        }
    }
    // One half point and one whole point are both singular, so 1 and 2 take "point" while 0 and 3
    // take "points".
    const bool singular = halfPoints >= 1 && halfPoints <= 2;
    return text + (singular ? QStringLiteral(" point") : QStringLiteral(" points"));
}

QString describeTieBreakOption(const QString& option)
{
    std::optional<core::TieBreakSpec> parsed;
    // Only a format error falls back to the raw text; other exceptions reach the caller.
    try {
        parsed = core::parseTieBreakOption(option);
    } catch (const core::FormatError&) {
        return option;
    }
    const core::TieBreakSpec& spec = *parsed;
    QStringList modifiers;
    const int n = spec.cutCount();
    const QString count = QString::number(n);
    // Median is tested first because such an option has a cut count too: with n = 2 it drops two
    // opponents at each end, while a plain cut drops only the two lowest.
    if (n > 0 && spec.isMedian()) {
        modifiers << QStringLiteral("median %1 (drops the %1 highest and %1 lowest %2)")
                         .arg(count, n == 1 ? QStringLiteral("opponent") : QStringLiteral("opponents"));
    } else if (n > 0) {
        // The count is repeated only in the plural: "the lowest opponent" for 1, "the lowest 2
        // opponents" for 2.
        modifiers << QStringLiteral("cut %1 (drops the lowest %2)")
                         .arg(count, n == 1 ? QStringLiteral("opponent") : count + QStringLiteral(" opponents"));
    }
    if (spec.hasKoyaLimit()) {
        const int limit = spec.koyaLimit();
        if (limit == 0) {
            // A limit of 0 is plain Koya: half of the maximum score.
            modifiers << QStringLiteral("opponents from 50%");
        } else {
            // The sign is written here and the absolute value passed on, so formatPointCount adds
            // no second sign; a limit of -1 gives "opponents from 50% − ½ point".
            modifiers << QStringLiteral("opponents from 50% ") + (limit < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"))
                             + QStringLiteral(" ") + formatPointCount(std::abs(limit));
        }
    }
    if (spec.forfeitsAsPlayed()) {
        modifiers << QStringLiteral("forfeits treated as played");
    }
    if (spec.useForeBuchholz()) {
        modifiers << QStringLiteral("using Fore Buchholz");
    }
    if (spec.isReversed()) {
        modifiers << QStringLiteral("reversed order");
    }
    const QString name = codeName(spec.code());
    return modifiers.isEmpty() ? name : name + QStringLiteral(", ") + modifiers.join(QStringLiteral(", "));
}

QString standingsStageLabel(const core::Tournament& tournament)
{
    // Finished wins over everything below, even when there are no rounds or the last one lacks
    // results.
    if (tournament.finished) {
        return QStringLiteral("Final");
    }
    // Must stay ahead of last(), which needs a non-empty list.
    if (tournament.rounds.isEmpty()) {
        return QStringLiteral("Before round 1");
    }
    const core::Round& last = tournament.rounds.last();
    const QString number = QString::number(last.number);
    // An unpublished round is a draft whatever results it already holds.
    if (!last.published) {
        return QStringLiteral("Round ") + number + QStringLiteral(" / Draft");
    }
    if (roundHasAllResults(last)) {
        return QStringLiteral("After round ") + number;
    }
    return QStringLiteral("Round ") + number + QStringLiteral(" / In progress");
}

QString standingsStageLabelUpper(const core::Tournament& tournament)
{
    return standingsStageLabel(tournament).toUpper();
}

} // namespace bv::standings
