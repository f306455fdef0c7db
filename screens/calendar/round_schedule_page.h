#pragma once

// The "Schedule" page ("/schedule") of a tournament: the venue and its time zone, the registration
// deadline, a start date and time for each planned round, the requested half-point bye policy and
// the event notes. It edits a copy of the organizer record made when it opens (later changes by
// others do not reach it); "Save schedule" checks the form, then asks the controller for one queued
// change that writes the schedule fields, the report dates of the scheduled rounds and the entry
// "Updated round schedule", and closes the page; a refused schedule stays on the page in the error
// note with what was typed. Times are the venue's wall-clock times and are stored as typed; the
// time zone is stored, never used to convert. A sample tournament shows the page without saving.
//
// Object names: "schedule-page", "schedule-error", "schedule-venue", "schedule-time-zone",
// "schedule-deadline" (a date-time field), "round-time-<i>" (i from 0 for round 1),
// "schedule-bye-limit", "schedule-bye-round-<n>", "schedule-notes", "schedule-save".

#include "core/event_operations.h"
#include "shell/kit/form.h"
#include "shell/kit/page.h"

#include <QFuture>
#include <QList>
#include <QVariant>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bv::kit {
class DateTimeField;
class ErrorNote;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class ChoiceChip;

class RoundSchedulePage final : public kit::KitPage
{
    Q_OBJECT

public:
    RoundSchedulePage(shell::ShellHost& shell, const QString& tournamentId, QWidget* parent = nullptr);

    // The organizer record as edited so far (the form's texts reach it when saved; the round chips
    // at once).
    const core::EventOperations& editCopy() const { return m_edit; }
    bool isSaving() const { return m_saving; }
    QList<kit::DateTimeField*> roundFields() const { return m_rounds; }

    // "Save schedule".
    void saveRoundSchedule();

private:
    void addLineField(QWidget* parent,
                      QLineEdit* edit,
                      const QString& label,
                      std::function<kit::Validation(const QString&)> rule,
                      std::function<void(const QString&)> store,
                      QList<QWidget*>& fields);
    void setSaving(bool saving);

    shell::ShellHost& m_shell;
    QString m_tournamentId;
    qint64 m_plannedRounds = 0;
    core::EventOperations m_edit;
    kit::Form m_form;
    bool m_saving = false;
    kit::ErrorNote* m_error = nullptr;
    QPushButton* m_save = nullptr;
    QList<kit::DateTimeField*> m_rounds;
    QList<ChoiceChip*> m_byeRounds;
};

// The page for the tournament with that id, or none when it is not listed.
RoundSchedulePage* createRoundSchedulePage(shell::ShellHost& shell, const QString& tournamentId);
// Pushes it under "/schedule"; completes when it closes.
QFuture<QVariant> showRoundSchedulePage(shell::ShellHost& shell, const QString& tournamentId);

} // namespace bv::screens
