#pragma once

// Test seam: what the visible widgets under a root take from the theme (the font size and weight
// and the text colour of each label, the icon of each button and of each field's actions), keyed
// by the object name and text. A screen switched to a theme while shown must show the same looks as
// one built in that theme.

#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QString>
#include <QStyle>
#include <QWidget>

namespace bv::screens::testing {

// Gives the application back, when a test that installs themes ends, the look it had when the test
// began: the theme (or none), the palette, font and style sheet, and no text size override.
struct StandardLookAtEnd
{
    StandardLookAtEnd() = default;
    StandardLookAtEnd(const StandardLookAtEnd&) = delete;
    StandardLookAtEnd& operator=(const StandardLookAtEnd&) = delete;

    theme::testing::AppearanceRestorer restorer;
};

// Looks by "<class> <object name> <text>", with " #n" after the first of equal keys.
using ThemeLooks = QMap<QString, QString>;

inline QString iconLook(const QIcon& icon, const QSize& size)
{
    if (icon.isNull()) {
        return QStringLiteral("no icon");
    }
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    // The colour of the inked pixels stands for the picture.
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200) {
                red += c.red();
                green += c.green();
                blue += c.blue();
                ++inked;
            }
        }
    }
    if (inked == 0) {
        return QStringLiteral("blank icon");
    }
    return QStringLiteral("icon %1 ink %2,%3,%4")
        .arg(inked)
        .arg(red / inked)
        .arg(green / inked)
        .arg(blue / inked);
}

inline ThemeLooks themeLooks(const QWidget* root)
{
    ThemeLooks looks;
    QHash<QString, int> seen;
    const auto add = [&](QString key, const QString& look) {
        const int n = seen[key]++;
        if (n > 0) {
            key += QStringLiteral(" #%1").arg(n);
        }
        looks.insert(key, look);
    };
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root->window()) || !widget->isVisible()) {
            continue;
        }
        const QString name = widget->objectName();
        if (const auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
            add(QStringLiteral("label %1 %2").arg(name, label->text()),
                QStringLiteral("font %1 weight %2 colour %3")
                    .arg(label->font().pixelSize())
                    .arg(label->font().weight())
                    .arg(label->palette().color(label->foregroundRole()).name(QColor::HexArgb)));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            add(QStringLiteral("button %1 %2").arg(name, button->text()),
                iconLook(button->icon(), button->iconSize())
                    + QStringLiteral(" font %1").arg(button->text().isEmpty() ? 0 : button->font().pixelSize()));
        } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            for (const QAction* action : field->actions()) {
                if (action->isVisible()) {
                    add(QStringLiteral("field %1 action %2").arg(name, action->objectName()),
                        iconLook(action->icon(), QSize(18, 18)));
                }
            }
        }
    }
    return looks;
}

} // namespace bv::screens::testing
