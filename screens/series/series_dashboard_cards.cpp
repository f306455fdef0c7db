/*
 * Builds the cards of a series dashboard and fills them from prepared view structs. Each
 * constructor creates its widgets, puts them in layout order and connects them. The matching apply
 * then writes texts, rows, enabled flags and visibility into those same widgets, so it can run
 * again for each new view. Row lists carry an id as the row key, and a tap or action hands it back
 * through a card signal, so the cards themselves change no series data. Apart from a few choices
 * of icon and colour, what is shown is decided before apply is called.
 */
#include "screens/series/series_dashboard_cards.h"

#include "screens/series/series_row_list.h"
#include "screens/series/series_stage_strip.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/theme/theme_style.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::series {
namespace {

using theme::ButtonKind;
using theme::TextRole;

// An icon and a text side by side: one count of the progress card.
QWidget* countItem(const QString& key, const QString& icon, RowInk ink, SeriesText** text, QWidget* parent)
{
    // The label goes back through `text`, which must not be null, so that the card can rewrite the
    // count later. The returned widget holds icon and label together, so hiding it removes both.
    // The key "series-count-upcoming" names the label "series-count-upcoming-text".
    auto* item = new QWidget(parent);
    item->setObjectName(key);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SeriesIcon(icon, ink, 16, item));
    *text = new SeriesText(TextRole::bodySmall, RowInk::foreground, {}, item);
    (*text)->setObjectName(key + QStringLiteral("-text"));
    row->addWidget(*text);
    return item;
}

// A wrapping row of widgets with gaps.
QWidget* flowRow(const QList<QWidget*>& items, int spacing, int runSpacing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* flow = new kit::FlowLayout(row, spacing, runSpacing);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* item : items) {
        // Items arrive with the card as parent or with none. From here the row owns them, so they
        // are hidden and deleted together with it.
        item->setParent(row);
        flow->addWidget(item);
    }
    return row;
}

// A label with its small heading above ("Scoring", "Series finances").
QWidget* labelledBlock(const QString& key, const QString& label, QWidget* content, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(key);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new SeriesText(TextRole::labelMedium, RowInk::muted, label, block);
    heading->setStyle(std::nullopt, 600);
    column->addWidget(heading);
    // Callers build the content without a parent, and the block takes ownership here. Hiding the
    // returned block hides the heading as well, which is how the milestones section disappears as
    // a whole.
    content->setParent(block);
    column->addWidget(content);
    return block;
}

QString stageIcon(StageState state)
{
    switch (state) {
    case StageState::completed:
        return QStringLiteral("check_circle");
    case StageState::inProgress:
        return QStringLiteral("play_circle");
    case StageState::upcoming:
        return QStringLiteral("calendar_month");
    }
    // The switch covers each named state and has no default, so a compiler can warn when a state
    // is added. This line answers for a value outside the enum with an empty icon name.
    return {};
}

RowInk statusInk(core::TournamentStatus status)
{
    switch (status) {
    case core::TournamentStatus::completed:
        return RowInk::completed;
    // Running and planned tournaments share one colour, so the badge's label and icon have to tell
    // them apart.
    case core::TournamentStatus::inProgress:
    case core::TournamentStatus::planned:
        return RowInk::primary;
    case core::TournamentStatus::draft:
        return RowInk::muted;
    }
    return RowInk::foreground;
}

// Shows or hides without touching a widget already so: a needless show or hide relayouts the page.
void setShown(QWidget* widget, bool shown)
{
    // Equal values mean a mismatch: hidden is true and shown is true, or both are false. isHidden
    // looks at the widget's own flag. isVisible would be false for each child while the page is
    // off screen, so a request to hide would seem already done, and the widget would appear with
    // the page.
    if (widget->isHidden() == shown) {
        widget->setVisible(shown);
    }
}

} // namespace

