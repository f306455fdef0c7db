#pragma once

// The page that brings tournament files into the workspace ("/tournaments/import"): the landing
// view until files are chosen, then one card per file, the progress of the running choice or
// import, and a bottom bar with the counts and "Import selected". It reads a TournamentImportState
// and paints; it closes through finished() with the id of an imported tournament ("Open
// tournament") or without one ("Done", back). While the state is busy it cannot be closed.
// Object names: "tournament-import-page", "import-add-files", "import-progress",
// "import-progress-text", "import-stop", "import-progress-bar", "import-page-error",
// "import-landing", "import-choose-files", "import-review", "import-summary", "import-selected",
// "import-bottom-bar", and those of the cards (import_file_card.h).

#include "screens/files/tournament_import_state.h"
#include "shell/kit/page.h"

#include <QHash>
#include <QVariant>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
}

namespace bv::screens {

class ImportFileCard;

class TournamentImportPage final : public kit::KitPage
{
    Q_OBJECT

public:
    TournamentImportPage(store::WorkspaceController& controller,
                         TournamentImportState::Seams seams,
                         QWidget* parent = nullptr);
    ~TournamentImportPage() override;

    TournamentImportState& state() const { return *m_state; }

signals:
    // The page asks to be closed: with an imported tournament's id, or an invalid value.
    void finished(const QVariant& result);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildLanding();
    QWidget* buildBottomBar();
    void refresh();
    void refreshCards();
    void restyle();
    void onBottomAction();

    std::unique_ptr<TournamentImportState> m_state;
    QPushButton* m_addFiles = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_stop = nullptr;
    QProgressBar* m_progressBar = nullptr;
    kit::ErrorNote* m_pageError = nullptr;
    QWidget* m_landing = nullptr;
    QWidget* m_review = nullptr;
    QVBoxLayout* m_cardsColumn = nullptr;
    QHash<int, ImportFileCard*> m_cards;
    QWidget* m_bottomBar = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_bottomAction = nullptr;
    QList<QLabel*> m_headings;
    QList<QLabel*> m_mutedTexts;
};

} // namespace bv::screens
