#pragma once

// The page of every permanent deletion (DeleteConfirmationPage): it names what is deleted and what
// stays, asks for an explicit acknowledgement, then runs the deletion and reports its outcome in
// place. tournamentDeletionTexts fills it for a tournament or one group of an event, and
// showTournamentDeletionPage opens it and completes the flow. Object names: "delete-acknowledge",
// "delete-confirm", "delete-error".

#include "shell/kit/page.h"

#include <QFuture>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace bv::core {
struct Tournament;
}
namespace bv::kit {
class ErrorNote;
}
namespace bv::shell {
class ShellHost;
}
namespace bv::store {
class WorkspaceController;
}

namespace bv::screens {

struct DeletionTexts
{
    QString title;
    QString item;
    QString explanation;
    // Empty when nothing further applies.
    QString note;
    QString acknowledgement;
    bool group = false;
};

// The texts for a tournament, or a group of an event, that stageCount series hold as a stage.
DeletionTexts tournamentDeletionTexts(const core::Tournament& tournament, int stageCount);
// How many of the controller's series hold the tournament as a stage.
int seriesStageCount(const store::WorkspaceController& controller, const QString& tournamentId);

class DeleteConfirmationPage final : public kit::KitPage
{
    Q_OBJECT

public:
    DeleteConfirmationPage(const DeletionTexts& texts, std::function<QFuture<void>()> onConfirm, QWidget* parent = nullptr);

    bool isAcknowledged() const { return m_acknowledged; }
    bool isDeleting() const { return m_deleting; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    QPushButton* confirmButton() const { return m_confirm; }

    // Runs the deletion; ignored unless acknowledged and idle.
    void confirm();

signals:
    // The deletion succeeded: the page closes with true.
    void deleted();

private:
    void refresh();

    std::function<QFuture<void>()> m_onConfirm;
    bool m_acknowledged = false;
    bool m_deleting = false;
    std::optional<QString> m_errorText;
    kit::ErrorNote* m_error = nullptr;
    QCheckBox* m_box = nullptr;
    QPushButton* m_confirm = nullptr;
};

// The deletion page of the tournament, wired to the controller's deletion; after a deletion it
// closes with true, shows the tournaments list and "Tournament deleted." or "Group deleted.".
DeleteConfirmationPage* createTournamentDeletionPage(shell::ShellHost& shell, const core::Tournament& tournament);
// Pushes it under "/tournaments/<id>/delete"; completes with the page's result.
QFuture<QVariant> showTournamentDeletionPage(shell::ShellHost& shell, const core::Tournament& tournament);

} // namespace bv::screens
