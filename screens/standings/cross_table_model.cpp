/*
 * Holds the computed standings with each round's games and serves them as a table model: player,
 * points, one column per round, one per tie-break. recompute takes a tournament and rebuilds rows,
 * games and an empty text cache, then filter picks the row positions that match the query.
 * setCrossTable hands such data to the model, whose data() finds the column's kind and passes on
 * to one function per kind. Row numbers from outside are positions among the shown rows, while the
 * cache is laid out by position among all rows.
 */
#include "screens/standings/cross_table_model.h"

#include "core/scoring.h"
#include "screens/standings/cross_table_layout.h"
#include "standings/tie_break_catalogue.h"

namespace bv::screens {
namespace {

// A tie-break with no stored value reads as 0, so callers must ask isOmitted first where a missing
// value should look different from a real zero.
double valueOf(const standings::StandingRow& row, const QString& option)
{
    const double* value = row.values.find(option);
    return value ? *value : 0.0;
}

} // namespace

void CrossTableData::recompute(const core::Tournament& tournament)
{
    // A copy of our own: the listed document is replaced on every reload, and the entries of the
    // cells refer to the tournament they were made from.
    auto held = std::make_shared<const core::Tournament>(tournament);
    standings::StandingsCalculator calculator(*held);
    QList<standings::StandingRow> rows = calculator.computeStandings();
    const QStringList omitted = calculator.omittedRatingTieBreaks();

    QList<QHash<qint64, core::Game>> games;
    games.reserve(held->rounds.size());
    for (const core::Round& round : held->rounds) {
        QHash<qint64, core::Game> byNumber;
        byNumber.reserve(round.games.size() * 2);
        for (const core::Game& game : round.games) {
            // Each game is filed under both players' numbers, so a cell needs one hash lookup
            // instead of a search through the round. Black 0 means there is no opponent and is not
            // filed. Should a number occur twice in a round, the later game replaces the earlier
            // one.
            byNumber.insert(game.white, game);
            if (game.black != 0) {
                byNumber.insert(game.black, game);
            }
        }
        games.append(std::move(byNumber));
    }

    // Only the pointer moves, the tournament stays at its address, so what was made from *held
    // above still refers to a live object.
    m_tournament = std::move(held);
    m_rows = std::move(rows);
    m_omitted = QSet<QString>(omitted.begin(), omitted.end());
    m_gamesByRound = std::move(games);
    // Sized from the new rows and rounds, so it must follow their assignment. A new vector is made
    // instead of clearing the old one, which leaves any other holder of the old cache with texts
    // that fit its own rows.
    m_cells = std::make_shared<std::vector<std::optional<CellTexts>>>(m_rows.size() * m_gamesByRound.size());
    // Runs last because m_shown holds positions in m_rows, which are stale once the rows change.
    // The query itself survives a recompute.
    filter();
}

// Fills a cell's texts on first request and returns them from the cache afterwards. Both indexes
// must be in range, as neither is checked. The reference points into the cache and must not be
// kept past the next recompute.
const CrossTableData::CellTexts& CrossTableData::cellTexts(int shownIndex, int roundIndex) const
{
    // The slot goes by the row's place in m_rows, not its shown place, so a new query needs no new
    // cache. With 5 rounds, shown row 0 standing for row 3 and round index 2 use slot 3 * 5 + 2 =
    // 17.
    std::optional<CellTexts>& cell = (*m_cells)[std::size_t(m_shown[shownIndex]) * m_gamesByRound.size() + roundIndex];
    if (!cell) {
        const standings::PlayerRoundEntry e = entry(shownIndex, roundIndex);
        cell = CellTexts{e.roundEntryResultText(),
                         e.roundEntryPairingText(),
                         int(crossTableTone(e.roundEntryStandardPoints())),
                         e.game().has_value()};
    }
    return *cell;
}

void CrossTableData::setQuery(const QString& query)
{
    // The query is trimmed and lowered once here, so the filter receives it in that form for every
    // row.
    m_query = query.trimmed().toLower();
    filter();
}

void CrossTableData::filter()
{
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    for (int j = 0; j < int(m_rows.size()); ++j) {
        if (standings::matchesStandingsFilter(m_query, m_rows[j])) {
            m_shown.append(j);
        }
    }
}

// Empty both for a round index out of range and for a player without a game in that round.
std::optional<core::Game> CrossTableData::gameOf(int roundIndex, qint64 number) const
{
    if (roundIndex < 0 || roundIndex >= m_gamesByRound.size()) {
        return std::nullopt;
    }
    const QHash<qint64, core::Game>& round = m_gamesByRound[roundIndex];
    const auto found = round.constFind(number);
    if (found == round.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

standings::PlayerRoundEntry CrossTableData::entry(int shownIndex, int roundIndex) const
{
    const standings::StandingRow& row = shownRow(shownIndex);
    // Unlike gameOf, indexing the rounds is unchecked, so roundIndex must be valid. The entry is
    // given the held tournament, not the caller's, and should not outlive it.
    return standings::PlayerRoundEntry(
        *m_tournament, row.player, m_tournament->rounds[roundIndex], gameOf(roundIndex, row.player.number));
}

CrossTableModel::CrossTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CrossTableModel::setCrossTable(const CrossTableData& data)
{
    // With equal numbers of rows, rounds and tie-breaks every index stays valid, so a change
    // signal is enough and attached views keep their scroll position and selection. Otherwise, and
    // for the first tournament, the model is reset.
    const bool sameShape = m_data.hasTournament() && data.shownRows().size() == m_data.shownRows().size()
                           && data.roundCount() == m_data.roundCount()
                           && data.tieBreakCount() == m_data.tieBreakCount();
    if (!sameShape) {
        beginResetModel();
        m_data = data;
        endResetModel();
        return;
    }
    m_data = data;
    // An empty list has no corner cells to name, so the signal is skipped when no row is shown.
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

CrossTableModel::ColumnKind CrossTableModel::columnKind(int column) const
{
    if (column == 0) {
        return ColumnKind::player;
    }
    if (column == 1) {
        return ColumnKind::points;
    }
    // With 5 rounds, columns 2 to 6 are rounds and those from 7 on are tie-breaks. There is no
    // upper check, so callers pass an existing column.
    return column < 2 + m_data.roundCount() ? ColumnKind::round : ColumnKind::tieBreak;
}

// Reads back the keys that KeyRole gives out. "cross-result-12-3" finds the shown row of player
// 12, then the column of the round numbered 3, which need not be the third in the list. A
// malformed key, an unknown round or a player hidden by the query gives an invalid index.
QModelIndex CrossTableModel::indexOfKey(const QString& key) const
{
    const QStringList parts = key.split(u'-');
    if (parts.size() < 3 || parts[0] != u"cross") {
        return {};
    }
    bool ok = false;
    const qint64 number = parts[2].toLongLong(&ok);
    if (!ok) {
        return {};
    }
    int row = -1;
    for (int j = 0; j < rowCount(); ++j) {
        if (m_data.shownRow(j).player.number == number) {
            row = j;
            break;
        }
    }
    if (row < 0) {
        return {};
    }
    if (parts[1] == u"player" && parts.size() == 3) {
        return index(row, 0);
    }
    if (parts[1] == u"points" && parts.size() == 3) {
        return index(row, 1);
    }
    if (parts[1] == u"result" && parts.size() == 4) {
        const qint64 round = parts[3].toLongLong(&ok);
        for (int r = 0; ok && r < m_data.roundCount(); ++r) {
            if (m_data.tournament().rounds[r].number == round) {
                return index(row, 2 + r);
            }
        }
    }
    return {};
}

int CrossTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_data.shownRows().size());
}

int CrossTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2 + m_data.roundCount() + m_data.tieBreakCount();
}

QVariant CrossTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const standings::StandingRow& row = m_data.shownRow(index.row());
    // Answered before the split by kind, so a click in any column can be traced to its player.
    if (role == PairingNumberRole) {
        return row.player.number;
    }
    switch (columnKind(index.column())) {
    case ColumnKind::player:
        return playerData(row, role);
    case ColumnKind::points:
        return pointsData(row, role);
    case ColumnKind::round:
        return roundData(index.row(), roundIndexOf(index.column()), role);
    case ColumnKind::tieBreak:
        return tieBreakData(row, tieBreakIndexOf(index.column()), role);
    }
    return {};
}

