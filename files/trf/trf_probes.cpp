/*
 * Answers questions about a report text by scanning its lines, without building a tournament. The
 * team check stops at the first telling line and reads the text as given, while the two round
 * probes remove a byte-order mark first, so that a record on the first line is still recognised.
 */
#include "files/trf/trf_probes.h"

#include "core/errors.h"
#include "files/trf/trf_fields.h"

namespace bv::files {

bool isTeamTrfLine(QStringView line)
{
    if (line.startsWith(u"310 ") || line.startsWith(u"013 ")) {
        return true;
    }
    // The search is case-sensitive: "192 FIDE_TEAM_MP" counts, a lower-case "team" does not.
    if (line.startsWith(u"192 ")) {
        return line.contains(u"TEAM");
    }
    if (line.startsWith(u"082 ")) {
        return readTrfInt(line, 5, 20) >= 1;
    }
    return false;
}

bool isTeamTrf(const QString& text)
{
    for (const QStringView line : splitTrfLines(text)) {
        if (isTeamTrfLine(line)) {
            return true;
        }
    }
    return false;
}

std::optional<qint64> readPlannedRoundsFromTrf(const QString& text)
{
    std::optional<qint64> planned;
    const QString content = removeFirstByteOrderMark(text);
    for (const QStringView view : splitTrfLines(content)) {
        const TrfLine line(view.toString());
        const QString code = readTrfField(line, 1, 3);
        if (code != u"142" && code != u"XXR" && code != u"TNR") {
            continue;
        }
        const qint64 value = parseTrfInt(readTrfValue(line));
        if (value < 1 || value > 99 || (planned && *planned != value)) {
            throw core::FormatError(QStringLiteral("Invalid or conflicting planned-round count."));
        }
        planned = value;
    }
    return planned;
}

qint64 countTrfRoundsPlayed(const QString& text)
{
    qint64 played = 0;
    const QString content = removeFirstByteOrderMark(text);
    for (const QStringView view : splitTrfLines(content)) {
        if (!view.startsWith(u"001 ")) {
            continue;
        }
        const TrfLine line(view.toString());
        // Rounds take ten columns each from column 92, so round 3 has its opponent in 112 to 115,
        // its colour in 117 and its result in 119.
        for (qint64 r = 1; 92 + 10 * (r - 1) <= line.length(); ++r) {
            const qsizetype column = 92 + 10 * (r - 1);
            if (!readTrfField(line, column, 4).isEmpty() || !readTrfField(line, column + 5, 1).isEmpty()
                || !readTrfField(line, column + 7, 1).isEmpty()) {
                // Player lines may differ in length, so the maximum over them is kept; a blank
                // round between filled ones does not end the count.
                played = std::max(played, r);
            }
        }
    }
    return played;
}

} // namespace bv::files