SeriesProgressCard::SeriesProgressCard(QWidget* parent)
    : SeriesCard(QStringLiteral("series-progress-card"), true, parent)
{
    // The local variable has the same name as the member function and hides it, so the call needs
    // `this->`.
    QVBoxLayout* column = this->column();
    column->setSpacing(12);
    auto* heading = new QWidget(this);
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(2);
    auto* caption = new SeriesText(TextRole::labelSmall, RowInk::muted, QStringLiteral("SERIES PROGRESS"), heading);
    caption->setStyle(std::nullopt, 600);
    headingColumn->addWidget(caption);
    m_count = new SeriesText(TextRole::titleLarge, RowInk::foreground, {}, heading);
    m_count->setObjectName(QStringLiteral("series-progress-count"));
    headingColumn->addWidget(m_count);
    m_badge = new SeriesBadge(this);
    m_badge->setObjectName(QStringLiteral("series-progress-badge"));
    // The badge keeps to the right while both fit, and wraps under the count on narrow cards.
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(heading, 1);
    topRow->addWidget(m_badge, 0, Qt::AlignTop);
    column->addWidget(top);

    m_bar = new SeriesProgressBar(this);
    column->addWidget(m_bar);
    m_strip = new SeriesStageStrip(this);
    column->addWidget(m_strip);
    // The strip's signal is passed on as the card's own. The current-stage tile emits the same
    // signal, so the owner needs one connection for both ways to open a stage.
    connect(m_strip, &SeriesStageStrip::stageOpened, this, &SeriesProgressCard::stageOpened);

    // These first three counts stay on show whatever their text, so the card keeps their labels
    // and not their containers.
    QWidget* completed = countItem(QStringLiteral("series-count-completed"),
                                   QStringLiteral("check_circle"),
                                   RowInk::completed,
                                   &m_completed,
                                   this);
    QWidget* inProgress = countItem(
        QStringLiteral("series-count-in-progress"), QStringLiteral("play_arrow"), RowInk::primary, &m_inProgress, this);
    QWidget* upcoming = countItem(QStringLiteral("series-count-upcoming"),
                                  QStringLiteral("radio_button_unchecked"),
                                  RowInk::muted,
                                  &m_upcoming,
                                  this);
    // This item and the next can be absent from a view. The card keeps the container as well as
    // the label, so that apply can hide the icon together with the text.
    m_toSchedule = countItem(QStringLiteral("series-count-to-schedule"),
                             QStringLiteral("more_horiz"),
                             RowInk::muted,
                             &m_toScheduleText,
                             this);
    m_unavailable = countItem(QStringLiteral("series-count-unavailable"),
                              QStringLiteral("cloud_off"),
                              RowInk::error,
                              &m_unavailableText,
                              this);
    column->addWidget(flowRow({completed, inProgress, upcoming, m_toSchedule, m_unavailable}, 18, 8, this));

    // The tile has no parent yet; it is handed to the list row at the end, once its content is
    // complete.
    auto* tile = new QWidget;
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(12);
    m_currentIcon = new SeriesIcon(QStringLiteral("play_circle"), RowInk::primary, 28, tile);
    tileRow->addWidget(m_currentIcon);
    auto* texts = new QWidget(tile);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(1);
    m_currentCaption = new SeriesText(TextRole::labelSmall, RowInk::primary, {}, texts);
    m_currentCaption->setStyle(std::nullopt, 600);
    m_currentCaption->setObjectName(QStringLiteral("series-current-caption"));
    m_currentName = new SeriesText(TextRole::titleSmall, RowInk::foreground, {}, texts);
    m_currentName->setObjectName(QStringLiteral("series-current-name"));
    m_currentDate = new SeriesText(TextRole::bodySmall, RowInk::muted, {}, texts);
    m_currentDate->setObjectName(QStringLiteral("series-current-date"));
    textColumn->addWidget(m_currentCaption);
    textColumn->addWidget(m_currentName);
    textColumn->addWidget(m_currentDate);
    tileRow->addWidget(texts, 1);
    tileRow->addWidget(new SeriesIcon(QStringLiteral("arrow_forward"), RowInk::muted, 20, tile));
    kit::ListRowOptions options;
    options.key = QStringLiteral("series-current-stage");
    options.radius = 10;
    options.highlighted = true;
    // The row is built once, but its stage changes with each view. The handler therefore reads
    // m_currentId when the tap comes and doesn't capture an id here. An empty id, which apply sets
    // when there is no current stage, emits nothing.
    options.onTap = [this] {
        if (!m_currentId.isEmpty()) {
            emit stageOpened(m_currentId);
        }
    };
    m_current = new kit::KitListRow(tile, options, this);
    column->addWidget(m_current);
}

