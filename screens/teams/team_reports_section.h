#pragma once

// The exports of a team tournament: team standings as CSV and PDF, the pairings and board results
// of the last team round, the federation files (TRF26 team report, FIDE rating report), the JSON
// file for sharing, what the rating report still misses, and the latest entries of the activity
// log. Each export runs as an action of the screen; a cancelled save dialog writes and shows nothing.

#include "screens/teams/team_tournament_screen.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace bv::teams {

class TeamReportsSection final : public TeamSectionView
{
    Q_OBJECT

public:
    explicit TeamReportsSection(TeamTournamentScreen& screen, QWidget* parent = nullptr);

    QWidget* header() const override;
    void refresh(const core::Tournament& tournament) override;

private:
    QPushButton* exportButton(const QString& key,
                              const QString& label,
                              const QString& icon,
                              std::function<QFuture<void>(const core::Tournament&)> action);

    QWidget* m_header;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QList<QPushButton*> m_buttons;
    QPushButton* m_pairingsPdf;
    QPushButton* m_boardsCsv;
    QWidget* m_issuesSlot;
    QString m_issuesSignature;
    QWidget* m_logSlot;
    QString m_logSignature;
    std::optional<core::Tournament> m_shown;
};

} // namespace bv::teams
