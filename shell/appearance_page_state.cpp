/*
 * Holds what the page shows apart from its widgets: the pending look, a running save, the
 * preview's choices and the name being edited. Changes of the look go through setPending, which
 * signals only a real difference, so a listener may set the same look again without a loop. Saving
 * runs as a coroutine that ends with closeRequested or with a message.
 */
#include "shell/appearance_page_state.h"

#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <algorithm>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::shell {

using theme::AppearanceOption;
using theme::WorkspaceAppearance;

// Larger text needs a wider page: at a scale of 1.5 it takes 1140. Smaller text does not lower the
// 760. From a scale of about 1.65 the page is narrow at every width, as 14 * 1.65 passes 23.
bool appearanceWideLayout(qreal width, qreal textScale)
{
    return width / std::max<qreal>(1, textScale) >= 760 && 14 * textScale <= 23;
}

// Two cards fit at a scale of 1.5 (19.5) but not at 1.6 (20.8), however wide the panel is.
int presetCardsPerRow(qreal panelWidth, qreal textScale)
{
    return panelWidth >= 260 && 13 * textScale < 20 ? 2 : 1;
}

const QList<AppearanceOptionGroup>& appearanceOptionGroups()
{
    static const QList<AppearanceOptionGroup> groups = {
        {QStringLiteral("Colors"), {AppearanceOption::base, AppearanceOption::accent, AppearanceOption::chart}},
        {QStringLiteral("Typography"), {AppearanceOption::body, AppearanceOption::heading}},
        {QStringLiteral("Layout"), {AppearanceOption::corners, AppearanceOption::spacing}},
        {QStringLiteral("Navigation"), {AppearanceOption::menus, AppearanceOption::icons}},
    };
    return groups;
}

// The pending look starts as the saved one, which is read through m_controller, so that member
// must be initialized before m_pending.
AppearancePageState::AppearancePageState(store::WorkspaceController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_pending(savedAppearance())
{
    // Apply follows the saved look, which another window or a synchronization may change.
    connect(&m_controller, &store::WorkspaceController::changed, this, &AppearancePageState::changed);
}

WorkspaceAppearance AppearancePageState::savedAppearance() const
{
    // Read anew at each call, so applyEnabled() compares with what the controller holds now.
    return WorkspaceAppearance::fromJson(m_controller.appearance());
}

void AppearancePageState::setPending(const WorkspaceAppearance& appearance)
{
    if (!(appearance == m_pending)) {
        m_pending = appearance;
        emit changed();
    }
}

void AppearancePageState::setOption(AppearanceOption option, const QString& value)
{
    setPending(m_pending.withValue(option, value));
}

bool AppearancePageState::isPresetSelected(const theme::AppearancePreset& preset) const
{
    return preset.appearance == m_pending;
}

void AppearancePageState::restoreDefaults()
{
    setPending(WorkspaceAppearance());
}

bool AppearancePageState::applyEnabled() const
{
    return !m_saving && !(m_pending == savedAppearance());
}

void AppearancePageState::apply()
{
    if (m_saving) {
        return;
    }
    m_saving = true;
    // Signalled before the save starts, so that Apply is disabled while it runs.
    emit changed();
    applySteps(m_pending);
}

// The look is taken by value: the coroutine keeps its own copy while the pending look may change
// during the save.
store::Task<void> AppearancePageState::applySteps(WorkspaceAppearance appearance)
{
    try {
        auto stored = m_controller.setAppearance(appearance.toJson());
        co_await stored;
    } catch (...) {
        // The pending look is kept and Apply works again, so the save can be retried.
        m_saving = false;
        emit changed();
        emit message(QStringLiteral("Could not save the theme on this device."));
        co_return;
    }
    // m_saving stays true, so a further apply() does nothing while the page closes.
    emit closeRequested();
}

theme::Brightness AppearancePageState::previewBrightness() const
{
    // Until a brightness is chosen, the preview follows the running theme.
    if (m_previewBrightness) {
        return *m_previewBrightness;
    }
    const theme::WorkspaceTheme* running = theme::currentTheme();
    return running ? running->brightness : theme::Brightness::light;
}

void AppearancePageState::setPreviewBrightness(theme::Brightness brightness)
{
    // An unset choice differs from both values, so the first one is stored even if it is what the
    // preview already shows.
    if (m_previewBrightness != brightness) {
        m_previewBrightness = brightness;
        emit changed();
    }
}

void AppearancePageState::setShowsPreview(bool preview)
{
    if (preview != m_showsPreview) {
        m_showsPreview = preview;
        emit changed();
    }
}

void AppearancePageState::startEditingName()
{
    // Editing starts from the last saved name, so an earlier unsaved draft is dropped.
    m_nameDraft = m_previewName;
    m_editingName = true;
    emit changed();
}

void AppearancePageState::setNameDraft(const QString& text)
{
    if (text != m_nameDraft) {
        m_nameDraft = text;
        emit changed();
    }
}

void AppearancePageState::saveName()
{
    if (!m_editingName || !saveNameEnabled()) {
        return;
    }
    m_previewName = m_nameDraft.trimmed();
    m_editingName = false;
    emit changed();
}

} // namespace bv::shell