void SeriesProgressCard::apply(const ProgressCardView& view)
{
    m_count->setText(view.countLine);
    switch (view.badge) {
    case ProgressBadge::completed:
        m_badge->setBadge(view.badgeLabel, QStringLiteral("check_circle"), RowInk::completed);
        break;
    case ProgressBadge::inProgress:
        m_badge->setBadge(view.badgeLabel, QStringLiteral("trophy"), RowInk::primary);
        break;
    // Both season states look alike, with the trophy in the plain foreground colour, and differ in
    // the label that the view supplies.
    case ProgressBadge::seasonUnderway:
    case ProgressBadge::seasonPlanned:
        m_badge->setBadge(view.badgeLabel, QStringLiteral("trophy"), RowInk::foreground);
        break;
    }
    m_bar->setProgress(view.fraction, view.barLabel);
    m_strip->setStripSlots(view.stripSlots);
    // With no slots the strip is hidden, so the column closes the gap it would leave.
    setShown(m_strip, !view.stripSlots.isEmpty());
    m_completed->setText(view.completedText);
    m_inProgress->setText(view.inProgressText);
    m_upcoming->setText(view.upcomingText);
    // A missing text is written as an empty one before the item is hidden, so no count from an
    // earlier view stays in the label. The unavailable count below works the same way.
    m_toScheduleText->setText(view.toScheduleText.value_or(QString()));
    setShown(m_toSchedule, view.toScheduleText.has_value());
    m_unavailableText->setText(view.unavailableText.value_or(QString()));
    setShown(m_unavailable, view.unavailableText.has_value());
    // The id is set even when there is no current stage. Clearing it keeps a late tap from opening
    // the stage of the view before.
    m_currentId = view.current ? view.current->tournamentId : QString();
    if (view.current) {
        // A current stage with a round gets the play icon, one without gets the calendar. The
        // labels are touched only inside this branch; without a current stage they keep their old
        // text, which the hidden row conceals.
        m_currentIcon->setIcon(
            view.current->hasRound ? QStringLiteral("play_circle") : QStringLiteral("calendar_month"), RowInk::primary);
        m_currentCaption->setText(view.current->caption);
        m_currentName->setText(view.current->name);
        m_currentDate->setText(view.current->dateLine);
        // Caption and name are separate labels inside the row, so a screen reader gets them joined
        // as one name: caption "A" and name "B" become "A: B".
        m_current->setAccessibleName(view.current->caption + QStringLiteral(": ") + view.current->name);
    }
    setShown(m_current, view.current.has_value());
}

SeriesStageCalendarCard::SeriesStageCalendarCard(QWidget* parent)
    : SeriesCard(QStringLiteral("series-calendar-card"), false, parent)
{
    addHeader(QStringLiteral("calendar_month"), QStringLiteral("Stage calendar"));
    QVBoxLayout* column = this->column();
    m_count = new SeriesText(TextRole::bodySmall, RowInk::muted, {}, this);
    m_count->setObjectName(QStringLiteral("series-calendar-count"));
    column->addWidget(m_count);

    // Both buttons are made without a parent here; flowRow below gives them one. Keeping the
    // returned row lets apply hide the pair in one step.
    m_newStage = seriesButton(
        QStringLiteral("series-new-stage"), QStringLiteral("New stage"), ButtonKind::outline, QStringLiteral("add"));
    m_linkToggle =
        seriesButton(QStringLiteral("series-link-toggle"), QStringLiteral("Link tournament"), ButtonKind::ghost);
    m_buttons = flowRow({m_newStage, m_linkToggle}, 8, 8, this);
    column->addWidget(m_buttons);
    connect(m_newStage, &QPushButton::clicked, this, &SeriesStageCalendarCard::newStageRequested);
    connect(m_linkToggle, &QPushButton::clicked, this, &SeriesStageCalendarCard::linkPickerToggled);

    m_linkChoices = new SeriesRowList(QStringLiteral("series-link-choices"), this);
    column->addWidget(m_linkChoices);
    // Each choice has its tournament id as row key, so the tapped key can go straight out as the
    // tournament to link.
    connect(m_linkChoices, &SeriesRowList::rowTapped, this, &SeriesStageCalendarCard::tournamentLinked);
    m_noChoices = new SeriesText(TextRole::bodySmall, RowInk::muted, QStringLiteral("No available tournaments"), this);
    m_noChoices->setObjectName(QStringLiteral("series-link-none"));
    column->addWidget(m_noChoices);

    m_noStages = new SeriesText(TextRole::bodyMedium,
                                RowInk::muted,
                                QStringLiteral("Create a stage to set its date, format and rounds."),
                                this);
    m_noStages->setObjectName(QStringLiteral("series-no-stages"));
    m_noStages->setWordWrap(true);
    column->addWidget(m_noStages);

    m_stages = new SeriesRowList(QStringLiteral("series-stages"), this);
    column->addWidget(m_stages);
    connect(m_stages, &SeriesRowList::rowTapped, this, &SeriesStageCalendarCard::stageOpened);
    // A stage row's action opens a menu first, and the unlink signal comes from the menu entry.
    // Tapping the row itself opens the stage.
    connect(m_stages, &SeriesRowList::actionTriggered, this, &SeriesStageCalendarCard::openStageMenu);

    m_stagesToggle = seriesButton(QStringLiteral("series-stages-toggle"), {}, ButtonKind::ghost);
    column->addWidget(m_stagesToggle, 0, Qt::AlignLeft);
    connect(m_stagesToggle, &QPushButton::clicked, this, &SeriesStageCalendarCard::stagesToggled);

    m_missing = new SeriesRowList(QStringLiteral("series-missing-stages"), this);
    column->addWidget(m_missing);
    // The action on a missing stage unlinks it at once, without a menu, so the click position that
    // comes with the signal is dropped.
    connect(m_missing, &SeriesRowList::actionTriggered, this, [this](const QString& id, const QPoint&) {
        emit stageUnlinked(id);
    });

    m_scheduleNotice =
        new SeriesNotice(QStringLiteral("series-schedule-notice"),
                         {},
                         QStringLiteral("Add the remaining stages when their dates and venues are confirmed."),
                         this);
    column->addWidget(m_scheduleNotice);
    // The stretch takes up spare height, so the contents stay together at the top when the layout
    // makes the card taller than it needs.
    column->addStretch(1);
}

