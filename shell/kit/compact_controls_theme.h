#pragma once

#include <QWidget>

namespace bv::kit {

// Gives the buttons below it (icon, primary, outline and ghost push buttons) the compact look:
// at least a square of compactButtonSide(), no vertical inner margin and narrower side margins.
class CompactControlsTheme final : public QWidget
{
    Q_OBJECT

public:
    explicit CompactControlsTheme(QWidget* child, QWidget* parent = nullptr);
};

} // namespace bv::kit
