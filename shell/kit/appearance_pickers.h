#pragma once

// The two controls of the appearance screen: AppearancePresetCard (one card per preset with a
// small swatch of the preset's colours in the current brightness) and AppearanceOptionField (one
// pop-up menu field per appearance option, with colour dots for the colour options). Both read
// the current theme and hold no state of their own: the screen passes the edited appearance and
// rebuilds them when it changes (removing the old ones with deleteLater, as they may still be in
// the middle of handling the click).

#include "shell/theme/workspace_colors.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QMenu;

namespace bv::kit {

// The preview colours of a preset's swatch: the roles of the scheme that the preset gives in the
// brightness, and half of its corner radius.
struct PresetSwatch
{
    QColor surface;
    QColor outlineVariant;
    QColor primary;
    QColor onSurface;
    qreal radius = 0;
};
PresetSwatch presetSwatch(const theme::WorkspaceAppearance& preset, theme::Brightness brightness);

// "appearance-" followed by the option's name ("appearance-corners").
QString appearanceOptionKey(theme::AppearanceOption option);
// The option's label, ": " and the value ("Corners: Soft").
QString appearanceOptionTooltip(theme::AppearanceOption option, const QString& value);
// The colour dot shown before a value of the base, accent and chart options; none for the other
// options. Base: the sidebar tone of the edited appearance with that base; accent and chart: the
// value's accent colour, where "Match accent" takes the edited appearance's accent.
std::optional<QColor> appearanceValueDot(theme::AppearanceOption option,
                                         const QString& value,
                                         const theme::WorkspaceAppearance& edited,
                                         theme::Brightness brightness);

class AppearancePresetCard final : public QAbstractButton
{
    Q_OBJECT

public:
    // Object name "preset-" followed by the name. Selected: the screen found the preset's values
    // equal to the edited appearance's.
    AppearancePresetCard(const QString& name,
                         const theme::WorkspaceAppearance& appearance,
                         bool selected,
                         std::function<void()> onActivate,
                         QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    // Painted now: primaryContainer and a primary outline when selected, else surface and
    // outlineVariant.
    QColor backgroundColor() const;
    QColor outlineColor() const;
    // Where the swatch is painted, in the card's coordinates.
    QRect swatchRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The selected state is the screen's, not toggled by a click.
    void nextCheckState() override {}

private:
    theme::WorkspaceAppearance m_appearance;
    bool m_selected;
};

class AppearanceOptionField final : public QAbstractButton
{
    Q_OBJECT

public:
    // Object name appearanceOptionKey(option); the menu lists the allowed values in their order,
    // the current one checked; picking one calls onChanged with its text.
    AppearanceOptionField(theme::AppearanceOption option,
                          const theme::WorkspaceAppearance& edited,
                          std::function<void(const QString&)> onChanged,
                          QWidget* parent = nullptr);

    theme::AppearanceOption option() const { return m_option; }
    QString value() const { return m_value; }
    QMenu* menu() const { return m_menu; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();

    theme::AppearanceOption m_option;
    theme::WorkspaceAppearance m_edited;
    QString m_value;
    std::function<void(const QString&)> m_onChanged;
    QMenu* m_menu;
};

} // namespace bv::kit
