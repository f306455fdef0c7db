/*
 * Computes the shares, rows and sentences of the audience and downloads cards from the service's
 * figures, keeping no state between calls. Percentages in the texts come from shareText, so the
 * same users and total read alike in a row, tooltip, legend or accessible text. countryRows splits
 * and shortens the country list and keeps the sums that countriesCoverageText later reads. Source
 * order is kept throughout, so any ranking must already be in the input.
 */
#include "admin/audience_breakdown.h"

#include <QStringList>

#include <cmath>

namespace bv::admin {
namespace {

// countryRows separates the users without a country by this key, not by the label.
const QString Unknown = QStringLiteral("unknown");

QString countText(const std::optional<qint64>& count)
{
    // A missing count shows as a dash, which keeps it apart from a recorded 0.
    return count ? QString::number(*count) : QStringLiteral("\u2014");
}

} // namespace

qint64 segmentTotal(const QList<AudienceSegment>& segments)
{
    qint64 total = 0;
    for (const AudienceSegment& segment : segments) {
        total += segment.users;
    }
    return total;
}

QString shareText(qint64 users, qint64 total)
{
    if (total == 0) {
        return QStringLiteral("0%");
    }
    // Each share is rounded on its own, so shares need not add up to 100: three equal segments
    // give 33% each. 1 of 8 is 12.5 and becomes 13%.
    const qint64 share = std::llround(double(users) * 100.0 / double(total));
    return QString::number(share) + QLatin1Char('%');
}

double shareFraction(qint64 users, qint64 total)
{
    return total == 0 ? 0.0 : double(users) / double(total);
}

QString segmentFigureText(qint64 users, qint64 total)
{
    return QStringLiteral("%1  \u00b7  %2").arg(users).arg(shareText(users, total));
}

CountryRows countryRows(const QList<AudienceSegment>& source, bool showAll)
{
    CountryRows result;
    // The total includes unknown users, so a country's share computed from it is of all active
    // users, not only of those with a country.
    result.total = segmentTotal(source);
    QList<AudienceSegment> known;
    QList<AudienceSegment> unknown;
    for (const AudienceSegment& segment : source) {
        if (segment.key == Unknown) {
            result.unknownUsers += segment.users;
            unknown.append(segment);
        } else {
            known.append(segment);
        }
    }
    // Set regardless of showAll, so the expanded list can still offer the way back to the short
    // one.
    result.offersAllCountries = known.size() > 6;
    if (showAll || known.size() <= 6) {
        result.rows = known;
    } else {
        result.rows = known.mid(0, 6);
        // For 10, 9, 8, 7, 6, 5, 4, 3 the first six stay and the rest is 4 + 3 = 7. A rest of 0
        // adds no row.
        const qint64 rest = segmentTotal(known.mid(6));
        if (rest > 0) {
            result.rows.append(AudienceSegment{QStringLiteral("other"), QStringLiteral("Other countries"), rest});
        }
    }
    // Unknown segments come after "Other countries" and are neither cut nor counted among the six.
    result.rows.append(unknown);
    return result;
}

QString countriesCoverageText(const CountryRows& rows)
{
    return QStringLiteral("%1 of %2 active users have a country").arg(rows.total - rows.unknownUsers).arg(rows.total);
}

QString countryAccessibleText(const AudienceSegment& row, qint64 total)
{
    return QStringLiteral("%1: %2 users, %3").arg(row.label).arg(row.users).arg(shareText(row.users, total));
}

QString devicesAccessibleText(const QList<AudienceSegment>& platforms)
{
    QStringList parts;
    for (const AudienceSegment& segment : platforms) {
        parts.append(QStringLiteral("%1, %2 users").arg(segment.label).arg(segment.users));
    }
    return QStringLiteral("Device distribution: ") + parts.join(QStringLiteral("; "));
}

// Returns a copy of the first match, so the result stays valid when the list changes. An unset key
// and a key no segment has both give none.
std::optional<AudienceSegment> highlightedSegment(const QList<AudienceSegment>& segments,
                                                  const std::optional<QString>& key)
{
    if (!key) {
        return std::nullopt;
    }
    for (const AudienceSegment& segment : segments) {
        if (segment.key == *key) {
            return segment;
        }
    }
    return std::nullopt;
}

QString clientTooltipText(const AudienceSegment& segment, qint64 total)
{
    return QStringLiteral("%1: %2 users \u00b7 %3")
        .arg(segment.label)
        .arg(segment.users)
        .arg(shareText(segment.users, total));
}

QString clientLegendText(const AudienceSegment& segment, qint64 total)
{
    return QStringLiteral("%1  %2 \u00b7 %3")
        .arg(segment.label)
        .arg(segment.users)
        .arg(shareText(segment.users, total));
}

QString downloadsSubtitle(const DownloadsReport& downloads)
{
    // A platform's missing total counts as none recorded.
    QString text = QStringLiteral("Desktop download starts \u00b7 %1")
                       .arg(downloads.windows.total.value_or(0) + downloads.linux.total.value_or(0));
    // The iOS total decides whether the App Store part appears; a Mac total is added to it but
    // does not bring the part up alone.
    if (downloads.ios.total) {
        text += QStringLiteral("   /   App Store first-time downloads \u00b7 %1")
                    .arg(*downloads.ios.total + downloads.macos.total.value_or(0));
    }
    return text;
}

QList<DownloadsRow> downloadsRows(const DownloadsReport& downloads)
{
    auto row = [](const char* platform, const DownloadCount& count) {
        return DownloadsRow{QString::fromUtf8(platform), countText(count.period), countText(count.total)};
    };
    // The row order is fixed here, and a platform without figures keeps its row, with dashes.
    return {row("Windows", downloads.windows),
            row("Linux", downloads.linux),
            row("iPhone / iPad", downloads.ios),
            row("Mac", downloads.macos)};
}

// Builds the status from independent sentences in a fixed order: connection, latest day, failure
// or waiting, then the number of reports. With nothing to say the result is empty.
QString appleReportingStatus(const DownloadsReport& downloads)
{
    QStringList sentences;
    if (!downloads.appleConfigured) {
        sentences.append(QStringLiteral("App Store reporting is not connected."));
    }
    if (downloads.latestAppleDay) {
        sentences.append(QStringLiteral("Latest Apple report: ") + *downloads.latestAppleDay + QLatin1Char('.'));
    }
    // A failure takes the place of the waiting sentence, so the two never appear together.
    if (downloads.appleImportFailed) {
        sentences.append(QStringLiteral("Apple report refresh failed. The server will retry automatically."));
    } else if (downloads.appleConfigured && !downloads.latestAppleDay) {
        sentences.append(QStringLiteral("Waiting for the first Apple report."));
    }
    // Tested a second time because this sentence has to follow the failure text.
    if (downloads.latestAppleDay) {
        sentences.append(QStringLiteral("Apple reports in this period: %1.").arg(downloads.appleDays));
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace bv::admin
