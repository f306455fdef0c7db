#pragma once

#include <QWidget>

class QLabel;

namespace bv::app {

// The workspace's root view until the workspace screens exist: the product name and what the
// workspace holds.
class WorkspaceSummaryView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceSummaryView(QWidget* parent = nullptr);

    void setCounts(int tournaments, int players, int series);

private:
    QLabel* m_countsLabel = nullptr;
};

} // namespace bv::app
