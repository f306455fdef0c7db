/*
 * Builds the schedule form and saves it. The constructor copies the organizer record into m_edit
 * and fills the fields from it; bye chips write to m_edit at once, while the text fields do so
 * when m_form saves. saveRoundSchedule then validates, collects the fields, passes a copy of
 * m_edit to the controller's update and closes the page on success. Until then the stored
 * tournament does not change, so leaving the page discards the edit.
 */
#include "screens/calendar/round_schedule_page.h"

#include "core/date_parsing.h"
#include "core/tournament.h"
#include "screens/calendar/round_schedule.h"
#include "screens/calendar/theme_divider.h"
#include "screens/common/choice_chip.h"
#include "screens/finance/finance_layouts.h"
#include "screens/finance/finance_widgets.h"
#include "shell/kit/date_time_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/notes.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

constexpr int MaxVenue = 500;
constexpr int MaxNotes = 8000;

// A free function because its result goes to the base class constructor, before any member of the
// page exists. The tournament may be null.
kit::KitPage::Options pageOptions(const core::Tournament* tournament)
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Schedule");
    options.subtitle = tournament ? tournament->name : QStringLiteral(" ");
    options.key = QStringLiteral("schedule-page");
    options.body = new QWidget;
    // A demo or unlisted tournament gets no save button. The page later takes the missing button
    // as its sign not to save.
    if (tournament && !tournament->demo) {
        options.primaryAction = financePrimaryButton(QStringLiteral("schedule-save"), QStringLiteral("Save schedule"));
        options.saveShortcut = true;
    }
    options.maxContentWidth = 1000;
    return options;
}

// The check of the notes, each time the focus leaves them.
class FocusOutCheck final : public QObject
{
public:
    // The watched widget is also the parent, so the filter lives exactly as long as the widget
    // needs it and nobody has to keep a pointer.
    FocusOutCheck(QWidget* watched, std::function<void()> check)
        : QObject(watched)
        , m_check(std::move(check))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            m_check();
        }
        // The event is passed on, not swallowed, so the editor still does its own focus handling.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_check;
};

} // namespace

