#pragma once

// The five steps of the tournament wizard. The four editing steps are built once and stay built for
// the life of the page, so what was typed survives step changes; each holds one form that every
// text field of the step joins. Choices and switches write into the working copy at once and ask
// the page to rebuild; refresh() then brings the parts that follow the working copy up to date
// without touching the text fields. The Review step is built anew while it is shown.

#include "shell/kit/form.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace bv::screens {

class ChoiceSlot;
class GroupSetupField;
class TournamentWizardState;
class WizardSwitch;
class WizardTextField;

// What a step needs of its page.
struct WizardContext
{
    TournamentWizardState& state;
    // Writes at once have happened: every step refreshes.
    std::function<void()> rebuild;
};

class WizardStepPage : public QWidget
{
    Q_OBJECT

public:
    WizardStepPage(WizardContext context, int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    kit::Form& form() { return m_form; }
    virtual void refresh() {}

protected:
    QVBoxLayout* column() const { return m_column; }
    TournamentWizardState& state() const { return m_context.state; }
    void rebuild() const { m_context.rebuild(); }

private:
    WizardContext m_context;
    int m_index;
    kit::Form m_form;
    QVBoxLayout* m_column;
};

class WizardBasicsStep final : public WizardStepPage
{
    Q_OBJECT

public:
    explicit WizardBasicsStep(WizardContext context, QWidget* parent = nullptr);
};

class WizardFormatStep final : public WizardStepPage
{
    Q_OBJECT

public:
    explicit WizardFormatStep(WizardContext context, QWidget* parent = nullptr);
    void refresh() override;

private:
    QWidget* m_groups = nullptr;
    GroupSetupField* m_groupSetup = nullptr;
    ChoiceSlot* m_ratingCategory = nullptr;
    QWidget* m_notes = nullptr;
    QVBoxLayout* m_notesLayout = nullptr;
    ChoiceSlot* m_system = nullptr;
    ChoiceSlot* m_acceleration = nullptr;
    QLabel* m_dubovNote = nullptr;
    ChoiceSlot* m_topSeed = nullptr;
    QWidget* m_registration = nullptr;
    WizardSwitch* m_team = nullptr;
    WizardSwitch* m_registrationClosed = nullptr;
};

class WizardScoringStep final : public WizardStepPage
{
    Q_OBJECT

public:
    explicit WizardScoringStep(WizardContext context, QWidget* parent = nullptr);
    void refresh() override;

private:
    void buildContent();

    ChoiceSlot* m_content = nullptr;
    ChoiceSlot* m_tieBreaks = nullptr;
    bool m_builtForTeam = false;
};

class WizardDetailsStep final : public WizardStepPage
{
    Q_OBJECT

public:
    explicit WizardDetailsStep(WizardContext context, QWidget* parent = nullptr);
    void refresh() override;
    int roundDateFieldCount() const { return static_cast<int>(m_roundDates.size()); }

private:
    QList<QPointer<QWidget>> m_roundDates;
    ChoiceSlot* m_roundGrid = nullptr;
};

class WizardReviewStep final : public WizardStepPage
{
    Q_OBJECT

public:
    explicit WizardReviewStep(WizardContext context, QWidget* parent = nullptr);
    // Built anew from the working copy.
    void refresh() override;

private:
    ChoiceSlot* m_content = nullptr;
};

} // namespace bv::screens
