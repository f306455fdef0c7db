#pragma once

#include "shell/search/global_search_overlay.h"
#include "shell/search/search_index.h"
#include "shell/shell_platform.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace bv::store {
class WorkspaceController;
}

namespace bv::shell {

// Opens the global search palette over the workspace, keeps its index in step with the workspace
// while it is open, and gives the focus back when it closes. What a chosen result does is the
// shell's (resultChosen).
class SearchPaletteHost final : public QObject
{
    Q_OBJECT

public:
    // The palette covers the whole of the workspace widget.
    SearchPaletteHost(store::WorkspaceController& controller, const ShellPlatform& platform, QWidget* workspace);

    bool isOpen() const { return m_overlay != nullptr; }
    // Opens the palette with its query focused, remembering the focus to return to.
    void open();
    // Closes the palette; the focus goes back where it was before, after the next frame, if asked.
    void close(bool restoreFocus);
    // The workspace changed: the open palette takes a new index after the notification, keeping its
    // query, scope and highlight.
    void followWorkspace();
    // The workspace was resized.
    void fitWorkspace();
    // The index of the open palette; none while closed.
    const search::SearchIndex* index() const { return m_index.get(); }
    // The index of the workspace as it stands now.
    search::SearchIndex currentIndex() const;

signals:
    void resultChosen(const QString& key);

private:
    store::WorkspaceController& m_controller;
    const ShellPlatform& m_platform;
    QWidget* m_workspace;
    std::shared_ptr<const search::SearchIndex> m_index;
    QPointer<search::GlobalSearchOverlay> m_overlay;
    QPointer<QWidget> m_focusBefore;
};

} // namespace bv::shell