// Keeps the id, not the pointer, for the later save. When the id is not listed the form is still
// built, from m_edit as it starts out and without a save button.
RoundSchedulePage::RoundSchedulePage(shell::ShellHost& shell, const QString& tournamentId, QWidget* parent)
    : kit::KitPage(pageOptions(shell.controller().listedTournament(tournamentId)), parent)
    , m_shell(shell)
    , m_tournamentId(tournamentId)
{
    setObjectName(QStringLiteral("schedule-page"));
    const core::Tournament* tournament = shell.controller().listedTournament(tournamentId);
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    if (tournament) {
        m_edit = scheduleEditCopy(*tournament);
        m_plannedRounds = tournament->plannedRounds;
        startDate = core::parseBirthDate(tournament->startDate);
        endDate = core::parseBirthDate(tournament->endDate);
    }
    // The button was made in pageOptions, before this object existed, so it is fetched by its
    // object name. Null here means that the page cannot save.
    m_save = findChild<QPushButton*>(QStringLiteral("schedule-save"));
    if (m_save) {
        connect(m_save, &QPushButton::clicked, this, &RoundSchedulePage::saveRoundSchedule);
    }

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_error = new kit::ErrorNote(QString(), body());
    m_error->setObjectName(QStringLiteral("schedule-error"));
    // Stays hidden until a save fails, and is hidden again when the next attempt starts.
    m_error->hide();
    column->addWidget(m_error);
    column->addWidget(financeText(
        QStringLiteral("All times use the venue time zone. Rounds start only when you start them."), body(), true));

    // Venue & registration.
    auto* venueCard = new QWidget;
    auto* venueColumn = new QVBoxLayout(venueCard);
    venueColumn->setContentsMargins(0, 0, 0, 0);
    venueColumn->setSpacing(16);
    // addLineField appends each field it makes, so the order of the calls is the order of the list
    // given to the grid.
    QList<QWidget*> gridFields;
    auto* venue = new QLineEdit(m_edit.venue);
    venue->setObjectName(QStringLiteral("schedule-venue"));
    addLineField(
        venueCard,
        venue,
        QStringLiteral("Venue"),
        [](const QString& text) { return kit::validateText(text, MaxVenue); },
        [this](const QString& text) { m_edit.venue = text; },
        gridFields);
    auto* zone = new QLineEdit(m_edit.timeZone);
    zone->setObjectName(QStringLiteral("schedule-time-zone"));
    zone->setPlaceholderText(QStringLiteral("Europe/Budapest"));
    addLineField(
        venueCard,
        zone,
        QStringLiteral("Time zone"),
        [](const QString& text) { return validateTimeZone(text); },
        [this](const QString& text) { m_edit.timeZone = text; },
        gridFields);
    venueColumn->addWidget(new kit::FieldGrid(gridFields, venueCard));
    kit::DateTimeField::Options deadline;
    deadline.label = QStringLiteral("Registration closes");
    deadline.value = m_edit.registrationDeadline;
    deadline.initialDate = startDate;
    deadline.onSaved = [this](const QString& value) {
        m_edit.registrationDeadline = value;
    };
    auto* deadlineField = new kit::DateTimeField(deadline, venueCard);
    deadlineField->setObjectName(QStringLiteral("schedule-deadline"));
    deadlineField->addTo(m_form);
    venueColumn->addWidget(deadlineField);
    column->addWidget(new SettingsCard(QStringLiteral("Venue & registration"), {}, venueCard, body()));

    // Round start times.
    auto* roundsCard = new QWidget;
    auto* roundsColumn = new QVBoxLayout(roundsCard);
    roundsColumn->setContentsMargins(0, 0, 0, 0);
    roundsColumn->setSpacing(12);
    // Rounds count from 1 on screen and from 0 in storage: round 3 is index 2 and its field is
    // named "round-time-2". The bye chips further down use the round number itself, both in their
    // names and in the stored set.
    for (qint64 round = 1; round <= m_plannedRounds; ++round) {
        const qsizetype index = round - 1;
        if (round > 1) {
            roundsColumn->addWidget(new ThemeDivider(roundsCard));
        }
        kit::DateTimeField::Options options;
        options.label = QStringLiteral("Round %1").arg(round);
        // The stored list may be shorter than the planned rounds, so a round beyond its end starts
        // empty.
        options.value = index < m_edit.roundStarts.size() ? m_edit.roundStarts[index] : QString();
        options.initialDate = startDate;
        // The tournament's own dates are handed over as the limits for a round's date.
        options.earliest = startDate;
        options.latest = endDate;
        options.roundNumber = static_cast<int>(round);
        // The index is captured by value because the loop variable is gone when the callback runs;
        // setRoundStart pads the list if it is still too short.
        options.onSaved = [this, index](const QString& value) {
            setRoundStart(m_edit.roundStarts, index, value);
        };
        auto* field = new kit::DateTimeField(options, roundsCard);
        field->setObjectName(QStringLiteral("round-time-%1").arg(index));
        field->addTo(m_form);
        roundsColumn->addWidget(field);
        m_rounds.append(field);
    }
    column->addWidget(new SettingsCard(QStringLiteral("Round start times"),
                                       QStringLiteral("Choose a date and time, or leave a round unscheduled."),
                                       roundsCard,
                                       body()));

    // Requested half-point byes.
    auto* byesCard = new QWidget;
    auto* byesColumn = new QVBoxLayout(byesCard);
    byesColumn->setContentsMargins(0, 0, 0, 0);
    byesColumn->setSpacing(12);
    QList<QWidget*> limitFields;
    auto* limit = new QLineEdit(QString::number(m_edit.byeLimit));
    limit->setObjectName(QStringLiteral("schedule-bye-limit"));
    limit->setInputMethodHints(Qt::ImhDigitsOnly);
    const qint64 planned = m_plannedRounds;
    // toLongLong gives 0 for text that is not a number, and 0 means unrestricted. The store
    // function therefore relies on the check having passed first, an order saveRoundSchedule
    // keeps.
    addLineField(
        byesCard,
        limit,
        QStringLiteral("Maximum per player · 0 = unrestricted"),
        [planned](const QString& text) { return validateByeLimit(text, planned); },
        [this](const QString& text) { m_edit.byeLimit = text.toLongLong(); },
        limitFields);
    byesColumn->addWidget(new kit::FieldGrid(limitFields, byesCard));
    byesColumn->addWidget(financeText(QStringLiteral("Allowed rounds · leave empty for unrestricted"), byesCard, true));
    auto* chips = new QWidget(byesCard);
    auto* flow = new kit::FlowLayout(chips, 8, 8);
    for (qint64 round = 1; round <= m_plannedRounds; ++round) {
        auto* chip = new ChoiceChip(QString::number(round), QStringLiteral("Round %1").arg(round), {}, chips);
        chip->setObjectName(QStringLiteral("schedule-bye-round-%1").arg(round));
        chip->setAccessibleName(QStringLiteral("Round %1").arg(round));
        // Set before the signal is connected, so filling in the stored state does not run the
        // handler.
        chip->setChecked(m_edit.halfByeRounds.contains(round));
        // Writes to m_edit straight away, outside m_form, so the chips need no step of their own
        // at save time.
        connect(chip, &QAbstractButton::toggled, this, [this, round](bool on) {
            if (on) {
                m_edit.halfByeRounds.insert(round);
            } else {
                m_edit.halfByeRounds.remove(round);
            }
        });
        flow->addWidget(chip);
        m_byeRounds.append(chip);
    }
    byesColumn->addWidget(chips);
    column->addWidget(new SettingsCard(QStringLiteral("Requested half-point byes"), {}, byesCard, body()));

    // Event notes.
    auto* notesCard = new QWidget;
    auto* notesColumn = new QVBoxLayout(notesCard);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    auto* notes = new QPlainTextEdit(m_edit.notes);
    notes->setObjectName(QStringLiteral("schedule-notes"));
    notes->setAccessibleName(QStringLiteral("Notes and side events"));
    // Tab moves to the next field instead of typing a tab character, which would trap keyboard
    // users in the editor.
    notes->setTabChangesFocus(true);
    const int lineHeight = notes->fontMetrics().lineSpacing();
    // Room for four lines plus the document margin on both sides and 8 extra pixels: with a line
    // of 16 and a margin of 4 that is 64 + 8 + 8 = 80. It is worked out once, from the font at
    // construction.
    notes->setFixedHeight(4 * lineHeight + 2 * static_cast<int>(notes->document()->documentMargin()) + 8);
    auto* notesField = new kit::LabeledField(QStringLiteral("Notes and side events"), notes, notesCard);
    // One check serves both the form and the loss of focus. It also updates the field: valid text
    // sets an empty error, which clears an earlier message.
    const auto checkNotes = [notes, notesField]() -> kit::Validation {
        const kit::Validation message = kit::validateText(notes->toPlainText(), MaxNotes);
        notesField->setError(message.value_or(QString()));
        return message;
    };
    // The check measures the text as typed, and trimming happens only when it is stored.
    m_form.add(notesField, notes, checkNotes, [this, notes] { m_edit.notes = notes->toPlainText().trimmed(); });
    new FocusOutCheck(notes, [checkNotes] { checkNotes(); });
    notesColumn->addWidget(notesField);
    column->addWidget(new SettingsCard(QStringLiteral("Event notes"), {}, notesCard, body()));
    column->addStretch(1);
}

