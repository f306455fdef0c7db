/*
 * Paints a rounded tinted box behind a row made of an icon and a content widget supplied by the
 * caller. The icon is a stored pixmap that restyle() must render again for a new theme, while the
 * box colour is looked up at each paint.
 */
#include "screens/admin/admin_notice.h"

#include "screens/admin/admin_colors.h"
#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace bv::admin {

AdminNotice::AdminNotice(const QString& icon, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_iconName(icon)
    , m_icon(new QLabel(this))
    , m_content(content)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    m_icon->setFixedSize(18, 18);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    // Adding it to the layout makes the content a child of this notice, which then deletes it.
    row->addWidget(content, 1);
    restyle();
}

void AdminNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(adminNoticeColor(theme::themeOf()));
    painter.drawRoundedRect(rect(), 8, 8);
}

void AdminNotice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

void AdminNotice::restyle()
{
    m_icon->setPixmap(kit::iconPixmap(m_iconName, theme::themeOf().colors.mutedForeground, 18));
    // Repaints the box, whose colour is read in paintEvent().
    update();
}

} // namespace bv::admin
