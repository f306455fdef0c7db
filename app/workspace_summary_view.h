#pragma once

#include <QWidget>

class QLabel;

namespace bv::store {
class WorkspaceController;
}

namespace bv::app {

// The workspace's root view until the workspace screens exist: the product name, the storage
// notice and the tournaments the last load had to leave as stored.
class WorkspaceSummaryView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceSummaryView(store::WorkspaceController& controller, QWidget* parent = nullptr);

    store::WorkspaceController& controller() const { return m_controller; }
    // Only the notices, under the tournaments list's header, instead of the centred product view;
    // nothing at all while there is none.
    void setCompact(bool compact);
    void refresh();

private:
    store::WorkspaceController& m_controller;
    QLabel* m_title = nullptr;
    QLabel* m_unsavedLabel = nullptr;
    bool m_compact = false;
};

} // namespace bv::app
