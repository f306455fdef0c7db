#pragma once

// Form: the fields of one form, validated together (each showing its own sentence) and saved
// together (each handing its value to its save action). Any kind of field takes part through two
// callbacks; the kit's DateField and DateTimeField register themselves.

#include "shell/kit/validators.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace bv::kit {

class Form final
{
public:
    struct Field
    {
        // What is scrolled into view when the field is the first invalid one.
        QPointer<QWidget> widget;
        // What takes the keyboard focus then (the widget when none).
        QPointer<QWidget> focus;
        // Checks the field and shows its sentence (or clears it); gives the sentence.
        std::function<Validation()> validate;
        // Hands the field's value to its save action.
        std::function<void()> save;
        // For a field of several inputs: the one to reveal and focus after a failed check.
        std::function<QWidget*()> locate;
    };

    void add(Field field);
    void add(QWidget* widget, QWidget* focus, std::function<Validation()> validate, std::function<void()> save);
    // Every field of a destroyed widget is skipped.
    int size() const;

    // Checks every field, each showing its own sentence; true when all are valid.
    bool validate() const;
    // Saves every field in registration order.
    void save() const;
    // Checks every field; when one fails, the first in registration order is scrolled into view
    // (its top at 20 % of the visible height; animated over 200 ms unless motion is reduced) and
    // focused, and false is returned.
    bool validateAndRevealFirstError() const;
    // The first field that fails, without showing anything new; none when all pass.
    QWidget* firstInvalidField() const;

private:
    QList<Field> m_fields;
};

// Scrolls the nearest scroll area around the widget so that its top stands at 20 % of the visible
// height; animated over 200 ms when asked.
void revealInScrollArea(QWidget* widget, bool animated);

} // namespace bv::kit
