#pragma once

// The state of the tournament wizard: the current step, the save in flight, the failure of the last
// save, the group choice and the working copy of the tournament, with the moves between steps, the
// validation they need and the save. The step forms live on the page; the state reaches them
// through StepForms, so the transitions can be driven without widgets.

#include "core/tournament.h"
#include "core/utc_time.h"

#include <QDate>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bv::screens {

// The four editing steps' forms as the state sees them.
class StepForms
{
public:
    virtual ~StepForms() = default;
    // Checks every field of the step's form, each showing its message; true when all are valid.
    virtual bool validateStep(int step) = 0;
    // Every field of the step hands its (trimmed) value to its save action.
    virtual void saveStep(int step) = 0;
    // After the next frame: scrolls the first invalid field of the step into view and focuses it.
    virtual void revealFirstError(int step) = 0;
};

class TournamentWizardState final : public QObject
{
    Q_OBJECT

public:
    using SaveAction = std::function<QFuture<void>(core::Tournament)>;
    using SaveGroupsAction = std::function<QFuture<void>(core::Tournament, QStringList)>;

    struct Parameters
    {
        // The tournament whose settings are edited (the opener's own copy); none for a new one.
        std::optional<core::Tournament> existing;
        // A pre-filled new tournament; ignored with an existing one.
        std::optional<core::Tournament> templateTournament;
        // Offered as "Delete tournament" on the Review step.
        std::function<void()> onDelete;
        // Required.
        SaveAction onSave;
        // Used instead of onSave when several groups were chosen; without it no group setup is offered.
        SaveGroupsAction onSaveGroups;
        // Test seams: today's local date and the clock of the activity log.
        std::function<QDate()> today;
        const core::Clock* clock = nullptr;
    };

    explicit TournamentWizardState(Parameters parameters, QObject* parent = nullptr);

    void setForms(StepForms* forms) { m_forms = forms; }

    int step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool multipleGroups() const { return m_multipleGroups; }
    const QStringList& groupNames() const { return m_groupNames; }
    core::Tournament& workingCopy() { return m_workingCopy; }
    const core::Tournament& workingCopy() const { return m_workingCopy; }

    bool isNewTournament() const { return !m_parameters.existing.has_value(); }
    bool isDemo() const;
    // A sample tournament, or one whose individual rounds have started: the rules are read-only.
    bool isLocked() const;
    bool hasDelete() const { return static_cast<bool>(m_parameters.onDelete); }
    bool offersGroupSetup() const { return static_cast<bool>(m_parameters.onSaveGroups); }
    // The planned round count of the tournament as it was opened.
    qint64 openedPlannedRounds() const { return m_openedPlannedRounds; }

    // The save button: never for a sample, for a new tournament only on the Review step.
    bool showsSaveButton() const;
    QString saveButtonText() const;
    // The forward button: on the editing steps only.
    bool showsNextButton() const { return m_step < 4; }
    QString nextButtonText() const;
    // Filled for a new tournament and for a sample; a secondary button beside "Save changes".
    bool nextButtonIsPrimary() const;
    QString title() const;

    // Moves; each does nothing while a save runs. Moving forward on a new tournament validates the
    // earlier steps, Review validates all four; a failing step is shown with its first error.
    void goToStep(int target);
    void nextStep();
    bool validateSteps(const QList<int>& steps);
    // Validates, copies, logs and stores; closes with true on success (finished()), shows the
    // failure's message otherwise.
    void save();
    void deleteTournament();

    void setMultipleGroups(bool multiple);
    void setGroupNames(QStringList names) { m_groupNames = std::move(names); }
    // A change written into the working copy at once (choices, switches, live fields).
    void workingCopyChanged() { emit changed(); }

signals:
    // Any field of the state changed.
    void changed();
    // A step was shown: the page drops the focus and scrolls the step body to the top.
    void stepShown(int step);
    // The save succeeded: the page closes with true.
    void finished();

private:
    void showStep(int step);
    void failSave(const std::exception_ptr& error);

    Parameters m_parameters;
    StepForms* m_forms = nullptr;
    int m_step = 0;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    bool m_multipleGroups = false;
    QStringList m_groupNames{QStringLiteral("Open"), QStringLiteral("Women")};
    core::Tournament m_workingCopy;
    qint64 m_openedPlannedRounds = 7;
};

// The tournament the wizard edits when it is given neither an existing tournament nor a template:
// the defaults, an empty name and both dates today.
core::Tournament newWizardTournament(const QDate& today);

} // namespace bv::screens
