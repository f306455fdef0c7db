#pragma once

// The body of a tournament entrant's player page while it is shown rather than edited: the rating
// tiles, the summary strip of the viewed tournament, the recorded ratings and the tournament's
// progress as line charts, the results breakdown, the details card and the game history with its
// "This tournament" / "All tournaments" switch. Every figure comes from the player's history. The
// widgets are built once; a new history or a changed view state fills them again in place, so the
// keyboard focus and the scroll position stay where they were.

#include "core/rating_category.h"
#include "players/player_history.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace bv::screens {
class ChoiceChip;
class ProgressLineChart;
} // namespace bv::screens

namespace bv::players {

class PlayerCard;

// What the view keeps while the page shows it with a new history.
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

    // Shows the history, which must outlive the view or be replaced through setHistory first.
    PlayerProfileView(const PlayerHistory& history,
                      ProfileViewState& state,
                      OpenPlayer openPlayer,
                      OpenUrl openUrl,
                      QWidget* parent = nullptr);
    ~PlayerProfileView() override;

    // Shows another history (the same player after a change elsewhere) in the widgets on show.
    void setHistory(const PlayerHistory& history);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tile;
    struct HistoryRow;

    void buildRatingTiles(QWidget* parent);
    void buildSummaryStrip(QWidget* parent);
    void buildRecordedRatingsCard(QWidget* parent);
    void buildProgressCard(QWidget* parent);
    void buildPlayedGamesCard(QWidget* parent);
    void buildDetailsCard(QWidget* parent);
    void buildGameHistory(QWidget* parent);
    HistoryRow* historyRow(int index);

    void fill();
    void fillRatingTiles();
    void fillSummaryStrip();
    void fillRecordedRatings();
    void fillProgress();
    void fillPlayedGames();
    void fillDetails();
    void fillGameHistory();
    void fillHistoryRow(HistoryRow& row, const PlayerGameRecord& record);
    void arrange();

    const PlayerHistory* m_history;
    ProfileViewState& m_state;
    OpenPlayer m_openPlayer;
    OpenUrl m_openUrl;
    QList<PlayerGameRecord> m_selected;

    QList<Tile*> m_tiles;
    QWidget* m_summary = nullptr;
    QList<QLabel*> m_summaryValues;
    PlayerCard* m_recordedCard = nullptr;
    QMap<core::RatingCategory, screens::ChoiceChip*> m_ratingChips;
    screens::ProgressLineChart* m_ratingChart = nullptr;
    PlayerCard* m_progressCard = nullptr;
    screens::ProgressLineChart* m_progressChart = nullptr;
    PlayerCard* m_playedCard = nullptr;
    QWidget* m_resultsBar = nullptr;
    QList<QWidget*> m_countCells;
    QList<QLabel*> m_countValues;
    QList<QWidget*> m_playedRows;
    PlayerCard* m_detailsCard = nullptr;
    QHash<QString, QWidget*> m_detailRows;
    QPushButton* m_fideLink = nullptr;
    QWidget* m_historyChips = nullptr;
    screens::ChoiceChip* m_thisTournamentChip = nullptr;
    screens::ChoiceChip* m_allTournamentsChip = nullptr;
    QLabel* m_historyEmpty = nullptr;
    PlayerCard* m_historyCard = nullptr;
    QList<HistoryRow*> m_historyRows;
    QPushButton* m_showMore = nullptr;

    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_columns = nullptr;
    bool m_twoColumns = true;
};

} // namespace bv::players
