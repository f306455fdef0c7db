#pragma once

#include <QWidget>

#include <functional>

namespace bv::kit {

// "Search anything…" with a search icon and the Ctrl K key caps.
class WideSearchBox final : public QWidget
{
    Q_OBJECT

public:
    explicit WideSearchBox(std::function<void()> open, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> m_open;
    bool m_hovered = false;
};

} // namespace bv::kit
