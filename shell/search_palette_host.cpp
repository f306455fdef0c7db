/*
 * Runs the palette's life over the workspace. open() notes the focused widget, builds an index
 * from the controller and shares it with a new overlay; a later workspace change swaps in a fresh
 * index, and close() drops overlay and index together. m_overlay is a QPointer that doubles as the
 * open state, so a second open() or close() does nothing.
 */
#include "shell/search_palette_host.h"

#include "shell/search/global_search_overlay.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace bv::shell {

SearchPaletteHost::SearchPaletteHost(store::WorkspaceController& controller,
                                     const ShellPlatform& platform,
                                     QWidget* workspace)
    : QObject(workspace)
    , m_controller(controller)
    , m_platform(platform)
    , m_workspace(workspace)
{
}

search::SearchIndex SearchPaletteHost::currentIndex() const
{
    return search::buildSearchIndex(
        m_controller.tournaments(), m_controller.selectedTournamentId(), m_controller.isBusy());
}

void SearchPaletteHost::open()
{
    if (m_overlay) {
        return;
    }
    // Read before focusQuery() moves the focus into the overlay.
    m_focusBefore = QApplication::focusWidget();
    m_index = std::make_shared<const search::SearchIndex>(currentIndex());
    search::SearchRowArt art;
    art.icon = m_platform.icon;
    art.flag = m_platform.flag;
    m_overlay = new search::GlobalSearchOverlay(m_index, art, m_workspace);
    m_overlay->setGeometry(m_workspace->rect());
    connect(m_overlay, &search::GlobalSearchOverlay::closeRequested, this, [this] { close(true); });
    connect(m_overlay, &search::GlobalSearchOverlay::openRequested, this, &SearchPaletteHost::resultChosen);
    m_overlay->show();
    m_overlay->raise();
    m_overlay->focusQuery();
}

void SearchPaletteHost::close(bool restoreFocus)
{
    if (!m_overlay) {
        return;
    }
    QPointer<QWidget> focus = m_focusBefore;
    m_focusBefore.clear();
    delete m_overlay.data();
    m_index.reset();
    if (restoreFocus) {
        // The copied QPointer reads null if the widget is destroyed before the timer fires, and
        // the focus then stays where it is.
        QTimer::singleShot(0, this, [focus] {
            if (focus) {
                focus->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}

void SearchPaletteHost::followWorkspace()
{
    if (!m_overlay) {
        return;
    }
    QTimer::singleShot(0, this, [this] {
        // Tested again because the palette may have closed between the notification and this turn
        // of the event loop.
        if (m_overlay) {
            m_index = std::make_shared<const search::SearchIndex>(currentIndex());
            m_overlay->setIndex(m_index);
        }
    });
}

void SearchPaletteHost::fitWorkspace()
{
    if (m_overlay) {
        m_overlay->setGeometry(m_workspace->rect());
    }
}

} // namespace bv::shell
