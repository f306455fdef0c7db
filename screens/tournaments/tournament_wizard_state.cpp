/*
 * Moves between the steps of the wizard, validates them and hands the result to the caller's save
 * action. A move or a save goes through validateSteps, which writes each valid form into the
 * working copy before it checks the next one. Then showStep makes a step current, or save sends a
 * deep copy away. While m_busy is set, moves, saves and deletion return at once; failSave clears
 * it again.
 */
#include "screens/tournaments/tournament_wizard_state.h"

#include "core/setup_rules.h"
#include "screens/tournaments/wizard_rules.h"
#include "shell/kit/date_field.h"
#include "store/service_client.h"

#include <QPointer>

namespace bv::screens {

core::Tournament newWizardTournament(const QDate& today)
{
    core::Tournament tournament{QString()};
    tournament.startDate = kit::isoDateText(today);
    tournament.endDate = tournament.startDate;
    return tournament;
}

TournamentWizardState::TournamentWizardState(Parameters parameters, QObject* parent)
    : QObject(parent)
    , m_parameters(std::move(parameters))
    , m_workingCopy(QString())
{
    // An existing tournament wins over a template. The deep copy keeps edits away from
    // m_parameters.existing, from which title() still reads the name as it was opened.
    if (m_parameters.existing) {
        m_workingCopy = m_parameters.existing->deepCopy();
    } else if (m_parameters.templateTournament) {
        m_workingCopy = m_parameters.templateTournament->deepCopy();
    } else {
        m_workingCopy = newWizardTournament(m_parameters.today ? m_parameters.today() : QDate::currentDate());
    }
    m_openedPlannedRounds = m_workingCopy.plannedRounds;
}

bool TournamentWizardState::isDemo() const
{
    return core::isDemoDraft(m_workingCopy);
}

bool TournamentWizardState::isLocked() const
{
    return core::isDemoOrPairingStarted(m_workingCopy);
}

bool TournamentWizardState::showsSaveButton() const
{
    return !isDemo() && (!isNewTournament() || m_step == ReviewStepIndex);
}

QString TournamentWizardState::saveButtonText() const
{
    if (m_busy) {
        return QString::fromUtf16(u"Saving…");
    }
    return isNewTournament() ? QStringLiteral("Create tournament") : QStringLiteral("Save changes");
}

QString TournamentWizardState::nextButtonText() const
{
    return m_step == 3 ? QStringLiteral("Review tournament") : QStringLiteral("Next");
}

bool TournamentWizardState::nextButtonIsPrimary() const
{
    return isNewTournament() || isDemo();
}

QString TournamentWizardState::title() const
{
    return m_parameters.existing ? m_parameters.existing->name : QStringLiteral("New tournament");
}

void TournamentWizardState::goToStep(int target)
{
    if (m_busy || target == m_step || target < 0 || target >= WizardStepCount) {
        return;
    }
    // Review needs four valid steps even for an existing tournament, which otherwise moves freely.
    // A new one that moves from step 0 to 3 checks 0, 1 and 2.
    if (target == ReviewStepIndex) {
        if (!validateSteps({0, 1, 2, 3})) {
            return;
        }
    } else if (isNewTournament() && target > m_step) {
        QList<int> earlier;
        for (int i = 0; i < target; ++i) {
            earlier.append(i);
        }
        if (!validateSteps(earlier)) {
            return;
        }
    }
    showStep(target);
}

void TournamentWizardState::nextStep()
{
    if (m_busy || m_step >= ReviewStepIndex) {
        return;
    }
    if (validateSteps({m_step})) {
        goToStep(m_step + 1);
    }
}

bool TournamentWizardState::validateSteps(const QList<int>& steps)
{
    if (isDemo()) {
        return true;
    }
    // Stops at the first failure: when step 1 of {0, 1, 2, 3} fails, step 0 is already saved and
    // steps 2 and 3 are left unchecked.
    for (int step : steps) {
        if (m_forms != nullptr && !m_forms->validateStep(step)) {
            showStep(step);
            m_forms->revealFirstError(step);
            return false;
        }
        if (m_forms != nullptr) {
            m_forms->saveStep(step);
        }
    }
    return true;
}

void TournamentWizardState::showStep(int step)
{
    // Read before the error is cleared: showing the current step again still has to report a
    // change when an error text disappears.
    const bool moved = step != m_step || m_errorText.has_value();
    m_step = step;
    m_errorText.reset();
    emit stepShown(step);
    if (moved) {
        emit changed();
    }
}

void TournamentWizardState::setMultipleGroups(bool multiple)
{
    if (multiple != m_multipleGroups) {
        m_multipleGroups = multiple;
        emit changed();
    }
}

void TournamentWizardState::deleteTournament()
{
    if (!m_busy && m_parameters.onDelete && !isDemo()) {
        m_parameters.onDelete();
    }
}

void TournamentWizardState::save()
{
    if (m_busy || isDemo()) {
        return;
    }
    if (!validateSteps({0, 1, 2, 3})) {
        return;
    }
    dropTrailingEmptyRoundDates(m_workingCopy.roundDates);
    m_busy = true;
    m_errorText.reset();
    emit changed();

    QFuture<void> stored;
    try {
        // The log entry and the cut of the dates go into this copy alone, so after a failed save
        // the working copy has no extra entry.
        core::Tournament copy = m_workingCopy.deepCopy();
        copy.logActivity(isNewTournament() ? QStringLiteral("Created tournament") : QStringLiteral("Updated tournament"),
                         QString(),
                         m_parameters.clock ? *m_parameters.clock : core::Clock::system());
        // Dates of rounds beyond the planned ones are not kept.
        if (copy.plannedRounds >= 0 && copy.plannedRounds < copy.roundDates.size()) {
            copy.roundDates = copy.roundDates.mid(0, copy.plannedRounds);
        }
        // The cut can leave a blank at the end: a date, a blank and a date with two planned rounds
        // become a date and a blank, and then one date.
        dropTrailingEmptyRoundDates(copy.roundDates);
        if (m_multipleGroups && m_parameters.onSaveGroups) {
            QStringList names;
            for (const QString& name : m_groupNames) {
                names.append(name.trimmed());
            }
            stored = m_parameters.onSaveGroups(std::move(copy), names);
        } else {
            stored = m_parameters.onSave(std::move(copy));
        }
    } catch (...) {
        // Takes what is thrown before a future exists; a failure carried by the future is caught
        // in the continuation.
        failSave(std::current_exception());
        return;
    }
    // The continuation runs only while this state, and so its page, still exists.
    stored
        .then(this,
              [this](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      failSave(std::current_exception());
                      return;
                  }
                  // m_busy stays set after a success, so no second save can start before the page
                  // closes.
                  emit finished();
              })
        .onCanceled(this, [this] {
            // A canceled future without an exception skips the continuation above, so the message
            // is made here.
            failSave(std::make_exception_ptr(core::Error(QStringLiteral("The tournament was not saved."))));
        });
}

void TournamentWizardState::failSave(const std::exception_ptr& error)
{
    m_errorText = store::userErrorMessage(error);
    m_busy = false;
    emit changed();
}

} // namespace bv::screens
