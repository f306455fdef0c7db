/*
 * Ties fonts, text colours and icons of plain widgets to the theme by handing theme::followTheme a
 * lambda for each look. The lambdas capture roles, names and colour tokens, never a resolved font
 * or colour, because those would keep the values of the old theme.
 */
#include "shell/kit/themed_look.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/theme_style.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>

namespace bv::kit {

void setThemedFont(QWidget* widget, theme::TextRole role, std::optional<int> weight)
{
    theme::followTheme(widget, [widget, role, weight] {
        theme::TextStyle style = theme::themeOf().textStyle(role);
        if (weight) {
            // Style is a copy, so the other weight affects this widget alone.
            style.weight = *weight;
        }
        widget->setFont(theme::themeOf().font(style));
    });
}

void setThemedFont(QWidget* widget, std::function<QFont(const theme::WorkspaceTheme&)> font)
{
    theme::followTheme(widget, [widget, font = std::move(font)] { widget->setFont(font(theme::themeOf())); });
}

void setThemedTextColor(QLabel* label, ColorToken colour)
{
    // The token is a pointer to member, so it picks the colour from whichever theme is current
    // when the lambda runs.
    theme::followTheme(label, [label, colour] { setTextColor(label, theme::themeOf().colors.*colour); });
}

void setThemedText(QLabel* label, theme::TextRole role, ColorToken colour)
{
    setThemedFont(label, role);
    setThemedTextColor(label, colour);
}

void setThemedIcon(QAbstractButton* button, const QString& name, ColorToken colour, int size, bool filled)
{
    theme::followTheme(button, [button, name, colour, size, filled] {
        button->setIcon(kitIcon(name, theme::themeOf().colors.*colour, size, filled));
    });
}

void setThemedIcon(QAction* action, const QString& name, ColorToken colour, int size, bool filled)
{
    theme::followTheme(action, [action, name, colour, size, filled] {
        action->setIcon(kitIcon(name, theme::themeOf().colors.*colour, size, filled));
    });
}

} // namespace bv::kit