// Wraps a line edit in a labelled field and ties it to the form, the focus check and the Return
// key. The rule sees the raw text and store gets it trimmed, but only when the form saves. The
// lambdas hold copies of rule and store, so the caller's temporaries may go.
void RoundSchedulePage::addLineField(QWidget* parent,
                                     QLineEdit* edit,
                                     const QString& label,
                                     std::function<kit::Validation(const QString&)> rule,
                                     std::function<void(const QString&)> store,
                                     QList<QWidget*>& fields)
{
    edit->setAccessibleName(label);
    auto* field = new kit::LabeledField(label, edit, parent);
    const auto check = [edit, field, rule]() -> kit::Validation {
        const kit::Validation message = rule(edit->text());
        field->setError(message.value_or(QString()));
        return message;
    };
    m_form.add(field, edit, check, [edit, store] { store(edit->text().trimmed()); });
    validateWhenFocusLeaves(edit, check);
    // Return in any of these fields saves the whole page, not just that field.
    connect(edit, &QLineEdit::returnPressed, this, [this] {
        if (m_save) {
            saveRoundSchedule();
        }
    });
    fields.append(field);
}

// Flag and button change together. The disabled button stops clicks, but Return in a line field
// calls the save directly, and there only the flag stops a second one.
void RoundSchedulePage::setSaving(bool saving)
{
    m_saving = saving;
    if (m_save) {
        m_save->setEnabled(!saving);
    }
}

