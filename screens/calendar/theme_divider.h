#pragma once

// A one-pixel line in the theme's border colour, painted (so that a translucent border colour of
// the dark theme stays translucent) and following theme changes.

#include <QWidget>

namespace bv::screens {

class ThemeDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit ThemeDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace bv::screens
