#pragma once

// The rules of the audience cards: shares, the rows of the countries card, the texts of the
// devices and client cards, and the downloads card's table and status line. The cards only arrange
// the service's figures; they never sort a list of segments.

#include "admin/admin_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::admin {

// The sum of users of every segment, "unknown" ones included.
qint64 segmentTotal(const QList<AudienceSegment>& segments);
// users × 100 / total rounded half away from zero, followed by "%"; "0%" for a total of 0.
QString shareText(qint64 users, qint64 total);
// users / total for a bar's filled part; 0 for a total of 0.
double shareFraction(qint64 users, qint64 total);
// "12  ·  20%": the users and the share as the cards' rows write them.
QString segmentFigureText(qint64 users, qint64 total);

// The countries card's list: the first six known countries (or all of them), an "Other countries"
// row for the rest when they hold users, then the segments of unknown country.
struct CountryRows
{
    QList<AudienceSegment> rows;
    qint64 total = 0;
    qint64 unknownUsers = 0;
    // More than six known countries: the card offers to show all or fewer.
    bool offersAllCountries = false;
};
CountryRows countryRows(const QList<AudienceSegment>& source, bool showAll);
// "52 of 60 active users have a country".
QString countriesCoverageText(const CountryRows& rows);
// "Hungary: 12 users, 20%".
QString countryAccessibleText(const AudienceSegment& row, qint64 total);

// "Device distribution: Windows, 12 users; Mac, 4 users".
QString devicesAccessibleText(const QList<AudienceSegment>& platforms);
// The segment a highlight names, none when no segment has the key.
std::optional<AudienceSegment> highlightedSegment(const QList<AudienceSegment>& segments,
                                                  const std::optional<QString>& key);

// "Web browser: 5 users · 63%" (a bar part's tooltip) and "Web browser  5 · 63%" (a legend entry).
QString clientTooltipText(const AudienceSegment& segment, qint64 total);
QString clientLegendText(const AudienceSegment& segment, qint64 total);

// The downloads card.
QString downloadsSubtitle(const DownloadsReport& downloads);
struct DownloadsRow
{
    QString platform;
    QString period; // "—" when missing
    QString total;
};
QList<DownloadsRow> downloadsRows(const DownloadsReport& downloads);
QString appleReportingStatus(const DownloadsReport& downloads);

} // namespace bv::admin
