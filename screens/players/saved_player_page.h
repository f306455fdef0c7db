#pragma once

// The page of a "My players" record on "/directory/<id>": the player's details, the links to the
// FIDE data, and the history of the tournaments the person played (not the samples), each opening
// the entrant's player page. It keeps no state: it rebuilds from the controller on every change, and
// shows nothing at all once the record is gone.

#include "screens/players/player_navigation.h"

#include <QWidget>

class QVBoxLayout;

namespace bv::kit {
class KitPage;
}

namespace bv::players {

class SavedPlayerPage final : public QWidget
{
    Q_OBJECT

public:
    SavedPlayerPage(shell::ShellHost& shell, SharedOptions options, QString id, QWidget* parent = nullptr);

    void rebuild();

private:
    shell::ShellHost& m_shell;
    SharedOptions m_options;
    QString m_id;
    QVBoxLayout* m_outer;
    QWidget* m_content = nullptr;
};

} // namespace bv::players
