#pragma once

// The ranked teams of a team tournament with their match points (MP), game points (GP) and team
// tie-break values, ranked anew on every setTournament. Its form follows the width over the text
// scale: a full table from 760, a list of expandable team lines from 300, else expandable cards.

#include "core/tournament.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;
class QVBoxLayout;

namespace bv::screens {

// One ranked team as every form shows it.
struct TeamStandingEntry
{
    int rank = 0;
    qint64 number = 0;
    QString name;
    QString matchPoints;
    QString gamePoints;
    // One text per team tie-break option, in the settings' order.
    QStringList tieBreaks;

    friend bool operator==(const TeamStandingEntry&, const TeamStandingEntry&) = default;
};

struct TeamStandingsData
{
    QList<TeamStandingEntry> teams;
    QStringList options;
    // "MP" or "GP": the emphasised column.
    QString primaryScore = QStringLiteral("MP");
};

// Ranks the teams (normal mode). Throws core::StateError without team settings and
// core::FormatError for a tie-break option the standings cannot parse.
TeamStandingsData teamStandingsData(const core::Tournament& tournament);

enum class TeamStandingsForm
{
    table,
    lines,
    cards,
};
TeamStandingsForm teamStandingsForm(qreal width, qreal textScale);
// The tooltip of a score column: "Match points" for "MP", "Game points" for "GP".
QString teamScoreTooltip(const QString& kind);
// A line's tie-break run: each option, two blanks and its value.
QStringList teamTieBreakTexts(const TeamStandingsData& data, const TeamStandingEntry& team);

// The full table's model: "#", "Team", "MP", "GP", then one column per option.
class TeamStandingsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setData(TeamStandingsData data);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TeamStandingsData m_data;
};

class TeamStandingsTable final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamStandingsTable(const core::Tournament& tournament, QWidget* parent = nullptr);

    // Ranks the tournament again and shows it in the form of the present width.
    void setTournament(const core::Tournament& tournament);
    const TeamStandingsData& standings() const { return m_data; }
    TeamStandingsForm form() const { return m_form; }
    QTableView* table() const { return m_table; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    QString m_tournamentId;
    TeamStandingsData m_data;
    TeamStandingsForm m_form = TeamStandingsForm::table;
    bool m_built = false;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
    TeamStandingsModel* m_model;
    QTableView* m_table = nullptr;
};

} // namespace bv::screens
