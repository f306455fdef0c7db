#pragma once

// The field shapes the wizard's steps are built from: WizardTextField (a labelled text field that
// validates when it loses the focus and when its step is validated, and writes its trimmed text
// when its step's form is saved), WizardSwitch (a switch with a label and an optional line of
// explanation that writes at once) and ChoiceSlot (a place in a layout whose choice field is built
// anew on every rebuild, since a choice holds nothing typed).

#include "shell/kit/validators.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace bv::kit {
class Form;
class LabeledField;
} // namespace bv::kit

namespace bv::screens {

class WizardTextField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // Also the field's key (its object name).
        QString label;
        QString value;
        // Receives the trimmed text when the form is saved.
        std::function<void(const QString&)> onSaved;
        // Receives the raw text on every edit.
        std::function<void(const QString&)> onChanged;
        // Runs first; its message wins.
        std::function<kit::Validation(const QString&)> extraCheck;
        // False (or a sample tournament): a read-only label and value instead.
        bool enabled = true;
        bool numeric = false;
        bool decimal = false;
        bool required = false;
        // "Tournament name" alone is limited, to 160 characters.
        std::optional<int> maximumLength;
        // More than one: a text area of minLines to maxLines lines.
        int minLines = 1;
        int maxLines = 1;
        // A line of explanation under the field.
        QString helper;
    };

    explicit WizardTextField(Options options, QWidget* parent = nullptr);

    void addTo(kit::Form& form);
    QString text() const;
    bool isEditable() const { return m_options.enabled; }
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textArea() const { return m_area; }
    kit::LabeledField* field() const { return m_field; }

    kit::Validation validate();
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Options m_options;
    kit::LabeledField* m_field = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_area = nullptr;
};

class WizardSwitch final : public QWidget
{
    Q_OBJECT

public:
    WizardSwitch(const QString& key,
                 const QString& label,
                 bool value,
                 std::function<void(bool)> onChanged,
                 const QString& explanation = {},
                 QWidget* parent = nullptr);

    QCheckBox* box() const { return m_box; }
    void setValue(bool value);

private:
    QCheckBox* m_box;
};

// A holder whose content is replaced on every rebuild; the old content goes away after the event
// that replaced it, so a choice may rebuild the page from its own callback.
class ChoiceSlot final : public QWidget
{
    Q_OBJECT

public:
    explicit ChoiceSlot(QWidget* parent = nullptr);
    // At once, when the old content is not the sender of the event being handled: a content with
    // form fields must leave its form before the next check.
    void setContent(QWidget* content, bool deleteAtOnce = false);
    QWidget* content() const { return m_content; }

private:
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
};

} // namespace bv::screens
