#pragma once

#include <QWidget>

namespace bv::kit {

// The content panel beside the sidebar: when framed, filled with the background, rounded by the
// large radius, raised in the light theme and inset 8 px from the top, right and bottom.
class WorkspaceContentFrame final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceContentFrame(QWidget* content, bool framed = false, QWidget* parent = nullptr);
    void setFramed(bool framed);
    bool isFramed() const { return m_framed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    bool m_framed = false;
};

} // namespace bv::kit
