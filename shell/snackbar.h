#pragma once

#include <QFrame>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace bv::shell {

// The workspace's one snackbar: a message at the bottom of the content for 4 seconds. A new message
// dismisses the one on screen at once and gets its own full 4 seconds.
class Snackbar final : public QFrame
{
    Q_OBJECT

public:
    explicit Snackbar(QWidget* parent);

    // Shows the text, with an action button when a label is given.
    void showMessage(const QString& text, const QString& actionLabel = {}, std::function<void()> action = {});
    void dismiss();
    QString text() const;
    bool isShowing() const { return isVisible(); }
    // Test seam: how long a message stays.
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }
    // Keeps the snackbar centred at the bottom of its parent.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* m_label = nullptr;
    QPushButton* m_action = nullptr;
    QTimer* m_timer = nullptr;
    std::function<void()> m_callback;
    std::chrono::milliseconds m_duration{4000};
};

} // namespace bv::shell
