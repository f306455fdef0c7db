#pragma once

#include "shell/theme/workspace_theme.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QVariantAnimation;

namespace bv::kit {
class LabeledField;
}

namespace bv::shell {

class AppearancePageState;

// The colours and sizes the preview paints with now: during the 200 ms after a change, the
// interpolation from the previous look to the new one; the target theme gives the fonts and the
// colour roles.
struct PreviewLook
{
    theme::WorkspaceTheme theme;
    theme::WorkspaceColors colors;
    theme::WorkspaceMetrics metrics;
};

// The live preview of the appearance page, painted in a theme of its own, built by
// buildWorkspaceTheme from the pending appearance and the preview's brightness: a sample
// tournament card (icon tile, name, the players tile, a results chart, the name editor) and a
// standings card. It reads the page state and forwards the chips and the name editor to it.
class AppearancePreview final : public QWidget
{
    Q_OBJECT

public:
    explicit AppearancePreview(AppearancePageState& state, QWidget* parent = nullptr);

    // The look painted now.
    const PreviewLook& look() const { return m_look; }
    // The theme the preview is built in: the target of any running change.
    const theme::WorkspaceTheme& previewTheme() const { return m_target; }
    void refresh();
    // The preview chips beside the title when they fit the room the panel gives (the scroll
    // area's viewport), else on a row of their own under it.
    void arrangeTitleRow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTarget(const theme::WorkspaceTheme& target);

    AppearancePageState& m_state;
    theme::WorkspaceTheme m_target;
    theme::WorkspaceTheme m_from;
    PreviewLook m_look;
    QVariantAnimation* m_animation = nullptr;
    bool m_built = false;

    QBoxLayout* m_titleRow = nullptr;
    QAbstractButton* m_lightChip = nullptr;
    QAbstractButton* m_darkChip = nullptr;
    QWidget* m_card = nullptr;
    QWidget* m_cardContent = nullptr;
    QAbstractButton* m_editButton = nullptr;
    QWidget* m_nameEditor = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QWidget* m_standings = nullptr;
};

} // namespace bv::shell
