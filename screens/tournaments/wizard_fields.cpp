/*
 * Builds the wizard's input widgets and connects them to their owner through callbacks alone, so
 * none of them knows the tournament being edited. A text field hands its raw text to onChanged
 * while it is edited; validate() puts its verdict into the labelled field, and save() passes the
 * trimmed text to onSaved. addTo() gives the form these last two as callbacks that capture the
 * widget, so the form must not call them once the field is gone. The switch reports a toggle at
 * once, and the slot swaps one child widget for another.
 */
#include "screens/tournaments/wizard_fields.h"

#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

QLabel* helperLine(const QString& text, QWidget* parent)
{
    auto* line = new QLabel(text, parent);
    line->setTextFormat(Qt::PlainText);
    line->setObjectName(QStringLiteral("fieldHelper"));
    line->setWordWrap(true);
    kit::setThemedFont(line, theme::TextRole::bodySmall);
    line->setForegroundRole(QPalette::PlaceholderText);
    line->setContentsMargins(15, 4, 0, 0);
    return line;
}

} // namespace

WizardTextField::WizardTextField(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A disabled field leaves m_line, m_area and m_field null, and the other methods rely on that:
    // addTo() registers nothing, validate() passes, save() does nothing and text() returns the
    // value given at construction.
    if (!m_options.enabled) {
        auto* readOnly = new kit::KitReadOnlyField(m_options.label, m_options.value, {}, this);
        readOnly->setObjectName(m_options.label);
        column->addWidget(readOnly);
        return;
    }
    QWidget* input = nullptr;
    if (m_options.maxLines > 1) {
        m_area = new QPlainTextEdit(m_options.value);
        m_area->setObjectName(m_options.label);
        // Tab moves on to the next field instead of being typed into the text.
        m_area->setTabChangesFocus(true);
        // As many lines as asked of the text size in use.
        theme::followTheme(m_area, [area = m_area, minLines = m_options.minLines, maxLines = m_options.maxLines] {
            // With a line spacing of 16, minLines 2 and maxLines 5, the height may range from 52
            // to 100 pixels.
            const int line = area->fontMetrics().lineSpacing();
            area->setMinimumHeight(line * minLines + 20);
            area->setMaximumHeight(line * maxLines + 20);
        });
        m_area->installEventFilter(this);
        connect(m_area, &QPlainTextEdit::textChanged, this, [this] {
            if (m_options.onChanged) {
                m_options.onChanged(m_area->toPlainText());
            }
        });
        input = m_area;
    } else {
        m_line = new QLineEdit(m_options.value);
        m_line->setObjectName(m_options.label);
        if (m_options.numeric) {
            // Only a hint to input methods such as on-screen keyboards: letters can still be
            // typed, so the range and format have to be checked by extraCheck.
            m_line->setInputMethodHints(m_options.decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
        }
        m_line->installEventFilter(this);
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_options.onChanged) {
                m_options.onChanged(text);
            }
        });
        input = m_line;
    }
    m_field = new kit::LabeledField(m_options.label, input, this);
    column->addWidget(m_field);
    if (!m_options.helper.isEmpty()) {
        column->addWidget(helperLine(m_options.helper, this));
    }
}

void WizardTextField::addTo(kit::Form& form)
{
    if (!m_options.enabled) {
        return;
    }
    QWidget* focus = m_line ? static_cast<QWidget*>(m_line) : m_area;
    form.add(this, focus, [this] { return validate(); }, [this] { save(); });
}

QString WizardTextField::text() const
{
    if (m_line) {
        return m_line->text();
    }
    if (m_area) {
        return m_area->toPlainText();
    }
    return m_options.value;
}

kit::Validation WizardTextField::validate()
{
    if (!m_field) {
        return std::nullopt;
    }
    kit::Validation error;
    if (m_options.extraCheck) {
        error = m_options.extraCheck(text());
    }
    // The general check runs only if extraCheck found nothing. A passing field then sets an empty
    // error, which replaces the message of an earlier failure.
    if (!error) {
        error = kit::validateText(text(), m_options.maximumLength, m_options.required);
    }
    m_field->setError(error.value_or(QString()));
    return error;
}

void WizardTextField::save()
{
    if (m_field && m_options.onSaved) {
        m_options.onSaved(text().trimmed());
    }
}

bool WizardTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_line || watched == m_area)) {
        validate();
    }
    // The focus event is only observed here, so the input still handles it itself.
    return QWidget::eventFilter(watched, event);
}

WizardSwitch::WizardSwitch(const QString& key,
                           const QString& label,
                           bool value,
                           std::function<void(bool)> onChanged,
                           const QString& explanation,
                           QWidget* parent)
    : QWidget(parent)
    , m_box(new QCheckBox(label))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // "&" would mark a shortcut letter.
    m_box->setText(QString(label).replace(u'&', QStringLiteral("&&")));
    m_box->setObjectName(key);
    // Set before the connection below, so the starting value does not reach onChanged.
    m_box->setChecked(value);
    m_box->setCursor(Qt::PointingHandCursor);
    connect(m_box, &QCheckBox::toggled, this, [onChanged = std::move(onChanged)](bool on) {
        if (onChanged) {
            onChanged(on);
        }
    });
    column->addWidget(m_box);
    if (!explanation.isEmpty()) {
        auto* line = helperLine(explanation, this);
        line->setContentsMargins(26, 0, 0, 0);
        column->addWidget(line);
    }
}

void WizardSwitch::setValue(bool value)
{
    // Without the blocker, toggled would fire and run onChanged, which in the format step would
    // call rebuild() from within a refresh.
    const QSignalBlocker blocker(m_box);
    m_box->setChecked(value);
}

ChoiceSlot::ChoiceSlot(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ChoiceSlot::setContent(QWidget* content, bool deleteAtOnce)
{
    if (m_content) {
        // Hidden and taken out of the layout first, because after deleteLater() the old widget
        // lives on until control returns to the event loop and would otherwise share the place
        // with the new one.
        m_content->hide();
        m_layout->removeWidget(m_content);
        if (deleteAtOnce) {
            delete m_content.data();
        } else {
            m_content->deleteLater();
        }
    }
    m_content = content;
    if (content) {
        m_layout->addWidget(content);
        // Shown at once rather than after the next event, so the new field can take input and
        // focus straight away.
        content->show();
    }
}

} // namespace bv::screens
