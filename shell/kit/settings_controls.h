#pragma once

// Cards and rows of the settings panel and the series screens: SectionCard (a flat, optionally
// tinted card), IconTitledCard (a padded card under an icon and a title), SettingsLinkRow (a
// tappable row with icon, title, subtitle and chevron) and ThemeModeTile (one of the three
// theme-mode choices, with a miniature workspace preview of each brightness).

#include "shell/kit/surfaces.h"
#include "shell/theme/workspace_colors.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;

namespace bv::store {
enum class ThemeMode;
}

namespace bv::kit {

class SectionCard final : public QWidget
{
    Q_OBJECT

public:
    SectionCard(QWidget* child, bool tinted = false, QWidget* parent = nullptr);

    // 24 when the window is at least 600 wide, else 16.
    int padding() const { return m_padding; }
    // primary at 4.5 % over background when tinted, else background.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_tinted;
    int m_padding = 24;
};

class IconTitledCard final : public WindowPaddedCard
{
    Q_OBJECT

public:
    // padding(): 24 when the window is at least 600 wide, else 16.
    IconTitledCard(const QString& title, const QString& icon, QWidget* child, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_icon;
    QLabel* m_title;
    QString m_iconName;
};

class SettingsLinkRow final : public QAbstractButton
{
    Q_OBJECT

public:
    // An empty subtitle shows none.
    SettingsLinkRow(const QString& icon,
                    const QString& title,
                    const QString& subtitle,
                    std::function<void()> action,
                    QWidget* parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_subtitle;
};

// The colours of a theme-mode preview: the scheme of the tile's appearance in one brightness.
struct ThemePreviewColors
{
    QColor box;     // surfaceContainerHighest
    QColor topBar;  // primary at 35 %
    QColor sidebar; // primary at 16 %
    QColor content; // surface
    QColor lines;   // outlineVariant
};
ThemePreviewColors themePreviewColors(theme::Brightness brightness, const theme::WorkspaceAppearance& appearance);

class ThemeModeTile final : public QAbstractButton
{
    Q_OBJECT

public:
    // Object name "themeMode-" and the mode's name; announced as a button, selected when selected.
    ThemeModeTile(store::ThemeMode mode,
                  const theme::WorkspaceAppearance& appearance,
                  bool selected,
                  std::function<void()> onTap,
                  QWidget* parent = nullptr);

    // "System", "Light" or "Dark".
    static QString label(store::ThemeMode mode);
    bool isSelected() const { return m_selected; }
    // The 60 px preview, in the tile's coordinates.
    QRect previewRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    store::ThemeMode m_mode;
    theme::WorkspaceAppearance m_appearance;
    bool m_selected;
};

} // namespace bv::kit
