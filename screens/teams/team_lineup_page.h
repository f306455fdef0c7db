#pragma once

// Which player of one team sits on which board of its match in one round, before any result of that
// match is entered. The page checks nothing itself: the lineup operation behind its save does.

#include "core/tournament.h"
#include "screens/teams/team_page_parts.h"
#include "shell/kit/page.h"

#include <QFuture>
#include <QList>

#include <functional>

class QComboBox;
class QPushButton;

namespace bv::kit {
class ErrorNote;
}

namespace bv::teams {

class TeamLineupPage final : public kit::KitPage
{
    Q_OBJECT

public:
    using Save = std::function<QFuture<void>(const QList<qint64>& lineup)>;

    // The tournament as the match card showed it; the round and team must hold a match.
    TeamLineupPage(
        const core::Tournament& tournament, qint64 round, qint64 team, Save onSave, QWidget* parent = nullptr);

    const QList<qint64>& lineup() const { return m_lineup; }
    bool isSaving() const { return m_save.saving; }
    QString error() const { return m_save.error; }
    void save();

signals:
    void finished(bool saved);

private:
    void refresh();

    Save m_onSave;
    PageSave m_save;
    QList<qint64> m_lineup;
    kit::ErrorNote* m_errorNote;
    QPushButton* m_saveButton;
};

} // namespace bv::teams
