/*
 * Collects the final ranks stated in a TRF report. A team file is passed on to its own reader, and
 * otherwise the 001 lines are read here. Both readers keep a hash beside the result list: the list
 * preserves line order, the hash spots a number that comes again.
 */
#include "files/trf/declared_ranks.h"

#include "core/errors.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_probes.h"
#include "files/trf/white_space.h"

#include <QHash>

namespace bv::files {

DeclaredTrfRanks readDeclaredTrfRanks(const QString& text)
{
    if (isTeamTrf(text)) {
        return readDeclaredTeamTrfRanks(text);
    }
    DeclaredTrfRanks ranks;
    QHash<qint64, qint64> seen;
    const QString content = removeFirstByteOrderMark(text);
    for (const QStringView view : splitTrfLines(content)) {
        if (!view.startsWith(u"001 ")) {
            continue;
        }
        const TrfLine line(view.toString());
        const qint64 number = parseTrfInt(readTrfField(line, 5, 4));
        const QString rankText = readTrfField(line, 86, 4);
        // Skipped only after the pairing number is parsed, so a bad number throws even on a line
        // without a rank.
        if (rankText.isEmpty()) {
            continue;
        }
        // Text that is no integer counts as 0, so the range check below refuses it with the same
        // message as 0 or 10000.
        qint64 rank = 0;
        try {
            rank = parseTrfInt(rankText);
        } catch (const core::FormatError&) {
            rank = 0;
        }
        if (rank < 1 || rank > 9999 || seen.contains(number)) {
            throw core::FormatError(QStringLiteral("Invalid or duplicate declared TRF rank."));
        }
        seen.insert(number, rank);
        ranks.append({number, rank});
    }
    return ranks;
}

DeclaredTrfRanks readDeclaredTeamTrfRanks(const QString& text)
{
    DeclaredTrfRanks ranks;
    QHash<qint64, qsizetype> position;
    for (const QStringView view : splitTrfLines(text)) {
        if (!view.startsWith(u"310 ")) {
            continue;
        }
        const TrfLine line(view.toString());
        if (readTrfField(line, 69, 3).isEmpty()) {
            continue;
        }
        const qint64 rank = readTrfInt(line, 69, 3);
        // Zero or less counts as no declared rank and leaves an earlier one in place.
        if (rank <= 0) {
            continue;
        }
        const qint64 team = readTrfInt(line, 5, 3);
        // Replacing in place keeps the team's first position: team 5 rank 2, team 3 rank 1, then
        // team 5 rank 4 give (5, 4), (3, 1).
        if (const auto it = position.constFind(team); it != position.cend()) {
            ranks[*it].second = rank;
        } else {
            position.insert(team, ranks.size());
            ranks.append({team, rank});
        }
    }
    return ranks;
}

} // namespace bv::files
