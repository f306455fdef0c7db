/*
 * Lays out the wizard page for event format, groups, time control, pairing and registration, and
 * writes what is chosen into the wizard's state. The constructor builds the parts that must
 * outlive a refresh, above all the text fields with what is typed in them, and leaves empty slots
 * for the others. refresh() then fills the slots and the notes and sets what is visible, all from
 * the working copy. A callback whose change affects other parts of the page calls rebuild() after
 * writing. The callbacks hold a reference to the working copy, which therefore has to stay the
 * same object for as long as the page lives.
 */
#include "core/errors.h"
#include "core/rating_category.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "screens/tournaments/tournament_wizard_state.h"
#include "screens/tournaments/wizard_fields.h"
#include "screens/tournaments/wizard_group_setup.h"
#include "screens/tournaments/wizard_rules.h"
#include "screens/tournaments/wizard_steps.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/workspace_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// The label also serves as the key, so renaming a label here changes the key of the field as well.
kit::KitChoiceField* choiceField(const QString& label,
                                 const QString& value,
                                 const kit::ChoiceOptions& options,
                                 bool editable,
                                 std::function<void(const QString&)> onChanged)
{
    kit::KitChoiceField::Options choice;
    choice.label = label;
    choice.key = label;
    choice.value = value;
    choice.options = options;
    choice.editable = editable;
    choice.onChanged = std::move(onChanged);
    return new kit::KitChoiceField(choice);
}

// The children are laid out from top to bottom in the order given, and adding them to the layout
// makes the holder their parent, so they are destroyed with it.
QWidget* stack(std::initializer_list<QWidget*> children, int spacing)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        layout->addWidget(child);
    }
    return holder;
}

} // namespace

