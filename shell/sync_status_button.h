#pragma once

#include "shell/sync_status.h"

#include <QToolButton>

#include <functional>

class QLabel;
class QMenu;

namespace bv::store {
class WorkspaceController;
}

namespace bv::shell {

struct ShellPlatform;

// The header's synchronization chip: the status icon (a spinning mark while working, unless motion is
// reduced), an attention dot, the tooltip, and a menu with the full sentence and the one action that
// fits. Keeps no state; re-reads the controller on every notification.
class SyncStatusButton final : public QToolButton
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> signIn;
        std::function<void()> sync;
        std::function<void()> review;
    };

    SyncStatusButton(store::WorkspaceController& controller,
                     const ShellPlatform& platform,
                     Actions actions,
                     QWidget* parent = nullptr);

    const SyncStatus& status() const { return m_status; }
    void refresh();
    // Opens the menu, or closes it when open.
    void toggleMenu();
    QMenu* menu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void runAction();

    store::WorkspaceController& m_controller;
    const ShellPlatform& m_platform;
    Actions m_actions;
    SyncStatus m_status;
    QMenu* m_menu = nullptr;
    QLabel* m_detail = nullptr;
    QAction* m_action = nullptr;
    int m_spinTimer = 0;
    int m_angle = 0;
};

} // namespace bv::shell
