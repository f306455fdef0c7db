#pragma once

// What the series dashboard shows, as plain data: buildSeriesDashboard reads the series, the
// workspace's lists and the page's own state and gives every text, flag and row of the page frame
// and its cards (progress, stage calendar, overall standings, entrants, details). The widgets only
// apply it. Also the page's layout rules.

#include "core/tournament.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::core {
class DirectoryPlayer;
struct Series;
} // namespace bv::core

namespace bv::series {

// The view state of the dashboard, kept for as long as the page is shown.
struct SeriesDashboardState
{
    // An action of the page runs; its buttons and menus that change the series are disabled.
    bool busy = false;
    // The last failed action's sentence, cleared when the next one starts.
    std::optional<QString> errorText;
    bool linkPickerOpen = false;
    bool showAllStages = false;
    bool showAllPlayers = false;
};

enum class StripSlotKind
{
    completed,
    inProgress,
    upcoming,
    unavailable,
    toSchedule,
};

// One numbered slot of the stage strip.
struct StripSlot
{
    StripSlotKind kind = StripSlotKind::toSchedule;
    // "01", "02", ... "100".
    QString number;
    // Tooltip and accessible name.
    QString label;
    // The stage's tournament; empty for the slots that are no stage.
    QString tournamentId;

    bool isStage() const { return !tournamentId.isEmpty(); }
    friend bool operator==(const StripSlot&, const StripSlot&) = default;
};

enum class ProgressBadge
{
    completed,
    inProgress,
    seasonUnderway,
    seasonPlanned,
};

struct CurrentStageTile
{
    QString tournamentId;
    bool hasRound = false;
    // "Now playing", "Next stage" or "Awaiting a date".
    QString caption;
    QString name;
    QString dateLine;
};

struct ProgressCardView
{
    QString countLine;
    ProgressBadge badge = ProgressBadge::seasonPlanned;
    QString badgeLabel;
    double fraction = 0.0;
    QString barLabel;
    // None while nothing is planned.
    QList<StripSlot> stripSlots;
    QString completedText;
    QString inProgressText;
    QString upcomingText;
    std::optional<QString> toScheduleText;
    std::optional<QString> unavailableText;
    std::optional<CurrentStageTile> current;
};

enum class StageState
{
    completed,
    inProgress,
    upcoming,
};

struct StageRowView
{
    QString tournamentId;
    StageState state = StageState::upcoming;
    QString dateLine;
    QString name;
    core::TournamentStatus status = core::TournamentStatus::draft;
    bool demo = false;
    // "24 players · 3/7 rounds published".
    QString facts;
};

struct LinkChoice
{
    QString tournamentId;
    QString label;
};

struct CalendarCardView
{
    QString countLine;
    // "New stage", "Link tournament" / "Cancel", the stage menus and the unlink buttons: open series only.
    bool changesShown = false;
    bool changesEnabled = false;
    QString linkButtonText;
    bool linkPickerShown = false;
    QList<LinkChoice> linkChoices;
    bool noStagesText = false;
    // The rows shown: the first 5 stages, or all while the list is whole.
    QList<StageRowView> stageRows;
    int stageCount = 0;
    std::optional<QString> stagesToggleText;
    QStringList missingStageIds;
    std::optional<QString> scheduleNoticeTitle;
};

struct StandingRowView
{
    QString entrantId;
    QString federation;
    // "01" for a ranked row, else "—".
    QString rankText;
    // Rank 1 of a ranked row: in the primary colour on a tinted row.
    bool leader = false;
    QString name;
    // "3 stages · 2 counted", "0 stages · Provisional".
    QString detail;
    QString points;
    // A library record with the entrant's id exists.
    bool opensPlayer = false;
};

struct StandingsCardView
{
    QString ruleLine;
    bool scoringNotice = false;
    bool reviewScoringShown = false;
    bool reviewScoringEnabled = false;
    std::optional<QString> error;
    bool emptyState = false;
    // The table: only with rows and without an error.
    bool tableShown = false;
    QList<StandingRowView> rows;
    int rowCount = 0;
    std::optional<QString> playersToggleText;
    QString footer;
    bool exportEnabled = false;
};

struct EntrantRowView
{
    QString playerId;
    QString name;
    QString federation;
};

struct EntrantsCardView
{
    QString title;
    bool addShown = false;
    bool addEnabled = false;
    bool listShown = false;
    QList<EntrantRowView> entrants;
};

struct MilestoneRowView
{
    QString name;
    QString date;
    QString rank;
};

struct DetailsCardView
{
    QString description;
    QString scoring;
    QStringList financeLines;
    // "Record fees and payments within each stage." when no stage has an organizer record.
    bool financeHint = false;
    bool milestonesShown = false;
    QString milestonesText;
    QList<MilestoneRowView> milestones;
};

struct SeriesDashboardView
{
    // The series is gone: only the title "Series" and the deleted state are shown.
    bool deleted = false;
    QString title;
    QString subtitle;
    bool editShown = false;
    bool headerActionsEnabled = false;
    std::optional<QString> errorText;
    ProgressCardView progress;
    CalendarCardView calendar;
    StandingsCardView standings;
    EntrantsCardView entrants;
    DetailsCardView details;
    QString completeLabel;
    QString completeIcon;
    bool completeEnabled = false;
    bool completeHint = false;
};

// The dashboard of the listed series with that id, for the current lists and page state. The
// overall standings are computed here; their failure goes to the standings card.
SeriesDashboardView buildSeriesDashboard(const QString& seriesId,
                                         const SeriesDashboardState& state,
                                         const QList<core::Series>& seriesList,
                                         const QList<core::Tournament>& tournaments,
                                         const QList<core::DirectoryPlayer>& libraryPlayers);

// "Tournament points · Best 4 results", "Placement points · All results".
QString seriesRuleLine(const core::Series& series);
// At least two digits: 1 gives "01", 100 gives "100".
QString twoDigitNumber(int number);

// The standings and stage calendar stand side by side (6 to 5, 20 apart) from 880 wide while 14 px
// text scales to at most 20 px; otherwise the standings stand above the calendar.
bool dashboardCardsSideBySide(qreal width, qreal textScale);
// The strip's height: the larger of 62 and a scaled 14 px text plus 46.
int stageStripHeight(qreal textScale);
// The width of a strip slot: the available width shared by the slots, within 48 to 76.
qreal stageSlotWidth(qreal availableWidth, int slotCount);

} // namespace bv::series
