#pragma once

// Roles that assistive technology cannot tell from a plain widget: a HeadingLabel announces
// itself as a heading (the titles of account cards and of the sign-in page).

#include <QLabel>

namespace bv::kit {

class HeadingLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit HeadingLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace bv::kit
