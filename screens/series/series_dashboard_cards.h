#pragma once

// The cards of the series dashboard. Each is built once and then only filled from its part of the
// SeriesDashboardView; what a person does on a card is told by a signal, and the page runs it.

#include "screens/series/series_dashboard_view.h"
#include "screens/series/series_widgets.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace bv::kit {
class ErrorNote;
class FlowLayout;
class KitListRow;
} // namespace bv::kit

namespace bv::series {

class SeriesProgressBar;
class SeriesRowList;
class SeriesStageStrip;

// "SERIES PROGRESS": the count, the badge, the bar, the stage strip, the counts by state and the
// tile of the current stage.
class SeriesProgressCard final : public SeriesCard
{
    Q_OBJECT

public:
    explicit SeriesProgressCard(QWidget* parent = nullptr);
    void apply(const ProgressCardView& view);
    SeriesStageStrip* strip() const { return m_strip; }

signals:
    void stageOpened(const QString& tournamentId);

private:
    SeriesText* m_count;
    SeriesBadge* m_badge;
    SeriesProgressBar* m_bar;
    SeriesStageStrip* m_strip;
    SeriesText* m_completed;
    SeriesText* m_inProgress;
    SeriesText* m_upcoming;
    QWidget* m_toSchedule;
    SeriesText* m_toScheduleText;
    QWidget* m_unavailable;
    SeriesText* m_unavailableText;
    kit::KitListRow* m_current;
    SeriesIcon* m_currentIcon;
    SeriesText* m_currentCaption;
    SeriesText* m_currentName;
    SeriesText* m_currentDate;
    QString m_currentId;
};

// "Stage calendar": the stages in date order, the unavailable ones, the link panel and the notice
// of the stages still to schedule.
class SeriesStageCalendarCard final : public SeriesCard
{
    Q_OBJECT

public:
    explicit SeriesStageCalendarCard(QWidget* parent = nullptr);
    void apply(const CalendarCardView& view);

signals:
    void newStageRequested();
    void linkPickerToggled();
    void tournamentLinked(const QString& tournamentId);
    void stageOpened(const QString& tournamentId);
    // A stage or an unavailable stage id to unlink.
    void stageUnlinked(const QString& tournamentId);
    void stagesToggled();

private:
    void openStageMenu(const QString& tournamentId, const QPoint& at);

    SeriesText* m_count;
    QWidget* m_buttons;
    QPushButton* m_newStage;
    QPushButton* m_linkToggle;
    SeriesRowList* m_linkChoices;
    SeriesText* m_noChoices;
    SeriesText* m_noStages;
    SeriesRowList* m_stages;
    QPushButton* m_stagesToggle;
    SeriesRowList* m_missing;
    SeriesNotice* m_scheduleNotice;
    bool m_changesEnabled = true;
};

// "Overall standings": the rule line, the scoring notice, the table of the ranking and its export.
class SeriesStandingsCard final : public SeriesCard
{
    Q_OBJECT

public:
    explicit SeriesStandingsCard(QWidget* parent = nullptr);
    void apply(const StandingsCardView& view);

signals:
    void reviewScoringRequested();
    void playerOpened(const QString& playerId);
    void playersToggled();
    void exportRequested();

private:
    SeriesText* m_rule;
    SeriesNotice* m_notice;
    QPushButton* m_review;
    kit::ErrorNote* m_error;
    QWidget* m_empty;
    QWidget* m_tableHeader;
    SeriesRowList* m_rows;
    QPushButton* m_toggle;
    SeriesText* m_footer;
    QPushButton* m_export;
};

// "Entrants · n": the shared entrants and their picker.
class SeriesEntrantsCard final : public SeriesCard
{
    Q_OBJECT

public:
    explicit SeriesEntrantsCard(QWidget* parent = nullptr);
    void apply(const EntrantsCardView& view);

signals:
    void addRequested();
    void playerOpened(const QString& playerId);

private:
    SeriesText* m_title;
    QPushButton* m_add;
    SeriesExpander* m_expander;
    SeriesRowList* m_entrants;
};

// "Series details", folded at first: the description, scoring, finances and milestones.
class SeriesDetailsCard final : public SeriesCard
{
    Q_OBJECT

public:
    explicit SeriesDetailsCard(QWidget* parent = nullptr);
    void apply(const DetailsCardView& view);
    SeriesExpander* expander() const { return m_expander; }

private:
    SeriesExpander* m_expander;
    SeriesText* m_description;
    SeriesText* m_scoring;
    QWidget* m_financeLines;
    SeriesText* m_financeHint;
    QWidget* m_milestones;
    SeriesText* m_milestonesText;
    SeriesRowList* m_milestoneRows;
};

} // namespace bv::series
