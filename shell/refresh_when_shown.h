#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace bv::shell {

// Runs a screen's refresh when it is asked for while the screen is on screen, and once when the
// screen is shown again after it was asked for while hidden: a section that was built but is not
// the one on show (or lies under a page) does no work for notifications it cannot show.
class RefreshWhenShown final : public QObject
{
    Q_OBJECT

public:
    RefreshWhenShown(QWidget* screen, std::function<void()> refresh);

    // Refreshes now when the screen is visible, else when it is next shown.
    void request();
    // Whether a refresh waits for the screen to be shown.
    bool isPending() const { return m_pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_screen;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace bv::shell
