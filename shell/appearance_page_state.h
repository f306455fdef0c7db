#pragma once

#include "shell/theme/workspace_appearance.h"
#include "shell/theme/workspace_colors.h"
#include "store/task.h"

#include <QObject>
#include <QString>

#include <optional>

namespace bv::store {
class WorkspaceController;
}

namespace bv::shell {

// The layout rules of the appearance page.
// Options and preview side by side: from 760 (width over the text scale) while 14 px text stays
// at most 23 px.
bool appearanceWideLayout(qreal width, qreal textScale);
// Two preset cards a row: from 260 while 13 px text stays under 20 px.
int presetCardsPerRow(qreal panelWidth, qreal textScale);

// The option groups of the page, in order: "Colors", "Typography", "Layout", "Navigation".
struct AppearanceOptionGroup
{
    QString name;
    QList<theme::AppearanceOption> options;
};
const QList<AppearanceOptionGroup>& appearanceOptionGroups();

// The view state of the appearance page: the pending appearance (nothing is stored but through
// Apply), the preview's brightness and name. It lives as long as the page.
class AppearancePageState final : public QObject
{
    Q_OBJECT

public:
    explicit AppearancePageState(store::WorkspaceController& controller, QObject* parent = nullptr);

    // The controller's appearance now.
    theme::WorkspaceAppearance savedAppearance() const;
    const theme::WorkspaceAppearance& pending() const { return m_pending; }
    void setPending(const theme::WorkspaceAppearance& appearance);
    void setOption(theme::AppearanceOption option, const QString& value);
    // A preset is shown selected when its stored values are exactly the pending ones.
    bool isPresetSelected(const theme::AppearancePreset& preset) const;
    bool restoreDefaultsEnabled() const { return !m_pending.isDefault(); }
    void restoreDefaults();

    // Disabled while saving and while the pending appearance is the saved one.
    bool applyEnabled() const;
    // Stores the pending appearance; closes the page when stored, else shows the failure.
    void apply();
    bool saving() const { return m_saving; }

    // None: the brightness of the running theme.
    std::optional<theme::Brightness> previewBrightnessChoice() const { return m_previewBrightness; }
    theme::Brightness previewBrightness() const;
    void setPreviewBrightness(theme::Brightness brightness);

    // The narrow layout shows the options (false) or the preview (true).
    bool showsPreview() const { return m_showsPreview; }
    void setShowsPreview(bool preview);

    const QString& previewName() const { return m_previewName; }
    bool editingName() const { return m_editingName; }
    const QString& nameDraft() const { return m_nameDraft; }
    void startEditingName();
    void setNameDraft(const QString& text);
    // Stores the trimmed draft as the preview name; refused for a blank draft.
    void saveName();
    bool saveNameEnabled() const { return !m_nameDraft.trimmed().isEmpty(); }

signals:
    void changed();
    void closeRequested();
    // A sentence for the snackbar.
    void message(const QString& text);

private:
    store::Task<void> applySteps(theme::WorkspaceAppearance appearance);

    store::WorkspaceController& m_controller;
    theme::WorkspaceAppearance m_pending;
    std::optional<theme::Brightness> m_previewBrightness;
    bool m_showsPreview = false;
    bool m_saving = false;
    bool m_editingName = false;
    QString m_previewName = QStringLiteral("Club championship");
    QString m_nameDraft;
};

} // namespace bv::shell
