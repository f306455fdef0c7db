/*
 * Paints the synchronization state as a 40 px button and offers its details and action in a popup
 * menu. Everything goes through refresh: the constructor, the controller's changed signal and each
 * opening of the menu call it, and it stores the status that paintEvent and runAction use later.
 * The spin timer's id is shared state too: refresh starts and stops the timer, timerEvent turns
 * the angle, and paintEvent draws the arc instead of the icon while the id is not zero.
 */
#include "shell/sync_status_button.h"

#include "shell/kit/plain_text.h"
#include "shell/shell_screens.h"
#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace bv::shell {

// The controller and the platform are kept by reference, so both must outlive the button; the
// actions are moved in.
SyncStatusButton::SyncStatusButton(store::WorkspaceController& controller,
                                   const ShellPlatform& platform,
                                   Actions actions,
                                   QWidget* parent)
    : QToolButton(parent)
    , m_controller(controller)
    , m_platform(platform)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("sync-status"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(22, 22));
    setFixedSize(40, 40);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("syncStatusMenu"));
    // Holds the title and the detail as one widget; refresh finds it again as the detail's parent
    // and sizes it.
    auto* block = new QWidget(m_menu);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Synchronization"), block);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    m_detail = new QLabel(block);
    // The detail can carry error sentences and the names of skipped records, so markup in them
    // must show as typed characters.
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setObjectName(QStringLiteral("sync-status-detail"));
    m_detail->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(m_detail);
    auto* blockAction = new QWidgetAction(m_menu);
    blockAction->setDefaultWidget(block);
    m_menu->addAction(blockAction);
    m_action = m_menu->addAction(QString());
    m_action->setObjectName(QStringLiteral("syncStatusAction"));
    connect(m_action, &QAction::triggered, this, &SyncStatusButton::runAction);
    connect(this, &QToolButton::clicked, this, &SyncStatusButton::toggleMenu);
    connect(&m_controller, &store::WorkspaceController::changed, this, &SyncStatusButton::refresh);
    // Comes last because refresh writes to the detail label and the menu action made above.
    refresh();
}

void SyncStatusButton::refresh()
{
    m_status = syncStatus(SyncStatusInput::read(m_controller));
    setToolTip(kit::plainToolTip(m_status.tooltip()));
    setAccessibleName(m_status.tooltip());
    m_detail->setText(m_status.detail);
    // The colour is set in both cases, so the error colour goes away once attention ends.
    QPalette detailColours = m_detail->palette();
    detailColours.setColor(QPalette::WindowText,
                           m_status.attention ? theme::themeOf().scheme.error : palette().color(QPalette::WindowText));
    m_detail->setPalette(detailColours);
    const int window = this->window() ? this->window()->width() : 1280;
    // The menu sizes a widget action by its size hint, which does not follow the width a wrapped
    // detail gets: a detail of several lines (a skipped record, large text) would be cut off.
    QWidget* block = m_detail->parentWidget();
    const int blockWidth = syncMenuWidth(window);
    block->setFixedWidth(blockWidth);
    // A result of zero or less means the layout has no height that depends on the width; the
    // block's height is then left alone.
    if (const int height = block->heightForWidth(blockWidth); height > 0) {
        block->setFixedHeight(height);
    }
    m_action->setVisible(m_status.action != SyncStatus::Action::none);
    m_action->setText(m_status.actionText);
    if (m_platform.icon) {
        m_action->setIcon(m_platform.icon(m_status.actionIcon));
    }
    // Without a reduceMotion callback, motion counts as allowed.
    const bool spin = m_status.working && !(m_platform.reduceMotion && m_platform.reduceMotion());
    // Refresh runs on every notification, so the timer starts only when none runs; otherwise each
    // call would add a timer and lose the id of the one before.
    if (spin && m_spinTimer == 0) {
        m_spinTimer = startTimer(50);
    } else if (!spin && m_spinTimer != 0) {
        killTimer(m_spinTimer);
        // The zero also switches paintEvent back from the arc to the icon.
        m_spinTimer = 0;
    }
    update();
}

void SyncStatusButton::toggleMenu()
{
    if (m_menu->isVisible()) {
        m_menu->close();
        return;
    }
    // Read again before opening, so the block fits the window's present width and the size hint
    // below counts the current texts.
    refresh();
    // Below the anchor's bottom-right corner, 6 px down, kept inside the window by the menu.
    const QPoint corner = mapToGlobal(QPoint(width(), height() + 6));
    // Lines up the right edges: for a 40 px button and a menu 288 wide, the menu starts 248 px
    // left of the button.
    m_menu->popup(QPoint(corner.x() - m_menu->sizeHint().width(), corner.y()));
}

// Acts on the status of the last refresh, the same one that gave the menu entry its text. Each
// callback may be empty and is tested first, since calling an empty std::function throws.
void SyncStatusButton::runAction()
{
    m_menu->close();
    switch (m_status.action) {
    case SyncStatus::Action::signIn:
        if (m_actions.signIn) {
            m_actions.signIn();
        }
        break;
    case SyncStatus::Action::sync:
        if (m_actions.sync) {
            m_actions.sync();
        }
        break;
    case SyncStatus::Action::review:
        if (m_actions.review) {
            m_actions.review();
        }
        break;
    case SyncStatus::Action::none:
        break;
    }
}

void SyncStatusButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_spinTimer) {
        // Twelve steps of 30 degrees at 50 ms make one turn in about 600 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    }
}

void SyncStatusButton::paintEvent(QPaintEvent*)
{
    // The base class's painting is not called, so hover, icon and dot are all drawn here.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const theme::WorkspaceTheme& look = theme::themeOf();
    const QColor error = look.scheme.error;
    // The state colour: error with attention, else primary while working, else the muted text.
    const QColor state = m_status.attention ? error : m_status.working ? look.scheme.primary : look.scheme.onSurfaceVariant;
    if (underMouse()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(0.06f);
        painter.setBrush(hover);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
    // Centred: in the 40 px button the square runs from 9 to 31 both ways.
    const QRectF area(width() / 2.0 - 11, height() / 2.0 - 11, 22, 22);
    if (m_spinTimer != 0) {
        painter.setPen(QPen(state, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise; the minus sign makes the mark
        // turn clockwise, and the 270 degree span leaves a quarter open.
        painter.drawArc(area.adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    } else {
        QIcon icon = m_platform.icon ? m_platform.icon(m_status.icon) : QIcon();
        if (!icon.isNull()) {
            // Tint the outlined glyph with the state colour.
            QPixmap glyph = icon.pixmap(QSize(22, 22), devicePixelRatioF());
            QPainter tint(&glyph);
            // SourceIn keeps the glyph's transparency and replaces only its colour, so the fill
            // does not become a solid square.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(glyph.rect(), state);
            tint.end();
            painter.drawPixmap(area.toRect(), glyph);
        } else {
            // With no icon to draw, a plain 16 by 12 outline still carries the state colour.
            painter.setPen(QPen(state, 1.8));
            painter.drawEllipse(area.adjusted(3, 5, -3, -5));
        }
    }
    // Drawn last so it lies over the icon or the arc; a run with conflicts shows both. Its centre
    // is at 29, 12 in the 40 px button.
    if (m_status.attention) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(error);
        painter.drawEllipse(QPointF(area.right() - 2, area.top() + 3), 4, 4);
    }
}

} // namespace bv::shell
