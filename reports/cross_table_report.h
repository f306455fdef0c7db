#pragma once

// The cross table of an individual tournament as a PDF: a row per player in standings order, a
// column per round (result, colour and opponent) and per tie-break. Round and tie-break columns
// that do not fit across the page are cut into sections of consecutive columns, each its own run
// of pages with the player columns repeated and a section header on every page; page numbers run
// through all sections.

#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"
#include "reports/report_document.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace bv::reports {

// Width kept for Rank (28), No. (28), Rating (34), Pts (34) and at least 140 for the player.
inline constexpr qreal CrossTablePlayerColumnsWidth = 264;

// A4 landscape with margins 24 top and bottom, 36 left and right.
layout::PageFormat crossTablePageFormat();

// The format's margins raised to at least 36 left and right and 24 top and bottom.
QMarginsF crossTableMargins(const layout::PageFormat& format);
// The width left for round and tie-break columns. Throws core::RangeError "Choose A4, Letter or
// larger paper for the cross table." when it is below 100 or the height inside the margins below
// 300.
qreal crossTableAvailableWidth(const layout::PageFormat& format);

// 16 + 4.5 per digit of the largest pairing number, at least 34.
qreal crossTableRoundColumnWidth(qint64 largestPairingNumber);
// 8 + 5 per character of the longest text (header included), at least 46.
qreal crossTableTieBreakColumnWidth(const QStringList& texts);

// Consecutive columns grouped greedily from the first: a column that would overflow the
// available width starts a new section; a column wider than the width gets a section of its own.
// Gives the column indexes of each section; one empty section for no columns.
QList<QList<int>> crossTableSections(const QList<qreal>& widths, qreal available);

// Runs on any thread. The format defaults to crossTablePageFormat(). Throws the paper error above
// before anything else, then the standings' and the frame's errors.
std::shared_ptr<const layout::ReportLayout>
layoutCrossTableReport(const core::Tournament& tournament,
                       const QDateTime& printedAt,
                       const ReportSources& sources,
                       const layout::ReportFonts& fonts,
                       const std::optional<layout::PageFormat>& format = {});

QByteArray buildCrossTablePdf(const core::Tournament& tournament,
                              const QDateTime& printedAt,
                              const ReportSources& sources,
                              const layout::ReportFonts& fonts,
                              const std::optional<layout::PageFormat>& format = {});

} // namespace bv::reports
