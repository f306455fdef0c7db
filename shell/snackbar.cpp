#include "shell/snackbar.h"

#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace bv::shell {
namespace {

// The action of a message, painted by itself: the style's button faces are made for the window's
// surfaces, not for the inverted bar, so its label takes the bar's action colour, with a faint
// fill under the pointer and a ring for the keyboard focus.
double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SnackbarAction final : public QPushButton
{
public:
    explicit SnackbarAction(QWidget* parent)
        : QPushButton(parent)
    {
    }

    void setInk(const QColor& ink)
    {
        m_ink = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isDown() || underMouse()) {
            QColor wash = m_ink;
            wash.setAlphaF(isDown() ? 0.2F : 0.12F);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawRoundedRect(box, 4, 4);
        }
        if (hasFocus()) {
            painter.setPen(QPen(m_ink, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 4, 4);
        }
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        painter.setFont(bold);
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_ink;
};

} // namespace

Snackbar::Snackbar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("workspace-snackbar"));
    setAttribute(Qt::WA_StyledBackground);
    setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("workspaceSnackbarText"));
    m_label->setWordWrap(true);
    m_label->setAccessibleName(QStringLiteral("Message"));
    m_action = new SnackbarAction(this);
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
    applyColours();
    hide();
}

void Snackbar::applyColours()
{
    // The bar inverts the theme: the foreground colour as its fill, the background colour as its
    // text. The bar's own sheet sets the fill and both texts together, so the label never keeps a
    // colour of the application's that matches the fill, and a theme switch changes all three.
    const theme::WorkspaceTheme& current = theme::themeOf();
    const theme::WorkspaceColors& c = current.colors;
    // The accent when it stands out from the bar, else the text colour (a neutral accent is as
    // dark as the bar in the light theme).
    const QColor accent = current.isDark() ? c.primary.darker(130) : c.primary.lighter(150);
    const QColor action = contrastRatio(accent, c.foreground) >= 4.5 ? accent : c.background;
    const QString sheet =
        QStringLiteral("QFrame#workspace-snackbar { background: %1; border: none; border-radius: %2px; }\n"
                       "QLabel#workspaceSnackbarText { color: %3; background: transparent; }\n"
                       "QPushButton#workspaceSnackbarAction { color: %4; background: transparent; border: none;"
                       " padding: 6px 12px; }\n")
            .arg(c.foreground.name(QColor::HexArgb))
            .arg(current.rPlus())
            .arg(c.background.name(QColor::HexArgb), action.name(QColor::HexArgb));
    if (sheet != styleSheet()) {
        setStyleSheet(sheet);
    }
    static_cast<SnackbarAction*>(m_action)->setInk(action);
}

void Snackbar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (theme::isThemeChange(event)) {
        applyColours();
    }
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