void RoundSchedulePage::saveRoundSchedule()
{
    if (m_saving || m_save == nullptr) {
        return;
    }
    setSaving(true);
    m_error->hide();
    // Validation must come before m_form.save(), because the store functions take the texts as
    // valid. On failure m_edit keeps its previous texts and the button comes back for another try.
    if (!m_form.validateAndRevealFirstError()) {
        setSaving(false);
        return;
    }
    m_form.save();
    QPointer<RoundSchedulePage> self(this);
    // A snapshot, so edits made while the save is running do not slip into it. The inner lambda
    // takes it and the clock pointer by value and can thus run after this function has returned;
    // the clock itself must still be there.
    const core::EventOperations edit = m_edit;
    const core::Clock* clock = &m_shell.controller().clock();
    QFuture<void> saved = store::callCatching([&] {
        return m_shell.controller().updateTournament(
            [edit, clock](core::Tournament& tournament) { applyRoundSchedule(edit, tournament, *clock); },
            m_tournamentId);
    });
    // The page is the context object, so the continuation runs in its thread and is dropped if the
    // page is destroyed first. Taking the future rather than a value makes it run after a failure
    // too.
    saved.then(this, [self](QFuture<void> done) {
        if (!self) {
            return;
        }
        // The future is already finished, so this does not block; it rethrows a stored exception.
        // The page then stays open with its fields intact, shows the message and allows another
        // attempt.
        try {
            done.waitForFinished();
        } catch (...) {
            self->m_error->setText(store::userErrorMessage(std::current_exception()));
            self->m_error->show();
            self->setSaving(false);
            return;
        }
        self->setSaving(false);
        self->m_shell.closePage(self);
    });
}

RoundSchedulePage* createRoundSchedulePage(shell::ShellHost& shell, const QString& tournamentId)
{
    // An id that is not listed gives a null pointer, which callers have to test before using the
    // page.
    if (shell.controller().listedTournament(tournamentId) == nullptr) {
        return nullptr;
    }
    // The page stack takes it over and closes it on its back button.
    return new RoundSchedulePage(shell, tournamentId);
}

QFuture<QVariant> showRoundSchedulePage(shell::ShellHost& shell, const QString& tournamentId)
{
    RoundSchedulePage* page = createRoundSchedulePage(shell, tournamentId);
    // With no page to push, the caller still gets a finished future, holding an invalid QVariant,
    // so waiting on it cannot hang.
    if (page == nullptr) {
        return QtFuture::makeReadyFuture(QVariant());
    }
    return shell.pushPage(QStringLiteral("/schedule"), page);
}

} // namespace bv::screens