WizardFormatStep::WizardFormatStep(WizardContext context, QWidget* parent)
    : WizardStepPage(std::move(context), 1, parent)
{
    core::Tournament& t = state().workingCopy();
    // Read once for the parts built here: the text fields, the team switch and the groups section
    // keep the state they get now. refresh() reads the lock again, but applies it only to the
    // choices, the notes and the top seed.
    const bool locked = state().isLocked();

    // 1. Event format.
    m_team = new WizardSwitch(QStringLiteral("team-tournament"),
                              QStringLiteral("Team tournament"),
                              t.teamEvent.has_value(),
                              [this, &t](bool on) {
                                  // The mode is changed before the rebuild because refresh() reads
                                  // t.teamEvent to pick the list of systems and to decide whether
                                  // acceleration is offered.
                                  core::setTeamEventMode(t, on);
                                  rebuild();
                              });
    m_team->setEnabled(!locked);
    column()->addWidget(new kit::FormSection(QStringLiteral("Event format"), m_team));

    // 2. Groups, for a tournament that is not yet a group of an event.
    const bool hasEntrants = !t.players.isEmpty() || (t.teamEvent && !t.teamEvent->teams.isEmpty());
    // Entrants are players or teams, so a team event with teams but no players yet counts too. The
    // flag and the names are passed only here; refresh() later updates just the mode, which leaves
    // the rows and their text alone.
    m_groupSetup = new GroupSetupField(
        state().multipleGroups(),
        hasEntrants,
        state().groupNames(),
        [this](bool multiple) { state().setMultipleGroups(multiple); },
        [this](QStringList names) { state().setGroupNames(std::move(names)); });
    m_groupSetup->addTo(form());
    m_groups = new kit::FormSection(QStringLiteral("Groups (optional)"), m_groupSetup);
    column()->addWidget(m_groups);
    // Hidden only once inside the page: shown while parentless it would open as a window.
    m_groups->setVisible(!locked && t.eventId.isEmpty() && state().offersGroupSetup());

    // 3. Time control.
    WizardTextField::Options timeControl;
    timeControl.label = QStringLiteral("Time control");
    timeControl.value = t.timeControl;
    timeControl.enabled = !locked;
    timeControl.onChanged = [this, &t](const QString& text) {
        // The notes below follow every keystroke.
        t.timeControl = text.trimmed();
        rebuild();
    };
    // The text arrives already trimmed from WizardTextField::save(), so this stores the same form
    // of the text as onChanged does.
    timeControl.onSaved = [&t](const QString& text) { t.timeControl = text; };
    auto* timeControlField = new WizardTextField(timeControl);
    timeControlField->addTo(form());
    m_ratingCategory = new ChoiceSlot;
    column()->addWidget(
        new kit::FormSection(QStringLiteral("Time control"), new kit::FieldGrid({timeControlField, m_ratingCategory})));

    // 4. The notes of the time control.
    m_notes = new QWidget;
    // Stays empty here; refresh() fills it and hides the whole widget when there is nothing to
    // show.
    m_notesLayout = new QVBoxLayout(m_notes);
    m_notesLayout->setContentsMargins(0, 0, 0, 24);
    m_notesLayout->setSpacing(16);
    column()->addWidget(m_notes);

    // 5. Pairing.
    auto* fideMode = new kit::KitReadOnlyField(QStringLiteral("FIDE mode"),
                                               QString::fromUtf16(u"Inactive · acceptance pending"));
    fideMode->setObjectName(QStringLiteral("FIDE mode"));
    // Both callbacks below capture this limit by value, so the message shown and the decision to
    // store a number always use the same bound, even after plannedRounds itself has changed.
    const qint64 maximum = wizardMaximumRounds(state().openedPlannedRounds());
    WizardTextField::Options rounds;
    rounds.label = QStringLiteral("Rounds");
    rounds.value = QString::number(t.plannedRounds);
    rounds.numeric = true;
    rounds.enabled = !locked;
    rounds.extraCheck = [maximum](const QString& text) {
        return kit::validateWholeNumber(text, maximum, 1);
    };
    rounds.onChanged = [this, &t, maximum](const QString& text) {
        // validateWholeNumber() returns a message on failure, so the negation means the text is
        // valid. Invalid or half-typed text leaves the last good number in the working copy and
        // does not rebuild the page.
        if (!kit::validateWholeNumber(text, maximum, 1)) {
            t.plannedRounds = text.trimmed().toLongLong();
            rebuild();
        }
    };
    // toLongLong() gives 0 for text that is not a number, so this counts on the field having
    // passed its check before the form is saved.
    rounds.onSaved = [&t](const QString& text) { t.plannedRounds = text.toLongLong(); };
    auto* roundsField = new WizardTextField(rounds);
    roundsField->addTo(form());
    // The slots are placed in the layout while still empty, which fixes their position on the
    // page; refresh() only changes what is inside them.
    m_system = new ChoiceSlot;
    m_acceleration = new ChoiceSlot;
    m_dubovNote = new QLabel(QString::fromUtf16(u"Preview · not FIDE endorsed. Every player needs a rating."));
    m_dubovNote->setTextFormat(Qt::PlainText);
    m_dubovNote->setObjectName(QStringLiteral("dubov-note"));
    m_dubovNote->setWordWrap(true);
    kit::setThemedFont(m_dubovNote, theme::TextRole::bodySmall);
    m_dubovNote->setForegroundRole(QPalette::PlaceholderText);
    m_topSeed = new ChoiceSlot;
    column()->addWidget(new kit::FormSection(
        QStringLiteral("Pairing"),
        stack({new kit::FieldGrid({fideMode, roundsField, m_system, m_acceleration}), m_dubovNote, m_topSeed}, 12)));

    // 6. Registration, which stays open to change after pairing has started.
    m_registrationClosed = new WizardSwitch(
        QStringLiteral("registration-closed"),
        QStringLiteral("Registration closed"),
        t.registrationClosed,
        [this, &t](bool closed) {
            // No rebuild() here: the only thing refresh() derives from this value is the switch
            // itself, which already shows it.
            t.registrationClosed = closed;
            state().workingCopyChanged();
        },
        QStringLiteral("Close the participant list when no further late entries will be admitted."));
    // Deliberately not tied to the lock like the fields above; only a demo or a finished
    // tournament disables the switch.
    m_registrationClosed->setEnabled(!state().isDemo() && !t.finished);
    m_registration = new kit::FormSection(QStringLiteral("Registration"), m_registrationClosed);
    column()->addWidget(m_registration);
    column()->addStretch(1);
    // Has to come last, since refresh() uses the switches, slots, labels and layouts created above
    // without checking them for null.
    refresh();
}

