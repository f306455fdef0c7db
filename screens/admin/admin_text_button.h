#pragma once

// A text button of the dashboard in one of the theme's button looks, with an optional leading icon
// that follows the theme.

#include "shell/theme/workspace_theme.h"

#include <QPushButton>

namespace bv::admin {

class AdminTextButton final : public QPushButton
{
    Q_OBJECT

public:
    AdminTextButton(const QString& text,
                    const QString& key,
                    theme::ButtonKind kind = theme::ButtonKind::ghost,
                    const QString& icon = {},
                    QWidget* parent = nullptr);

    void setIconName(const QString& icon);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString m_icon;
};

} // namespace bv::admin
