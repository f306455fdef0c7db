#pragma once

// The data of the cross table: the ranked rows of the whole tournament (a draft round included),
// the tie-break options left out for unrated players, every game indexed by round and player, and
// the rows the search shows. CrossTableModel serves them to the grid's two views: column 0 is the
// pinned rank and player, then the points, one column per round and one per tie-break option.

#include "core/tournament.h"
#include "standings/cross_table.h"
#include "standings/standings_calculator.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace bv::screens {

class CrossTableData final
{
public:
    // Ranks the tournament anew and indexes its games; never kept from an earlier tournament.
    // Throws core::FormatError for a tie-break option the standings cannot parse.
    void recompute(const core::Tournament& tournament);
    // The trimmed, lower-cased search; the shown rows keep the standings order.
    void setQuery(const QString& query);

    const core::Tournament& tournament() const { return *m_tournament; }
    bool hasTournament() const { return m_tournament != nullptr; }
    const QList<standings::StandingRow>& rows() const { return m_rows; }
    const QList<int>& shownRows() const { return m_shown; }
    const standings::StandingRow& shownRow(int index) const { return m_rows[m_shown[index]]; }
    bool isSearching() const { return !m_query.isEmpty(); }
    bool isOmitted(const QString& option) const { return m_omitted.contains(option); }
    int roundCount() const { return m_tournament ? int(m_tournament->rounds.size()) : 0; }
    int tieBreakCount() const { return m_tournament ? int(m_tournament->tieBreaks.size()) : 0; }
    // The game of the player in the round at that list position, or none.
    std::optional<core::Game> gameOf(int roundIndex, qint64 number) const;
    // The entry of a shown row in a round; the tournament must still be held.
    standings::PlayerRoundEntry entry(int shownIndex, int roundIndex) const;

    // What a result cell shows, worked out once per cell when first painted.
    struct CellTexts
    {
        QString result;
        QString pairing;
        int tone = 0;
        bool hasGame = false;
    };
    const CellTexts& cellTexts(int shownIndex, int roundIndex) const;

private:
    void filter();

    std::shared_ptr<const core::Tournament> m_tournament;
    QList<standings::StandingRow> m_rows;
    QSet<QString> m_omitted;
    // One map per round in list order: pairing number to game, under White and (not for a bye)
    // Black; a later game of a number replaces an earlier one.
    QList<QHash<qint64, core::Game>> m_gamesByRound;
    QString m_query;
    QList<int> m_shown;
    // By row of m_rows and round; shared by the copies the model takes, cleared by recompute.
    std::shared_ptr<std::vector<std::optional<CellTexts>>> m_cells;
};

class CrossTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        // The automation key of a cell ("cross-player-7", "cross-points-7", "cross-result-7-3").
        KeyRole = Qt::UserRole + 1,
        // The line under the main text: the player details, a result cell's pairing text.
        SubtextRole,
        // A result cell's CrossTableTone, and whether the player has a game in that round.
        ToneRole,
        HasGameRole,
        RankRole,
        FederationRole,
        PairingNumberRole,
        // A header's second line ("Draft" for a round not yet published).
        HeaderSubtextRole,
        // Whether pressing the cell does something (open the player, the details).
        ActivatableRole,
    };

    enum class ColumnKind
    {
        player,
        points,
        round,
        tieBreak,
    };

    explicit CrossTableModel(QObject* parent = nullptr);

    // Takes the new data. The same shape (rows, rounds, options) updates the cells in place, so the
    // views keep their scroll positions; another shape resets the model.
    void setCrossTable(const CrossTableData& data);
    const CrossTableData& crossTable() const { return m_data; }

    ColumnKind columnKind(int column) const;
    // The list position of a round or tie-break column's round or option.
    int roundIndexOf(int column) const { return column - 2; }
    int tieBreakIndexOf(int column) const { return column - 2 - m_data.roundCount(); }
    // The index of an automation key, invalid when no shown cell has it.
    QModelIndex indexOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant playerData(const standings::StandingRow& row, int role) const;
    QVariant pointsData(const standings::StandingRow& row, int role) const;
    QVariant roundData(int shownIndex, int roundIndex, int role) const;
    QVariant tieBreakData(const standings::StandingRow& row, int tieBreakIndex, int role) const;

    CrossTableData m_data;
};

} // namespace bv::screens