void SeriesStageCalendarCard::openStageMenu(const QString& tournamentId, const QPoint& at)
{
    // The flag comes from the latest view and is checked again here, so a request that arrives
    // after changes were switched off opens no menu.
    if (!m_changesEnabled) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("series-stage-menu"));
    // Each request creates a new menu as a child of the card. Without this attribute closed menus
    // would pile up until the card itself is deleted.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* unlink = menu->addAction(QStringLiteral("Unlink stage"));
    unlink->setObjectName(QStringLiteral("unlink"));
    unlink->setData(QStringLiteral("unlink"));
    // The id is captured by value. The menu entry is chosen after this function has returned, when
    // the string behind the reference may be gone.
    connect(unlink, &QAction::triggered, this, [this, tournamentId] { emit stageUnlinked(tournamentId); });
    // popup returns at once and the choice arrives later as a signal. It reads the point as a
    // global screen position, so the row list has to send one.
    menu->popup(at);
}

void SeriesStageCalendarCard::apply(const CalendarCardView& view)
{
    // Both conditions count: a view that hides the change buttons must block the stage menu too,
    // even if its enabled flag is true.
    m_changesEnabled = view.changesShown && view.changesEnabled;
    m_count->setText(view.countLine);
    setShown(m_buttons, view.changesShown);
    m_newStage->setEnabled(view.changesEnabled);
    m_linkToggle->setEnabled(view.changesEnabled);
    m_linkToggle->setText(view.linkButtonText);

    QList<SeriesRow> choices;
    for (const LinkChoice& choice : view.linkChoices) {
        SeriesRow row;
        row.key = choice.tournamentId;
        row.title = choice.label;
        row.icon = QStringLiteral("add_link");
        row.iconInk = RowInk::primary;
        // While changes are disabled the choices stay listed but can't be tapped; the whole list
        // is disabled below as well.
        row.tappable = view.changesEnabled;
        choices.append(row);
    }
    m_linkChoices->setRows(choices);
    m_linkChoices->setEnabled(view.changesEnabled);
    // An open picker shows either the list or the text saying that nothing is available. With two
    // choices the list appears, with none the text, and a closed picker shows neither.
    setShown(m_linkChoices, view.linkPickerShown && !choices.isEmpty());
    setShown(m_noChoices, view.linkPickerShown && choices.isEmpty());
    setShown(m_noStages, view.noStagesText);

    QList<SeriesRow> stages;
    for (const StageRowView& stage : view.stageRows) {
        SeriesRow row;
        row.key = stage.tournamentId;
        // Icon and icon colour follow the stage's state, while the badge below follows the
        // tournament's status. They are separate fields of the view, and the card doesn't check
        // that they agree.
        row.icon = stageIcon(stage.state);
        row.iconInk = stage.state == StageState::completed ? RowInk::completed : RowInk::primary;
        row.overline = stage.dateLine;
        row.title = stage.name;
        row.badge = core::tournamentStatusLabel(stage.status);
        row.badgeIcon = screens::tournamentStatusIcon(stage.status);
        row.badgeInk = statusInk(stage.status);
        // A demo stage whose facts read "X" gets the subtitle "Demo · X"; other stages show their
        // facts unchanged.
        row.subtitle = stage.demo ? QStringLiteral("Demo · ") + stage.facts : stage.facts;
        // When changes are hidden, the action fields keep their defaults, so the row asks for no
        // menu icon. When changes are shown but disabled, the icon is set and the action is marked
        // as disabled.
        if (view.changesShown) {
            row.actionIcon = QStringLiteral("more_horiz");
            row.actionTip = QStringLiteral("Stage actions");
            row.actionEnabled = view.changesEnabled;
        }
        // Opening a stage doesn't depend on the change flags, unlike the link choices above, so
        // stages can still be visited while changes are off.
        row.tappable = true;
        stages.append(row);
    }
    m_stages->setRows(stages);
    setShown(m_stages, !stages.isEmpty());
    m_stagesToggle->setText(view.stagesToggleText.value_or(QString()));
    setShown(m_stagesToggle, view.stagesToggleText.has_value());

    QList<SeriesRow> missing;
    // A missing stage is known by its id alone. The rows therefore share one fixed title, and the
    // id serves as the key that the unlink action sends back.
    for (const QString& id : view.missingStageIds) {
        SeriesRow row;
        row.key = id;
        row.icon = QStringLiteral("cloud_off");
        row.iconInk = RowInk::error;
        row.title = QStringLiteral("Stage unavailable · sync or unlink");
        if (view.changesShown) {
            row.actionIcon = QStringLiteral("link_off");
            row.actionTip = QStringLiteral("Unlink stage");
            row.actionEnabled = view.changesEnabled;
        }
        missing.append(row);
    }
    m_missing->setRows(missing);
    setShown(m_missing, !missing.isEmpty());
    // Only the title depends on the view; the body of the notice was fixed in the constructor.
    m_scheduleNotice->setTitle(view.scheduleNoticeTitle.value_or(QString()));
    setShown(m_scheduleNotice, view.scheduleNoticeTitle.has_value());
}