QVariant CrossTableModel::playerData(const standings::StandingRow& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return row.player.name;
    case SubtextRole:
        return crossTablePlayerDetails(row.player.number, row.player.title, row.player.rating);
    case RankRole:
        return row.rank;
    case FederationRole:
        return row.player.federation;
    case KeyRole:
        return QStringLiteral("cross-player-%1").arg(row.player.number);
    case Qt::ToolTipRole:
        return row.player.name + QString::fromUtf16(u" · Open player profile");
    case Qt::AccessibleTextRole:
        return row.player.name;
    case ActivatableRole:
        return true;
    default:
        return {};
    }
}

QVariant CrossTableModel::pointsData(const standings::StandingRow& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return core::formatPoints(row.points);
    case KeyRole:
        return QStringLiteral("cross-points-%1").arg(row.player.number);
    case Qt::AccessibleTextRole:
        // Both values go into one arg call, so a "%2" inside a player's name is not taken for the
        // place of the points.
        return QStringLiteral("%1, %2 points").arg(row.player.name, core::formatPoints(row.points));
    case ActivatableRole:
        return false;
    default:
        return {};
    }
}

// The painted roles come from the cache, since they are asked for on each repaint. The tooltip and
// accessible text are built from a fresh entry each time, being asked for less often.
QVariant CrossTableModel::roundData(int shownIndex, int roundIndex, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return m_data.cellTexts(shownIndex, roundIndex).result;
    case SubtextRole:
        return m_data.cellTexts(shownIndex, roundIndex).pairing;
    case ToneRole:
        return m_data.cellTexts(shownIndex, roundIndex).tone;
    case HasGameRole:
        return m_data.cellTexts(shownIndex, roundIndex).hasGame;
    case KeyRole:
        return QStringLiteral("cross-result-%1-%2")
            .arg(m_data.shownRow(shownIndex).player.number)
            .arg(m_data.tournament().rounds[roundIndex].number);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return m_data.entry(shownIndex, roundIndex).describeRoundEntry();
    case ActivatableRole:
        return true;
    default:
        return {};
    }
}

