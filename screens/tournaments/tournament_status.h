#pragma once

// The status of a tournament as the screens show it (never stored): its date span, its status by
// results, dates and rounds, the status colour and icon, and the badges that show them
// (TournamentStatusBadge, TournamentBadges). The calendar and the series screens use them too.

#include "core/tournament.h"

#include <QColor>
#include <QDate>
#include <QWidget>

#include <optional>

namespace bv::theme {
class WorkspaceTheme;
}

namespace bv::screens {

struct DateSpan
{
    QDate start;
    // Never before the start.
    QDate end;

    // Shares at least one day with the closed range from..to.
    bool overlaps(const QDate& from, const QDate& to) const { return end >= from && start <= to; }

    bool operator==(const DateSpan&) const = default;
};

// The start date when it is a real calendar date; the end date, or the start when the end is not
// a date or lies before the start. None without a valid start date.
std::optional<DateSpan> tournamentDateSpan(const core::Tournament& tournament);
// Completed when finished; in progress with an individual round or a team round; planned with a
// date span; else draft.
core::TournamentStatus tournamentStatusOf(const core::Tournament& tournament);
// Draft takes the theme's on-surface-variant colour and planned its primary; in progress and
// completed have their own light and dark tones.
QColor tournamentStatusColor(const theme::WorkspaceTheme& theme, core::TournamentStatus status);
// edit_note, event, play_circle, check_circle.
QString tournamentStatusIcon(core::TournamentStatus status);

// The status badge: outlined, with the status label, icon and colour; read as "Tournament status:
// <label>".
class TournamentStatusBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit TournamentStatusBadge(const core::Tournament& tournament, QWidget* parent = nullptr);
    core::TournamentStatus status() const { return m_status; }

private:
    core::TournamentStatus m_status;
};

// A wrapping row: the status badge and, for a sample tournament, "Demo".
class TournamentBadges final : public QWidget
{
    Q_OBJECT

public:
    explicit TournamentBadges(const core::Tournament& tournament, QWidget* parent = nullptr);
};

} // namespace bv::screens
