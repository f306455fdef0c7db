#pragma once

// Toolbar pieces of the kit: KitToolbarButton (a labelled or icon-only button in the primary or
// outline look, H = 36 or 44 plus extraSpacing high), ToolbarPanel (the strip above a table),
// PairingRowLayout (board number, White, result, Black with slots that grow with the text) and
// CompactControlsTheme (a container whose buttons take the compact sizes).

#include <QPushButton>
#include <QWidget>

#include <functional>

namespace bv::kit {

enum class KitButtonVariant
{
    primary,
    outline,
    secondary,
    ghost,
};

enum class KitButtonSize
{
    regular,
};

class KitToolbarButton final : public QPushButton
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString icon;
        // None makes the button disabled.
        std::function<void()> onPressed;
        bool primary = false;
        bool iconOnly = false;
        KitButtonSize size = KitButtonSize::regular;
        QString key;
    };

    explicit KitToolbarButton(Options options, QWidget* parent = nullptr);

    bool isIconOnly() const { return m_options.iconOnly; }
    // Switches between the labelled and the icon-only form.
    void setIconOnly(bool iconOnly);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    Options m_options;
};

class ToolbarPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolbarPanel(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
};

// Gives the buttons below it (icon, primary, outline and ghost push buttons) the compact look:
// at least a square of compactButtonSide(), no vertical inner margin and narrower side margins.
class CompactControlsTheme final : public QWidget
{
    Q_OBJECT

public:
    explicit CompactControlsTheme(QWidget* child, QWidget* parent = nullptr);
};

class PairingRowLayout final : public QWidget
{
    Q_OBJECT

public:
    PairingRowLayout(QWidget* number, QWidget* first, QWidget* middle, QWidget* second, QWidget* parent = nullptr);
    // Applies the current text scale to the fixed slots (58 k and 94 k wide).
    void rescale();

private:
    QWidget* m_number;
    QWidget* m_middle;
};

} // namespace bv::kit
