#pragma once

// "Choose player": the entrants of a tournament with a search over name and club; a row closes the
// dialog with that entrant, "Back" (or closing it) with none. Object names: "choosePlayerDialog",
// "findPlayer", "playerChoices", "noPlayersMatch", "choosePlayerBack".

#include "core/tournament.h"

#include <QDialog>
#include <QFuture>

#include <optional>

class QLabel;

namespace bv::finance::invoices {

class FittedListView;
class PlayerChoiceModel;

class ChoosePlayerDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ChoosePlayerDialog(const QList<core::TournamentPlayer>& players, QWidget* parent = nullptr);

    const std::optional<core::TournamentPlayer>& chosen() const { return m_chosen; }

    // Opens the dialog window-modal without blocking the event loop; completes with the chosen
    // entrant, or none. The dialog deletes itself.
    static QFuture<std::optional<core::TournamentPlayer>> ask(QWidget* parent,
                                                              const QList<core::TournamentPlayer>& players);

private:
    PlayerChoiceModel* m_model;
    QLabel* m_none;
    std::optional<core::TournamentPlayer> m_chosen;
};

} // namespace bv::finance::invoices
