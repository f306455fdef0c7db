/*
 * Keeps a button's label and icon in step with the offline list controller and opens the dialog
 * over that controller when pressed. Every changed signal leads to refresh, which derives the
 * state afresh. The controller is held by reference and must outlive the button.
 */
#include "screens/fide/offline_list_button.h"

#include "players/fide/offline_fide_list_controller.h"
#include "screens/fide/offline_list_dialog.h"
#include "screens/fide/offline_list_view_state.h"
#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>

namespace bv::players::fide {

OfflineListButton::OfflineListButton(OfflineFideListController& controller, QWidget* parent)
    : QPushButton(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("offlineListButton"));
    setProperty("buttonKind", QStringLiteral("ghost"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &OfflineListButton::openDialog);
    connect(&m_controller, &OfflineFideListController::changed, this, &OfflineListButton::refresh);
    refresh();
}

void OfflineListButton::refresh()
{
    const OfflineListButtonState state = offlineListButtonState(m_controller);
    setText(state.label);
    setAccessibleName(state.label);
    // The icon is drawn again only when its name differs from the last one; the label is set every
    // time.
    if (state.icon != m_icon) {
        m_icon = state.icon;
        setIcon(kit::kitIcon(m_icon, theme::themeOf().colors.primary, 18));
    }
}

void OfflineListButton::changeEvent(QEvent* event)
{
    // The icon has the theme's primary colour drawn into it, so a theme change needs a new one
    // even though its name stays the same.
    if (theme::isThemeChange(event) && !m_icon.isEmpty()) {
        setIcon(kit::kitIcon(m_icon, theme::themeOf().colors.primary, 18));
    }
    QPushButton::changeEvent(event);
}

void OfflineListButton::openDialog()
{
    // Not awaited: the dialog follows the controller, so the refreshed status shows when it lands.
    m_controller.refreshFideListStatus();
    auto* dialog = new OfflineListDialog(m_controller, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace bv::players::fide
