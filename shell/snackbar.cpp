#include "shell/snackbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace bv::shell {

Snackbar::Snackbar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("workspace-snackbar"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::WindowText));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Base));
    colours.setColor(QPalette::ButtonText, colours.color(QPalette::Highlight).lighter(150));
    setPalette(colours);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("workspaceSnackbarText"));
    m_label->setWordWrap(true);
    m_label->setAccessibleName(QStringLiteral("Message"));
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("workspaceSnackbarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_label, 1);
    row->addWidget(m_action);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Snackbar::dismiss);
    connect(m_action, &QPushButton::clicked, this, [this] {
        auto callback = m_callback;
        dismiss();
        if (callback) {
            callback();
        }
    });
    parent->installEventFilter(this);
    hide();
}

void Snackbar::showMessage(const QString& text, const QString& actionLabel, std::function<void()> action)
{
    dismiss();
    m_label->setText(text);
    m_action->setText(actionLabel);
    m_action->setVisible(!actionLabel.isEmpty());
    m_callback = std::move(action);
    place();
    show();
    raise();
    m_timer->start(m_duration);
}

void Snackbar::dismiss()
{
    m_timer->stop();
    m_callback = {};
    hide();
}

QString Snackbar::text() const
{
    return isVisible() ? m_label->text() : QString();
}

void Snackbar::place()
{
    const QWidget* host = parentWidget();
    const int width = std::min(560, host->width() - 32);
    m_label->setMaximumWidth(width - 32 - (m_action->isVisible() ? m_action->sizeHint().width() + 12 : 0));
    const int height = std::max(48, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}

bool Snackbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace bv::shell
