/*
 * Keeps one button in step with the publication of the selected tournament. Each change the
 * workspace controller reports runs refresh(), which turns the publication status into a label, a
 * tooltip and an icon name; restyle() then renders that icon name in the theme's colours. A theme
 * change reaches restyle() through changeEvent() without asking for the status again.
 */
#include "screens/publishing/publication_header_button.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "publishing/publication_controller.h"
#include "screens/publishing/public_page_panel_state.h"
#include "shell/kit/icons.h"
#include "shell/kit/plain_text.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <QFontMetrics>

namespace bv::publishing {

namespace {

constexpr int Height = 32;

} // namespace

PublicationHeaderButton::PublicationHeaderButton(store::WorkspaceController& workspace,
                                                 std::function<void(const QString& tournamentId)> openPage,
                                                 QWidget* parent)
    : QPushButton(parent)
    , m_workspace(workspace)
    , m_openPage(std::move(openPage))
{
    setObjectName(QStringLiteral("tournament-publication"));
    setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(this, theme::ButtonKind::outline);
    setIconSize(QSize(16, 16));
    connect(this, &QPushButton::clicked, this, [this] {
        // The selection is read at the moment of the press, so the page opened is that of the
        // tournament selected now, not of the one at construction. Without a selection or a
        // callback the press does nothing.
        if (const core::Tournament* tournament = m_workspace.selectedTournament(); tournament && m_openPage) {
            m_openPage(tournament->id);
        }
    });
    connect(&m_workspace, &store::WorkspaceController::changed, this, &PublicationHeaderButton::refresh);
    // The signal tells of later changes, so the first state has to be set here.
    refresh();
}

void PublicationHeaderButton::refresh()
{
    const core::Tournament* tournament = m_workspace.selectedTournament();
    PublicationController* publications = publicationController(m_workspace);
    // Label, tooltip and icon keep their last values while the button is disabled.
    if (!tournament || !publications) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const PublicationStatus status =
        publications->publicationStatusText(core::eventGroupsSorted(m_workspace.tournaments(), *tournament));
    const PublicationHeaderButtonView view = publicationHeaderButtonView(status);
    if (text() != view.label) {
        setText(view.label);
        updateGeometry();
    }
    setToolTip(kit::plainToolTip(view.tooltip));
    setAccessibleDescription(view.tooltip);
    // m_icon starts empty, so the first icon name that is not empty gets drawn.
    if (m_icon != view.icon) {
        m_icon = view.icon;
        restyle();
    }
}

void PublicationHeaderButton::restyle()
{
    // setFont() can deliver a change event before it returns; the flag keeps changeEvent() from
    // entering restyle() again from within itself.
    m_restyling = true;
    const theme::WorkspaceTheme& look = theme::themeOf();
    const theme::ButtonKind kind = theme::ButtonKind::outline;
    QIcon icon = kit::kitIcon(m_icon, look.button(kind, {}).foreground, 16);
    icon.addPixmap(kit::iconPixmap(m_icon, look.button(kind, {.disabled = true}).foreground, 16), QIcon::Disabled);
    setIcon(icon);
    setFont(look.font(theme::TextRole::button));
    m_restyling = false;
}

QSize PublicationHeaderButton::sizeHint() const
{
    // 10 px each side, the icon, 6 px and the label, inside the focus ring's band.
    const int label = QFontMetrics(font()).horizontalAdvance(text());
    // A label 50 px wide needs 20 + 16 + 6 + 50 = 92 px plus the two ring margins; a wider hint
    // from the style wins.
    const int width = std::max(20 + 16 + 6 + label + 2 * theme::RingMargin, QPushButton::sizeHint().width());
    return {width, Height + 2 * theme::RingMargin};
}

void PublicationHeaderButton::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event) && !m_restyling) {
        restyle();
    }
    QPushButton::changeEvent(event);
}

} // namespace bv::publishing
