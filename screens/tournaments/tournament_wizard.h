#pragma once

// TournamentWizard: the page on which a tournament is created, its settings changed, or a stage
// added to a series. It edits a private working copy over five steps and stores it only when the
// organizer saves; leaving without saving drops the copy. The frame: a header with the back
// button, a step list ("wizard-step-<index>") on wide pages or a "Go to step" menu, a progress bar,
// the scrolling step body with the error line and the lock badge, and the action bar ("Back",
// the save button "wizard-save", "wizard-next").

#include "screens/tournaments/tournament_wizard_state.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
class LabelBadge;
class PageHeader;
} // namespace bv::kit

namespace bv::screens {

class WizardStepPage;

class TournamentWizard final : public QWidget, private StepForms
{
    Q_OBJECT

public:
    explicit TournamentWizard(TournamentWizardState::Parameters parameters, QWidget* parent = nullptr);
    ~TournamentWizard() override;

    TournamentWizardState& state() { return *m_state; }
    WizardStepPage* stepPage(int step) const { return m_steps.value(step); }
    QScrollArea* stepBody() const { return m_scroll; }
    // Whether the frame shows the step list, and whether the actions stand in the header.
    bool showsStepList() const;
    bool actionsInHeader() const;
    QMenu* stepMenu() const { return m_menu; }

signals:
    // Closes the page: true after a successful save, none from the back button.
    void closeRequested(const QVariant& result);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool validateStep(int step) override;
    void saveStep(int step) override;
    void revealFirstError(int step) override;

    void buildFrame();
    void arrange();
    void refresh();
    void refreshSteps();
    void refreshFrame();
    void onStepShown(int step);

    TournamentWizardState* m_state;
    QList<WizardStepPage*> m_steps;

    kit::PageHeader* m_header = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_trailing = nullptr;
    QHBoxLayout* m_headerActions = nullptr;
    QToolButton* m_menuButton = nullptr;
    QToolButton* m_compactMenuButton = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_compactLine = nullptr;
    QLabel* m_compactText = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_stepList = nullptr;
    QList<QAbstractButton*> m_stepEntries;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_contentColumn = nullptr;
    QLabel* m_stepCounter = nullptr;
    QLabel* m_stepTitle = nullptr;
    QLabel* m_stepDescription = nullptr;
    kit::ErrorNote* m_error = nullptr;
    kit::LabelBadge* m_lockBadge = nullptr;
    QWidget* m_actionBar = nullptr;
    QHBoxLayout* m_actionBarLayout = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_next = nullptr;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    int m_arrangedFor = -1;
    bool m_focusedOnOpen = false;
};

} // namespace bv::screens