SeriesStandingsCard::SeriesStandingsCard(QWidget* parent)
    : SeriesCard(QStringLiteral("series-standings-card"), false, parent)
{
    addHeader(QStringLiteral("leaderboard"), QStringLiteral("Overall standings"));
    QVBoxLayout* column = this->column();
    m_rule = new SeriesText(TextRole::bodySmall, RowInk::muted, {}, this);
    m_rule->setObjectName(QStringLiteral("series-standings-rule"));
    column->addWidget(m_rule);

    m_notice = new SeriesNotice(QStringLiteral("series-scoring-notice"),
                                QStringLiteral("Scoring awaits confirmation"),
                                QStringLiteral("Confirm the official points table to publish the series ranking."),
                                this);
    // The button is kept as a member because it has its own visibility and enabled flags: the
    // notice can be on show without it.
    m_review = m_notice->addButton(QStringLiteral("series-review-scoring"), QStringLiteral("Review scoring"));
    connect(m_review, &QPushButton::clicked, this, &SeriesStandingsCard::reviewScoringRequested);
    column->addWidget(m_notice);

    m_error = new kit::ErrorNote(QString(), this);
    m_error->setObjectName(QStringLiteral("series-standings-error"));
    column->addWidget(m_error);

    // The empty state is one container with fixed content, so apply has a single widget to show or
    // hide.
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("series-standings-empty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 12, 0, 12);
    emptyColumn->setSpacing(6);
    emptyColumn->addWidget(new SeriesIcon(QStringLiteral("trophy"), RowInk::primary, 36, m_empty), 0, Qt::AlignHCenter);
    auto* emptyTitle =
        new SeriesText(TextRole::titleSmall, RowInk::foreground, QStringLiteral("The standings start here"), m_empty);
    emptyTitle->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyTitle);
    auto* emptyText =
        new SeriesText(TextRole::bodySmall,
                       RowInk::muted,
                       QStringLiteral("Complete the first stage to see player points and the overall ranking."),
                       m_empty);
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    column->addWidget(m_empty);

    m_tableHeader = new QWidget(this);
    m_tableHeader->setObjectName(QStringLiteral("series-standings-header"));
    auto* headerRow = new QHBoxLayout(m_tableHeader);
    headerRow->setContentsMargins(16, 4, 16, 4);
    headerRow->setSpacing(4);
    auto* rank = new SeriesText(TextRole::labelSmall, RowInk::muted, QStringLiteral("#"), m_tableHeader);
    // The rank heading has a fixed width and the player heading takes the stretch, which pushes
    // the points heading to the right end of the row.
    rank->setFixedWidth(36);
    headerRow->addWidget(rank);
    headerRow->addWidget(new SeriesText(TextRole::labelSmall, RowInk::muted, QStringLiteral("Player"), m_tableHeader),
                         1);
    headerRow->addWidget(new SeriesText(TextRole::labelSmall, RowInk::muted, QStringLiteral("Points"), m_tableHeader));
    column->addWidget(m_tableHeader);
    // Spacing is a property of the whole layout, so it also applies between the widgets added
    // before this line.
    column->setSpacing(10);

    m_rows = new SeriesRowList(QStringLiteral("series-standings"), this);
    column->addWidget(m_rows);
    // The key sent here is the entrant id set in apply. Rows that open no player are marked as not
    // tappable there.
    connect(m_rows, &SeriesRowList::rowTapped, this, &SeriesStandingsCard::playerOpened);

    m_toggle = seriesButton(QStringLiteral("series-standings-toggle"), {}, ButtonKind::ghost);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    connect(m_toggle, &QPushButton::clicked, this, &SeriesStandingsCard::playersToggled);

    m_footer = new SeriesText(TextRole::bodySmall, RowInk::muted, {}, this);
    m_footer->setObjectName(QStringLiteral("series-standings-footer"));
    m_footer->setWordWrap(true);
    column->addWidget(m_footer);

    m_export = seriesButton(QStringLiteral("series-export-standings"),
                            QStringLiteral("Export standings CSV"),
                            ButtonKind::outline,
                            QStringLiteral("download"));
    column->addWidget(m_export, 0, Qt::AlignLeft);
    connect(m_export, &QPushButton::clicked, this, &SeriesStandingsCard::exportRequested);
    column->addStretch(1);
}

