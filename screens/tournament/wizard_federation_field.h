#pragma once

// WizardFederationField: the federation input of the wizard's Basics step. The organizer types a
// country name or a FIDE code; matching countries are offered in a completion list, and the field
// reports the resolved code as it is typed, chosen and saved. A stored code outside the country
// table stays acceptable unchanged; no other unknown code can be entered.

#include "core/federations.h"
#include "screens/common/federation_flag.h"
#include "shell/kit/validators.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCompleter;
class QLineEdit;
class QStringListModel;
class QToolButton;

namespace bv::kit {
class Form;
class LabeledField;
} // namespace bv::kit

namespace bv::screens {

// A code ("hun", " HUN "), a country name ("hungary") or a label ("Hungary (HUN)"), folded.
std::optional<core::FederationInfo> resolveFederation(const QString& text);
// "Select a country or enter a FIDE code" for a text that does not resolve and is not the stored code.
kit::Validation validateFederationText(const QString& text, const QString& initialCode);

class WizardFederationField final : public QWidget
{
    Q_OBJECT

public:
    WizardFederationField(const QString& initialCode,
                          std::function<void(const QString&)> onChanged,
                          bool enabled,
                          QWidget* parent = nullptr);

    void addTo(kit::Form& form);
    QLineEdit* input() const { return m_input; }
    kit::Validation validate();
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyText(const QString& text);
    void refreshClearButton();
    void choose(const QString& label);

    QString m_initialCode;
    std::function<void(const QString&)> m_onChanged;
    kit::LabeledField* m_field = nullptr;
    QLineEdit* m_input = nullptr;
    QCompleter* m_completer = nullptr;
    QToolButton* m_clear = nullptr;
};

} // namespace bv::screens
