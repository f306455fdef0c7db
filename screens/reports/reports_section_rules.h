#pragma once

// The rules of the Reports section that need no widget: the PDF tiles beside the file exports and
// the History rows made from the tournament's activity log (the tiles share the width by the rule
// of the export tiles, screens/files/export_rules.h).

#include "core/tournament.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::reports {

// A PDF tile of the section: key (object name), label, format tag and icon.
struct ReportPdfTile
{
    enum class Kind
    {
        lastRoundPairings,
        standings,
    };
    Kind kind;
    QString key;
    QString label;
    QString caption;
    QString icon;
};

// "Pairings · Round <last round>" (only with rounds, draft or published) and "Standings".
QList<ReportPdfTile> reportPdfTiles(const core::Tournament& tournament);

// One row of the History.
struct HistoryRow
{
    // "audit-" and the entry's position in the whole log from 0: it never changes when newer
    // entries arrive.
    QString key;
    QString action;
    QString detail;
    // "at" with its first "T" made a blank, cut to 16 characters ("2025-03-05 14:07", UTC).
    QString time;
    // "Added player" and "Updated player" rows show the federation badge before the detail.
    bool showsFederation = false;
    // The badge's federation; empty shows the "not set" badge.
    QString federation;
    // The player the row opens, when it concerns exactly one identifiable player.
    std::optional<qint64> playerNumber;
};

// The newest entries first, at most limit of them. Values of another JSON type than expected read
// as absent.
QList<HistoryRow> reportHistoryRows(const core::Tournament& tournament, int limit = 60);

} // namespace bv::reports
