/*
 * Runs the check and save callbacks of a form's fields in the order the fields were added. A check
 * result that converts to true means the field failed and has a sentence to show. Fields whose
 * widget has been destroyed stay in the list but are passed over. save() does not check anything
 * itself, so a caller validates first.
 */
#include "shell/kit/form.h"

#include "shell/theme/display_settings.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

namespace bv::kit {

void Form::add(Field field)
{
    m_fields.append(std::move(field));
}

// Leaves locate empty, so a failed field added this way is revealed by its widget and focused
// through focus.
void Form::add(QWidget* widget, QWidget* focus, std::function<Validation()> validate, std::function<void()> save)
{
    Field field;
    field.widget = widget;
    field.focus = focus;
    field.validate = std::move(validate);
    field.save = std::move(save);
    add(std::move(field));
}

int Form::size() const
{
    return static_cast<int>(std::count_if(m_fields.cbegin(), m_fields.cend(), [](const Field& field) {
        return !field.widget.isNull();
    }));
}

bool Form::validate() const
{
    bool valid = true;
    for (const Field& field : m_fields) {
        if (!field.widget.isNull() && field.validate && field.validate()) {
            valid = false;
        }
    }
    return valid;
}

void Form::save() const
{
    for (const Field& field : m_fields) {
        if (!field.widget.isNull() && field.save) {
            field.save();
        }
    }
}

bool Form::validateAndRevealFirstError() const
{
    const Field* first = nullptr;
    for (const Field& field : m_fields) {
        // The test of first stands last, so later fields still run their checks and show their
        // sentences after one has failed.
        if (!field.widget.isNull() && field.validate && field.validate() && first == nullptr) {
            first = &field;
        }
    }
    if (first == nullptr) {
        return true;
    }
    QWidget* located = first->locate ? first->locate() : nullptr;
    revealInScrollArea(located ? located : first->widget.data(), !theme::reduceMotion());
    QWidget* focus = located ? located : first->focus ? first->focus.data() : first->widget.data();
    focus->setFocus(Qt::OtherFocusReason);
    return false;
}

QWidget* Form::firstInvalidField() const
{
    for (const Field& field : m_fields) {
        if (!field.widget.isNull() && field.validate && field.validate()) {
            return field.widget;
        }
    }
    return nullptr;
}

void revealInScrollArea(QWidget* widget, bool animated)
{
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(w);
        if (scroll == nullptr || scroll->widget() == nullptr) {
            continue;
        }
        const int top = widget->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int visible = scroll->viewport()->height();
        QScrollBar* bar = scroll->verticalScrollBar();
        // With the widget at 500 and 400 visible, the target is 500 - 80 = 420, then held within
        // the bar's range so that fields near either end stay reachable.
        const int target = std::clamp(top - qRound(visible * 0.2), bar->minimum(), bar->maximum());
        if (animated) {
            // The bar owns the animation, so it cannot outlive the bar it moves.
            auto* animation = new QPropertyAnimation(bar, "value", bar);
            animation->setDuration(200);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            animation->setStartValue(bar->value());
            animation->setEndValue(target);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            bar->setValue(target);
        }
        return;
    }
}

} // namespace bv::kit
