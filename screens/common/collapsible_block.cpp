/*
 * Folds a content widget away under a title button, with m_expanded as the one record of the
 * state. A click and a caller both go through setExpanded, which shows or hides the content, lets
 * restyle renew the chevron and the accessible texts, and then emits toggled. Palette and style
 * changes run restyle again, because the icon is made with a theme colour.
 */
#include "screens/common/collapsible_block.h"

#include "shell/kit/icons.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {

CollapsibleBlock::CollapsibleBlock(const QString& title, QWidget* content, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_button(new QToolButton(this))
    , m_content(content)
    , m_expanded(expanded)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_button->setText(title);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setAutoRaise(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_button->setMinimumHeight(40);
    m_button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 4px 4px; }"));
    column->addWidget(m_button);
    // The content must not be null. The block becomes its parent and so deletes it. Reparenting
    // also hides it, so visibility is set at the end.
    content->setParent(this);
    column->addWidget(content);
    connect(m_button, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    restyle();
    m_content->setVisible(m_expanded);
}

void CollapsibleBlock::setExpanded(bool expanded)
{
    // An unchanged value emits nothing, so a listener may pass the value straight back without a
    // loop.
    if (expanded == m_expanded) {
        return;
    }
    m_expanded = expanded;
    m_content->setVisible(expanded);
    restyle();
    emit toggled(expanded);
}

void CollapsibleBlock::setTitle(const QString& title)
{
    m_button->setText(title);
    // restyle does not run here, so the accessible name has to follow the title by hand.
    m_button->setAccessibleName(title);
}

QString CollapsibleBlock::title() const
{
    return m_button->text();
}

void CollapsibleBlock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        restyle();
    }
}

void CollapsibleBlock::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_button->setIcon(
        kit::kitIcon(m_expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                     t.colors.mutedForeground,
                     20));
    m_button->setIconSize(QSize(20, 20));
    QFont font = t.font(theme::TextRole::titleSmall);
    m_button->setFont(font);
    m_button->setAccessibleName(m_button->text());
    m_button->setAccessibleDescription(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
}

} // namespace bv::screens