// Brings the page in line with the working copy without touching the two text fields, so it can
// run on each keystroke in them and the text and cursor stay as they are. Choices are built anew
// instead, as they hold nothing that could be lost.
void WizardFormatStep::refresh()
{
    core::Tournament& t = state().workingCopy();
    const bool locked = state().isLocked();
    const bool swiss = core::isSwissSystem(t);
    // setValue() blocks the switch's signal, so this does not call setTeamEventMode() or start
    // another rebuild.
    m_team->setValue(t.teamEvent.has_value());
    m_groupSetup->setMultiple(state().multipleGroups());

    kit::ChoiceOptions categories;
    for (core::RatingCategory category :
         {core::RatingCategory::standard, core::RatingCategory::rapid, core::RatingCategory::blitz}) {
        categories.append({core::ratingCategoryName(category), core::ratingCategoryLabel(category)});
    }
    // The default delayed deletion matters here: a choice made in this field leads to a rebuild
    // that replaces the field while its own callback is still running.
    m_ratingCategory->setContent(choiceField(QStringLiteral("Rating category"),
                                             core::ratingCategoryName(t.ratingCategory),
                                             categories,
                                             !locked,
                                             [this, &t](const QString& value) {
                                                 // Turns the chosen name back into its category by
                                                 // comparing with the names used to build the list. A
                                                 // value that matches none of the three changes
                                                 // nothing.
                                                 for (core::RatingCategory category : {core::RatingCategory::standard,
                                                                                       core::RatingCategory::rapid,
                                                                                       core::RatingCategory::blitz}) {
                                                     if (core::ratingCategoryName(category) == value) {
                                                         core::changeRatingCategory(t, category);
                                                     }
                                                 }
                                                 rebuild();
                                             }));

    // takeAt() hands over the layout item, which has to be deleted by hand, and deleting it does
    // not delete the widget it holds. The old note is hidden at once because deleteLater() would
    // leave it visible beside the new ones for a moment.
    while (QLayoutItem* item = m_notesLayout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // A locked tournament shows no warnings, as its time control can no longer be edited on this
    // page.
    const QList<QString> warnings = locked ? QList<QString>() : core::timeControlWarnings(t);
    for (const QString& warning : warnings) {
        auto* note = new kit::InfoNote(warning);
        note->setObjectName(QStringLiteral("time-control-warning"));
        m_notesLayout->addWidget(note);
    }
    // Hiding the holder also removes its bottom margin of 24, so no gap remains when there are no
    // warnings.
    m_notes->setVisible(!warnings.isEmpty());

    // A team event offers a single system, any other tournament three. The first string of each
    // pair is the value stored in t.system, the second is what the user sees.
    const kit::ChoiceOptions systems = t.teamEvent
                                           ? kit::ChoiceOptions{{QStringLiteral("teamSwiss"), QString::fromUtf16(u"Swiss · Teams")}}
                                           : kit::ChoiceOptions{{QStringLiteral("dutch"), QString::fromUtf16(u"Swiss · Dutch")},
                                                                {QStringLiteral("dubov"),
                                                                 QString::fromUtf16(u"Swiss · Dubov (preview)")},
                                                                {QStringLiteral("roundRobin"), QStringLiteral("Round robin")}};
    m_system->setContent(choiceField(QStringLiteral("System"), t.system, systems, !locked, [this, &t](const QString& value) {
        // A new system brings its own tie-breaks; an earlier choice of them is dropped.
        core::changePairingSystem(t, value);
        rebuild();
    }));

    // Offered for an individual Swiss tournament, and for a team Swiss only while its primary
    // score is "MP". A round robin fails the first test, so its team settings are not looked at.
    const bool acceleration = swiss && (!t.teamEvent || t.teamEvent->primaryScore == u"MP");
    m_acceleration->setVisible(acceleration);
    // A null content empties the slot, so no choice from an earlier system stays behind in the
    // hidden widget.
    m_acceleration->setContent(acceleration ? choiceField(QStringLiteral("Acceleration"),
                                                          t.acceleration,
                                                          {{QStringLiteral("none"), QStringLiteral("None")},
                                                           {QStringLiteral("baku"), QStringLiteral("Baku")}},
                                                          !locked,
                                                          [this, &t](const QString& value) {
                                                              t.acceleration = value;
                                                              rebuild();
                                                          })
                                            : nullptr);
    m_dubovNote->setVisible(t.system == u"dubov");

    m_topSeed->setVisible(swiss);
    // Three cases: no Swiss system leaves the slot empty, a locked tournament shows the color as
    // plain text, and otherwise a switch edits it. A round robin that is locked therefore shows
    // nothing.
    if (!swiss) {
        m_topSeed->setContent(nullptr);
    } else if (locked) {
        auto* readOnly = new kit::KitReadOnlyField(QStringLiteral("Top seed color"),
                                                   t.initialWhite ? QStringLiteral("White") : QStringLiteral("Black"));
        readOnly->setObjectName(QStringLiteral("Top seed color"));
        m_topSeed->setContent(readOnly);
    } else {
        m_topSeed->setContent(new WizardSwitch(QStringLiteral("top-seed-white"),
                                               QStringLiteral("Top seed starts with white"),
                                               t.initialWhite,
                                               [this, &t](bool white) {
                                                   t.initialWhite = white;
                                                   rebuild();
                                               }));
    }
    // The whole section disappears for systems that are not Swiss, but the stored value is kept
    // and the switch still follows it.
    m_registration->setVisible(swiss);
    m_registrationClosed->setValue(t.registrationClosed);
}

} // namespace bv::screens