void SeriesStandingsCard::apply(const StandingsCardView& view)
{
    m_rule->setText(view.ruleLine);
    setShown(m_notice, view.scoringNotice);
    setShown(m_review, view.reviewScoringShown);
    m_review->setEnabled(view.reviewScoringEnabled);
    m_error->setText(view.error.value_or(QString()));
    setShown(m_error, view.error.has_value());
    // An error takes precedence: with both an error and the empty state in the view, the error
    // alone appears, and the invitation to complete a first stage stays away.
    setShown(m_empty, !view.error && view.emptyState);
    setShown(m_tableHeader, view.tableShown);
    QList<SeriesRow> rows;
    for (const StandingRowView& standing : view.rows) {
        SeriesRow row;
        // The key is set for each row, including those without a player to open; the tappable flag
        // below decides whether a tap is wanted.
        row.key = standing.entrantId;
        row.leadingText = standing.rankText;
        row.leadingInk = standing.leader ? RowInk::primary : RowInk::muted;
        row.title = standing.name;
        row.subtitle = standing.detail;
        row.trailingText = standing.points;
        // The leader stands out twice, by a tinted row and by the primary colour of the rank. The
        // flag comes from the view and not from the row's position, so more than one row can carry
        // it.
        row.tinted = standing.leader;
        row.tappable = standing.opensPlayer;
        row.chevron = false;
        rows.append(row);
    }
    // When the table is hidden, the list is emptied as well, so it doesn't hold on to rows from an
    // earlier view.
    m_rows->setRows(view.tableShown ? rows : QList<SeriesRow>());
    setShown(m_rows, view.tableShown);
    m_toggle->setText(view.playersToggleText.value_or(QString()));
    // The toggle needs a text and a visible table. A text alone would leave a button with no list
    // to expand.
    setShown(m_toggle, view.tableShown && view.playersToggleText.has_value());
    m_footer->setText(view.footer);
    // The export button keeps its place and is merely disabled, unlike the parts above that
    // disappear.
    m_export->setEnabled(view.exportEnabled);
}

