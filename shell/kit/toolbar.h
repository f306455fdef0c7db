#pragma once

// Toolbar pieces of the kit: KitToolbarButton (a labelled or icon-only button in the primary or
// outline look, H = 36 or 44 plus extraSpacing high) and ToolbarPanel (the strip above a table).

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

} // namespace bv::kit
