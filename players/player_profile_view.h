#pragma once

// The body of a tournament entrant's player page while it is shown rather than edited: the rating
// tiles, the summary strip of the viewed tournament, the recorded ratings and the tournament's
// progress as line charts, the results breakdown, the details card and the game history with its
// "This tournament" / "All tournaments" switch. Every figure comes from the player's history.

#include "core/rating_category.h"
#include "players/player_history.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace bv::players {

// What the view keeps while the page rebuilds it with a new history.
struct ProfileViewState
{
    bool allTournaments = false;
    int pageSize = 50;
    std::optional<core::RatingCategory> category;
};

class PlayerProfileView final : public QWidget
{
    Q_OBJECT

public:
    using OpenPlayer = std::function<void(const QString& tournamentId, qint64 pairingNumber)>;
    using OpenUrl = std::function<bool(const QUrl& url)>;

    PlayerProfileView(const PlayerHistory& history,
                      ProfileViewState& state,
                      OpenPlayer openPlayer,
                      OpenUrl openUrl,
                      QWidget* parent = nullptr);

signals:
    // A chip or "Show more games" changed the view state; the page builds the view again.
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* ratingTiles();
    QWidget* summaryStrip();
    QWidget* recordedRatingsCard();
    QWidget* progressCard();
    QWidget* playedGamesCard();
    QWidget* detailsCard();
    QWidget* gameHistory();
    QWidget* historyRow(const PlayerGameRecord& record, int index);
    void arrange();

    const PlayerHistory& m_history;
    ProfileViewState& m_state;
    OpenPlayer m_openPlayer;
    OpenUrl m_openUrl;
    QList<PlayerGameRecord> m_selected;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_columns = nullptr;
    bool m_twoColumns = true;
};

} // namespace bv::players
