#pragma once

// FederationPicker: the one federation input of the forms (the player editor, the tournament
// wizard, the FIDE search's filter). The organizer types a country name or a FIDE code; the
// matching federations open in a list under (or over) the field, and the picker reports the
// resolved code through its change callback as it is typed, chosen, cleared and saved. A stored
// code outside the country table stays acceptable unchanged; no other unknown code can be entered.
// Disabled, it is a read-only "Federation" field with the flag.
//
// Keys: Up and Down move the highlight (opening the list when it is closed), Enter or Return
// chooses the highlighted federation, Escape closes the list. Object names: the key on the text
// field (and on the read-only field), "clear-federation" on the button at its end,
// "federation-note" under it; the list is a FederationOptionsList.

#include "core/federations.h"
#include "shell/kit/validators.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace bv::kit {
class Form;
class LabeledField;
} // namespace bv::kit

namespace bv::screens {

class FederationFlag;
class FederationOptionsList;

class FederationPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // The stored code; read once.
        QString initialCode;
        // Receives a code: "" for no federation.
        std::function<void(const QString&)> onChanged;
        bool enabled = true;
        // Object name of the text field.
        QString key = QStringLiteral("Federation");
    };

    explicit FederationPicker(Options options, QWidget* parent = nullptr);
    ~FederationPicker() override;

    // Joins the form: validated and saved with it (nothing when disabled).
    void addTo(kit::Form& form);

    // The text field and the labelled field around it; none when disabled.
    QLineEdit* input() const { return m_input; }
    kit::LabeledField* field() const { return m_field; }
    QString text() const;
    // The stored code the picker started from, trimmed and upper-cased.
    const QString& initialCode() const { return m_initialCode; }

    // Checks the text and shows the sentence under the field; gives it.
    kit::Validation validate();
    // Reports the code of the text: the resolved one, else the text trimmed and upper-cased.
    void save();
    // Starts again from a stored code, as a new picker would, without reporting it.
    void restart(const QString& code);

    // "No matching federation" is shown.
    bool showsNoMatchNote() const;
    bool areOptionsOpen() const;
    // The list; none until it first opens.
    FederationOptionsList* optionsList() const;
    // Opens the offers of the text (nothing without any) or closes them.
    void openOptions();
    void closeOptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void choose(const core::FederationInfo& info);
    void clearText();
    bool handleKey(QKeyEvent* event);
    void onFocusOut();
    void report(const QString& code);
    // The flag, the end button and the note follow the text.
    void refreshDecoration();
    void refreshOptions();
    void placeOptions();
    void placeFlag();
    void restyle();
    void followAncestors(bool follow);

    QString m_initialCode;
    std::function<void(const QString&)> m_onChanged;
    kit::LabeledField* m_field = nullptr;
    QLineEdit* m_input = nullptr;
    FederationFlag* m_flag = nullptr;
    QToolButton* m_end = nullptr;
    QLabel* m_note = nullptr;
    QPointer<FederationOptionsList> m_list;
    // The widgets whose moves and resizes move the field while the list is open.
    QList<QPointer<QWidget>> m_followed;
    // Escape closed the list: it stays closed until the text changes.
    bool m_dismissed = false;
};

} // namespace bv::screens
