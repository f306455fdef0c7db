/*
 * Turns dates, scores and tournament names into the fixed texts of the reports. The three
 * report-specific name functions only build a suffix, partly from the progress of the tournament,
 * and hand it to sanitizeReportFileName(), which cleans the display name, cuts it and joins both.
 * Nothing here keeps changing state between calls, and neither month names nor numbers follow the
 * user's locale.
 */
#include "reports/report_format.h"

#include "core/tournament.h"
#include "files/export_saving.h"

#include <QRegularExpression>

#include <cmath>

namespace bv::reports {
namespace {

bool isRefusedInFileName(char32_t c)
{
    switch (c) {
    case U'\\':
    case U'/':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

// "-final", "-round-<n>" or nothing: how far the tournament is, as the standings and the cross
// table name their files.
QString progressSuffix(const core::Tournament& tournament)
{
    // Being finished wins over the round count. Otherwise the last list entry counts, published or
    // not, so the rounds must be in playing order.
    if (tournament.finished) {
        return QStringLiteral("-final");
    }
    if (!tournament.rounds.isEmpty()) {
        return QStringLiteral("-round-%1").arg(tournament.rounds.last().number);
    }
    return {};
}

} // namespace

QString formatPrintedAt(const QDateTime& printedAt)
{
    static const char* const months[] = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = printedAt.date();
    const QTime time = printedAt.time();
    const int offset = printedAt.offsetFromUtc();
    QString zone = QStringLiteral("UTC");
    if (offset != 0) {
        // The sign is printed separately, so the division works on the absolute value: -18000
        // seconds give 300 minutes, printed as "-05:00".
        const int minutes = std::abs(offset) / 60;
        zone += QStringLiteral("%1%2:%3")
                    .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("Printed %1 %2 %3, %4:%5 %6")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(zone);
}

QString formatReportNumber(double value)
{
    // "3.00" loses ".00" and "2.50" only its last zero. The check for a point below keeps the
    // pattern away from text without decimals.
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        text.remove(trailing);
    }
    // A value that rounds to zero from below is zero, not "-0".
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString sanitizeReportFileName(const core::Tournament& tournament, const QString& suffix)
{
    // Worked on as whole code points, so that a character stored as a surrogate pair is neither
    // tested nor cut in halves.
    QList<uint> codePoints = tournament.displayName().toUcs4();
    for (uint& c : codePoints) {
        if (isRefusedInFileName(c)) {
            c = U' ';
        }
    }
    QString name =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size()).simplified();
    while (name.startsWith(QLatin1Char('.'))) {
        name.remove(0, 1);
    }
    while (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    // Removing full stops can bare a blank next to them, which goes here; a name of nothing but
    // stops ends up empty and takes the fallback.
    name = name.trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("Brevanto");
    } else {
        const QList<uint> kept = name.toUcs4();
        if (kept.size() > 80) {
            name = QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), 80);
        }
    }
    // The ending is built first because its length counts against the limit, and the stem alone is
    // shortened.
    const QString ending = QLatin1Char('-') + suffix + QStringLiteral(".pdf");
    return files::fitFileNameStem(name, ending) + ending;
}

QString standingsFileName(const core::Tournament& tournament)
{
    return sanitizeReportFileName(tournament, QStringLiteral("standings") + progressSuffix(tournament));
}

QString pairingsFileName(const core::Tournament& tournament, const core::Round& round)
{
    return sanitizeReportFileName(tournament,
                                  QStringLiteral("pairings-round-%1%2")
                                      .arg(round.number)
                                      .arg(round.published ? QString() : QStringLiteral("-draft")));
}

QString crossTableFileName(const core::Tournament& tournament)
{
    return sanitizeReportFileName(tournament, QStringLiteral("cross-table") + progressSuffix(tournament));
}

} // namespace bv::reports