QVariant CrossTableModel::tieBreakData(const standings::StandingRow& row, int tieBreakIndex, int role) const
{
    const QString& option = m_data.tournament().tieBreaks[tieBreakIndex];
    // An omitted tie-break shows a dash, because valueOf alone could turn a missing value into a
    // believable 0.
    const bool omitted = m_data.isOmitted(option);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return omitted ? QString::fromUtf16(u"—") : crossTableTieBreakText(valueOf(row, option));
    case Qt::ToolTipRole:
        return omitted ? QStringLiteral("Not applied: unrated participant")
                       : row.player.name + QString::fromUtf16(u" · ") + option;
    case ActivatableRole:
        return false;
    default:
        return {};
    }
}

QVariant CrossTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    switch (columnKind(section)) {
    case ColumnKind::player:
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Player")) : QVariant();
    case ColumnKind::points:
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Points")) : QVariant();
    case ColumnKind::round: {
        const core::Round& round = m_data.tournament().rounds[roundIndexOf(section)];
        if (role == Qt::DisplayRole) {
            return QStringLiteral("Round %1").arg(round.number);
        }
        // Published rounds return nothing here, so only an unpublished one carries a second header
        // line.
        if (role == HeaderSubtextRole && !round.published) {
            return QStringLiteral("Draft");
        }
        return {};
    }
    case ColumnKind::tieBreak: {
        const QString& option = m_data.tournament().tieBreaks[tieBreakIndexOf(section)];
        if (role == Qt::DisplayRole) {
            return option;
        }
        if (role == Qt::ToolTipRole) {
            return m_data.isOmitted(option) ? option + QString::fromUtf16(u" · Not applied: unrated participant")
                                            : option;
        }
        return {};
    }
    }
    return {};
}

} // namespace bv::screens
