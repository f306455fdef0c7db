#pragma once

#include "shell/appearance_page_state.h"
#include "shell/kit/page.h"

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace bv::shell {

class AppearancePreview;

// The page at "/settings/appearance": presets, the nine options in four groups, the theme code
// and a live preview in light or dark, side by side on wide windows, one at a time on narrow ones.
// Nothing is stored before Apply; leaving the page discards the pending look. It closes itself
// (closeRequested) after a successful Apply and on its back button.
class AppearancePage final : public kit::PageFrame
{
    Q_OBJECT

public:
    // copyText puts a text on the clipboard and tells whether that worked.
    AppearancePage(store::WorkspaceController& controller,
                   std::function<bool(const QString&)> copyText,
                   QWidget* parent = nullptr);

    AppearancePageState& state() { return m_state; }
    AppearancePreview* preview() const { return m_preview; }
    // Opens the theme-code dialog for the pending look; a loaded code becomes the pending look.
    void openThemeCode();

signals:
    void message(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildOptions();
    void arrange();

    AppearancePageState m_state;
    std::function<bool(const QString&)> m_copyText;
    QPushButton* m_apply = nullptr;
    QWidget* m_chips = nullptr;
    QWidget* m_chipsHolder = nullptr;
    QHBoxLayout* m_panels = nullptr;
    QScrollArea* m_optionsScroll = nullptr;
    QWidget* m_divider = nullptr;
    QScrollArea* m_previewScroll = nullptr;
    QWidget* m_options = nullptr;
    QGridLayout* m_presets = nullptr;
    QVBoxLayout* m_fields = nullptr;
    QPushButton* m_restore = nullptr;
    AppearancePreview* m_preview = nullptr;
    std::optional<theme::WorkspaceAppearance> m_builtFor;
    int m_builtColumns = 0;
    bool m_wide = true;
    bool m_builtWide = false;
    bool m_chipsFor = false;
};

} // namespace bv::shell
