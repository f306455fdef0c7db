#pragma once

// A plain-text label of the administrator dashboard in one of the theme's text styles, in the
// foreground or the muted colour, that follows the theme when it changes.

#include "shell/theme/workspace_theme.h"

#include <QLabel>

namespace bv::admin {

class AdminLabel final : public QLabel
{
    Q_OBJECT

public:
    enum class Tone
    {
        normal,
        muted,
    };

    AdminLabel(const QString& text,
               theme::TextRole role,
               Tone tone = Tone::normal,
               const QString& key = {},
               QWidget* parent = nullptr);

    // A size and weight of their own instead of the role's (the large figures).
    void setCustomFont(qreal pixelSize, int weight);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    theme::TextRole m_role;
    Tone m_tone;
    qreal m_customSize = 0;
    int m_customWeight = 400;
};

} // namespace bv::admin
