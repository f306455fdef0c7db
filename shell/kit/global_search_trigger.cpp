/*
 * Holds both forms of the search entry at once, an icon button and a search box, and shows one of
 * them at a time. Both get the same open callback when they are built, so a later change of width
 * only flips their visibility.
 */
#include "shell/kit/global_search_trigger.h"

#include "shell/kit/themed_look.h"
#include "shell/kit/wide_search_box.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace bv::kit {

GlobalSearchTrigger::GlobalSearchTrigger(bool wide, std::function<void()> open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("global-search"));
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("globalSearchButton"));
    button->setToolTip(QStringLiteral("Search everything"));
    button->setAccessibleName(QStringLiteral("Search everything"));
    theme::setButtonKind(button, theme::ButtonKind::icon);
    setThemedIcon(button, QStringLiteral("search"), &theme::WorkspaceColors::mutedForeground, 18);
    button->setIconSize(QSize(18, 18));
    connect(button, &QPushButton::clicked, this, [open] {
        // Calling an empty std::function throws, so a trigger built without an action ignores the
        // click.
        if (open) {
            open();
        }
    });
    m_button = button;
    m_box = new WideSearchBox(open);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_box);
    // Comes last because it uses both members, and because a widget shown before the layout gives
    // it a parent would open as its own window.
    setWide(wide);
}

void GlobalSearchTrigger::setWide(bool wide)
{
    m_wide = wide;
    m_button->setVisible(!wide);
    m_box->setVisible(wide);
}

} // namespace bv::kit
