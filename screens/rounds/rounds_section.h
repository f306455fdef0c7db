#pragma once

// The Rounds section of an individual tournament: pair the first and every next round, review the
// draft, publish or discard it, enter results board by board, open result corrections and complete
// the tournament. It rebuilds from the controller's selected tournament on every notification and
// keeps only view state; every change goes through the controller's action queue.

#include "core/tournament.h"
#include "screens/rounds/rounds_view_state.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace bv::kit {
class EntranceMotionScope;
class PageHeader;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::reports {
class ReportToolbar;
}

namespace bv::screens {

class BoardListView;
class ChoiceChip;
class RoundChooser;

class RoundsSection final : public QWidget
{
    Q_OBJECT

public:
    // The pairings report of a round; the toolbar's "Save PDF" and "Print" show only when given.
    using PairingsReport = std::function<QFuture<void>(const core::Tournament& tournament, qint64 round)>;
    struct Reports
    {
        PairingsReport save;
        PairingsReport print;
    };

    explicit RoundsSection(shell::ShellHost& shell, Reports reports = {}, QWidget* parent = nullptr);
    ~RoundsSection() override;

    const RoundsViewState& viewState() const { return m_state; }
    BoardListView* boardList() const { return m_list; }
    RoundChooser* roundChooser() const { return m_chooser; }

    // Rebuilds everything from the controller's selected tournament.
    void refresh();
    // What picking a round in the chooser does: pins the round and closes the picker, the discard
    // confirmation and the filter.
    void showRound(qint64 round);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildEmptyForm(const core::Tournament& tournament);
    void buildRoundsForm(const core::Tournament& tournament);
    // The actions after the round chooser, built once; fillChooserActions shows those the view asks
    // for.
    QList<QWidget*> buildChooserActions();
    void fillChooserActions(const RoundsView& view);
    void placeContent();

    // A round action from the keyboard hides or disables the button it was taken from, which sends
    // the focus out of the section: taken before the action starts (its first step may already
    // change what the section shows), the focus goes once it has ended to the step the round waits
    // for (focusAfterRoundAction).
    QWidget* focusInSection() const;
    void followFocusThrough(QWidget* focused, const QFuture<void>& action);
    void placeFocusAfterAction();
    void runPairing();
    void runRoundAction(qint64 round, int action);
    void toggleDiscard();
    void discardDraftRound();
    void onResultActivated(qint64 board);
    void recordBoardResult(qint64 board, core::GameResult result);
    void openPlayer(qint64 number);

    shell::ShellHost& m_shell;
    store::WorkspaceController& m_controller;
    Reports m_reports;
    RoundsViewState m_state;
    // The tournament as the section shows it now (a shared copy of the listed one).
    std::optional<core::Tournament> m_shown;
    RoundsView m_view;
    kit::EntranceMotionScope* m_entrance;

    QWidget* m_column = nullptr;
    QStackedWidget* m_forms = nullptr;
    QWidget* m_emptyForm = nullptr;
    QWidget* m_emptyHolder = nullptr;
    QString m_emptySignature;
    // The tournament and round the board list shows; another one opens at its first board.
    QString m_listedTournament;
    qint64 m_listedRound = 0;
    QWidget* m_roundsForm = nullptr;
    reports::ReportToolbar* m_toolbar = nullptr;
    RoundChooser* m_chooser = nullptr;
    ChoiceChip* m_pendingChip = nullptr;
    QPushButton* m_publishButton = nullptr;
    QPushButton* m_pairNextButton = nullptr;
    QPushButton* m_completeButton = nullptr;
    QPushButton* m_discardButton = nullptr;
    QList<QWidget*> m_chooserActions;
    QWidget* m_confirmation = nullptr;
    QLabel* m_confirmationText = nullptr;
    QWidget* m_listCard = nullptr;
    QWidget* m_columnHeader = nullptr;
    BoardListView* m_list = nullptr;
    // The widget that held the focus when a round action started from the section.
    QPointer<QWidget> m_focusBeforeAction;
    bool m_placeFocusAfterAction = false;
    bool m_actionEnded = false;
};

} // namespace bv::screens