SeriesEntrantsCard::SeriesEntrantsCard(QWidget* parent)
    : SeriesCard(QStringLiteral("series-entrants-card"), false, parent)
{
    QVBoxLayout* column = this->column();
    m_title = new SeriesText(TextRole::titleMedium, RowInk::foreground, {}, this);
    m_title->setObjectName(QStringLiteral("series-entrants-title"));
    m_add = seriesButton(QStringLiteral("series-add-entrants"),
                         QStringLiteral("Add entrants"),
                         ButtonKind::ghost,
                         QStringLiteral("person_add"));
    connect(m_add, &QPushButton::clicked, this, &SeriesEntrantsCard::addRequested);
    auto* header = new QWidget(this);
    auto* flow = new kit::FlowLayout(header, 12, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    // The title was created under the card and the button without a parent. Both move into the
    // header, whose flow layout puts the button on a new line when the card is too narrow for the
    // two.
    m_title->setParent(header);
    m_add->setParent(header);
    flow->addWidget(m_title);
    flow->addWidget(m_add);
    column->addWidget(header);
    auto* note = new SeriesText(TextRole::bodySmall,
                                RowInk::muted,
                                QStringLiteral("Shared entrants are added to stages whose registration is open."),
                                this);
    note->setWordWrap(true);
    column->addWidget(note);
    // The list is made without a parent and passed to the expander as its content, so folding the
    // expander covers the list as a whole.
    m_entrants = new SeriesRowList(QStringLiteral("series-entrants"));
    connect(m_entrants, &SeriesRowList::rowTapped, this, &SeriesEntrantsCard::playerOpened);
    m_expander = new SeriesExpander(
        QStringLiteral("series-entrants-list"), QStringLiteral("View entrants"), {}, m_entrants, this);
    column->addWidget(m_expander);
}

void SeriesEntrantsCard::apply(const EntrantsCardView& view)
{
    m_title->setText(view.title);
    setShown(m_add, view.addShown);
    m_add->setEnabled(view.addEnabled);
    QList<SeriesRow> rows;
    for (const EntrantRowView& entrant : view.entrants) {
        SeriesRow row;
        // Here the key is the player id, which playerOpened passes on; the standings card sends an
        // entrant id through its signal of the same name.
        row.key = entrant.playerId;
        row.federation = entrant.federation;
        row.title = entrant.name;
        row.chevron = true;
        row.tappable = true;
        rows.append(row);
    }
    m_entrants->setRows(rows);
    // Hiding the expander takes the list with it. The rows have been replaced by then, so they are
    // up to date when the expander shows again.
    setShown(m_expander, view.listShown);
}

SeriesDetailsCard::SeriesDetailsCard(QWidget* parent)
    : SeriesCard(QStringLiteral("series-details-card"), false, parent)
{
    // All sections are built inside this one widget, which goes to the expander at the end of the
    // constructor and folds as a unit.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(14);
    m_description = new SeriesText(TextRole::bodyMedium, RowInk::foreground, {}, content);
    m_description->setObjectName(QStringLiteral("series-details-description"));
    m_description->setWordWrap(true);
    column->addWidget(m_description);

    m_scoring = new SeriesText(TextRole::bodyMedium, RowInk::foreground, {});
    m_scoring->setObjectName(QStringLiteral("series-details-scoring"));
    m_scoring->setWordWrap(true);
    column->addWidget(
        labelledBlock(QStringLiteral("series-details-scoring-block"), QStringLiteral("Scoring"), m_scoring, content));

    auto* finances = new QWidget;
    auto* financeColumn = new QVBoxLayout(finances);
    financeColumn->setContentsMargins(0, 0, 0, 0);
    financeColumn->setSpacing(4);
    // The currency lines get a container of their own. apply treats each item of its layout as one
    // line label, so the hint and anything else must stay outside it.
    m_financeLines = new QWidget(finances);
    auto* lines = new QVBoxLayout(m_financeLines);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    financeColumn->addWidget(m_financeLines);
    m_financeHint = new SeriesText(
        TextRole::bodySmall, RowInk::muted, QStringLiteral("Record fees and payments within each stage."), finances);
    m_financeHint->setObjectName(QStringLiteral("series-finance-hint"));
    financeColumn->addWidget(m_financeHint);
    column->addWidget(
        labelledBlock(QStringLiteral("series-details-finances"), QStringLiteral("Series finances"), finances, content));

    auto* milestones = new QWidget;
    auto* milestoneColumn = new QVBoxLayout(milestones);
    milestoneColumn->setContentsMargins(0, 0, 0, 0);
    milestoneColumn->setSpacing(4);
    m_milestonesText = new SeriesText(TextRole::bodySmall, RowInk::muted, {}, milestones);
    m_milestonesText->setWordWrap(true);
    milestoneColumn->addWidget(m_milestonesText);
    m_milestoneRows = new SeriesRowList(QStringLiteral("series-milestones"), milestones);
    milestoneColumn->addWidget(m_milestoneRows);
    // The returned block is kept, not just its content, because apply hides the section together
    // with its heading.
    m_milestones = labelledBlock(
        QStringLiteral("series-details-milestones"), QStringLiteral("Attendance milestones"), milestones, content);
    column->addWidget(m_milestones);

    m_expander = new SeriesExpander(QStringLiteral("series-details"),
                                    QStringLiteral("Series details"),
                                    QStringLiteral("Scoring, finances and attendance milestones"),
                                    content,
                                    this);
    // Inside this constructor `column` is the layout of the folded content, so `this->` is needed
    // to reach the card's own column.
    this->column()->addWidget(m_expander);
}

void SeriesDetailsCard::apply(const DetailsCardView& view)
{
    m_description->setText(view.description);
    // An empty description is hidden, so it takes no row and no spacing in the column.
    setShown(m_description, !view.description.isEmpty());
    m_scoring->setText(view.scoring);
    // The lines are as few as the currencies: labels kept and reused in order.
    auto* lines = static_cast<QVBoxLayout*>(m_financeLines->layout());
    // Labels are matched to lines by index. Going from three lines to one keeps the first label
    // and hides the other two; a later view with two lines shows the second again and creates
    // nothing.
    for (int i = 0; i < view.financeLines.size(); ++i) {
        SeriesText* line = nullptr;
        if (i < lines->count()) {
            // The cast holds because this loop is the one place that adds to the layout, and it
            // adds SeriesText labels. Another kind of widget or a spacer in there would break it.
            line = static_cast<SeriesText*>(lines->itemAt(i)->widget());
        } else {
            line = new SeriesText(TextRole::bodyMedium, RowInk::foreground, {}, m_financeLines);
            lines->addWidget(line);
        }
        // The name is set on each pass and not just on creation, because a label that was a spare
        // has lost it.
        line->setObjectName(QStringLiteral("series-finance-%1").arg(i));
        line->setText(view.financeLines[i]);
        line->setWordWrap(true);
        // A reused label may have been hidden as a spare by an earlier call, and setting its text
        // doesn't bring it back.
        line->show();
    }
    // The loop starts behind the last line in use. With one line and three labels it handles the
    // indexes 1 and 2; with no lines it hides them all.
    for (int i = static_cast<int>(view.financeLines.size()); i < lines->count(); ++i) {
        QWidget* spare = lines->itemAt(i)->widget();
        // A spare gives up its name, so that looking for "series-finance-1" doesn't find a hidden
        // label with old text.
        spare->setObjectName(QString());
        spare->hide();
    }
    setShown(m_financeHint, view.financeHint);
    setShown(m_milestones, view.milestonesShown);
    m_milestonesText->setText(view.milestonesText);
    QList<SeriesRow> rows;
    int position = 0;
    for (const MilestoneRowView& milestone : view.milestones) {
        SeriesRow row;
        // The position serves as the key, "0" for the first row and "1" for the next, so two
        // milestones with the same name and date still have different keys. The constructor
        // connects no signal of this list, so the key isn't used as an id.
        row.key = QString::number(position++);
        row.title = milestone.name;
        row.subtitle = milestone.date;
        row.trailingText = milestone.rank;
        rows.append(row);
    }
    m_milestoneRows->setRows(rows);
    // The text above and the rows are set independently, so a section without rows can still show
    // its text.
    setShown(m_milestoneRows, !rows.isEmpty());
}

} // namespace bv::series
