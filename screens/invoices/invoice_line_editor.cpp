/*
 * Edits one invoice line and keeps m_row in step with its inputs. Typing runs store(), which trims
 * the texts into m_row and reports through the changed hook if something differs; a chip click
 * runs setExempt(), which changes the tax treatment and reports by itself. The same validators are
 * wired twice, once for leaving a field and once for the form in addTo(), so a rule changed in one
 * place has to change in the other. Both sets read m_row.isExempt() at the moment of the check,
 * which decides whether the rate or the exemption reason counts.
 */
#include "screens/invoices/invoice_line_editor.h"

#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::finance::invoices {
namespace {

QLineEdit* lineInput(const QString& key, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(key);
    return edit;
}

} // namespace

InvoiceLineEditor::InvoiceLineEditor(const InvoiceLineRow& row, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_row(row)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("line-%1").arg(row.key));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(10);

    m_description = lineInput(QStringLiteral("lineDescription"), row.description, this);
    m_descriptionField = new kit::LabeledField(QStringLiteral("Description"), m_description, this);
    column->addWidget(m_descriptionField);

    m_amount = lineInput(QStringLiteral("lineAmount"), row.amount, this);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountField = new kit::LabeledField(QStringLiteral("Gross unit price"), m_amount, this);
    m_quantity = lineInput(QStringLiteral("lineQuantity"), row.quantity, this);
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    m_quantityField = new kit::LabeledField(QStringLiteral("Quantity"), m_quantity, this);
    auto* prices = new QHBoxLayout;
    prices->setSpacing(16);
    prices->addWidget(m_amountField, 1);
    prices->addWidget(m_quantityField, 1);
    column->addLayout(prices);

    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(styledText(QStringLiteral("Tax"), theme::TextRole::labelLarge, this), 1);
    m_remove = shell::account::textButton(QStringLiteral("Remove line"), QStringLiteral("lineRemove"), this);
    shell::account::setButtonIcon(m_remove, QStringLiteral("delete"));
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so each hook is tested before it is used.
        if (m_hooks.remove) {
            m_hooks.remove(m_row.key);
        }
    });
    taxRow->addWidget(m_remove);
    column->addLayout(taxRow);

    auto* treatment = new QHBoxLayout;
    treatment->setSpacing(12);
    kit::KitChoiceChips::Options chips;
    chips.title = QStringLiteral("Tax treatment");
    chips.options = {{QStringLiteral("rate"), QStringLiteral("Tax rate")},
                     {QStringLiteral("exempt"), QStringLiteral("Tax exempt")}};
    chips.selected = row.isExempt() ? QStringLiteral("exempt") : QStringLiteral("rate");
    chips.key = [](const QString& value) {
        return value == u"exempt" ? QStringLiteral("lineTaxExempt") : QStringLiteral("lineTaxRate");
    };
    chips.onChanged = [this](const QString& value) {
        setExempt(value == u"exempt");
    };
    auto* chipGroup = new kit::KitChoiceChips(chips, this);
    // The indexes follow the order of chips.options above: 0 is the rate, 1 the exemption.
    // Reordering the options would swap the two pointers that setExempt() checks and unchecks.
    m_rateChip = chipGroup->tabs().value(0);
    m_exemptChip = chipGroup->tabs().value(1);
    treatment->addWidget(chipGroup, 0, Qt::AlignVCenter);
    // For an exempt row vat holds a marker (setExempt() writes "-1"), not a rate, so the hidden
    // input gets "0" instead.
    m_vat = lineInput(QStringLiteral("lineVat"), row.isExempt() ? QStringLiteral("0") : row.vat, this);
    m_vat->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_vatField = new kit::LabeledField(QStringLiteral("Tax rate %"), m_vat, this);
    m_vatField->setFixedWidth(116);
    treatment->addWidget(m_vatField, 0, Qt::AlignVCenter);
    treatment->addStretch(1);
    column->addLayout(treatment);

    m_exemption = lineInput(QStringLiteral("lineExemption"), row.exemption, this);
    m_exemptionField = new kit::LabeledField(QStringLiteral("Exemption reason"), m_exemption, this);
    column->addWidget(m_exemptionField);

    // Both fields exist from the start and exactly one is shown; setExempt() later only flips
    // their visibility.
    m_vatField->setVisible(!row.isExempt());
    m_exemptionField->setVisible(row.isExempt());

    // textEdited fires for the user's input but not for setText(), so filling an input from code
    // does not run store().
    for (QLineEdit* edit : {m_description, m_amount, m_quantity, m_vat, m_exemption}) {
        connect(edit, &QLineEdit::textEdited, this, &InvoiceLineEditor::store);
    }
    // Each field checks itself when it loses focus.
    const auto checkOnLeave =
        [this](QLineEdit* edit, kit::LabeledField* field, std::function<kit::Validation()> check) {
            // No error becomes a null string, which clears an earlier message. The handler
            // outlives this constructor, so field and check are captured by value.
            shell::account::onFocusLost(edit, [field, check] { field->setError(check().value_or(QString())); });
        };
    checkOnLeave(m_description, m_descriptionField, [this] {
        // The strict hook is asked at each check because its answer may change while the editor
        // lives; without a hook the check is not strict.
        return validateLineDescription(m_description->text(), m_hooks.strict && m_hooks.strict());
    });
    checkOnLeave(m_amount, m_amountField, [this] { return validateUnitPriceText(m_amount->text()); });
    checkOnLeave(m_quantity, m_quantityField, [this] { return validateQuantityText(m_quantity->text()); });
    checkOnLeave(m_vat, m_vatField, [this] {
        // A hidden field must not report errors, so the rate is checked only while it applies, and
        // the exemption reason likewise.
        return m_row.isExempt() ? kit::Validation() : validateTaxRateText(m_vat->text());
    });
    checkOnLeave(m_exemption, m_exemptionField, [this] {
        return m_row.isExempt() ? validateExemptionReason(m_exemption->text(), m_hooks.strict && m_hooks.strict())
                                : kit::Validation();
    });
}

void InvoiceLineEditor::addTo(kit::Form& form)
{
    // A removed line is taken out of its page at once; until it is deleted it checks nothing.
    const auto add = [&](QLineEdit* edit, kit::LabeledField* field, std::function<kit::Validation()> check) {
        form.add(
            field,
            edit,
            [this, field, check] {
                // Without a parent the result is "no error", so a detached line cannot hold up the
                // form, and its old message is cleared as well.
                const kit::Validation error = parentWidget() ? check() : kit::Validation();
                field->setError(error.value_or(QString()));
                return error;
            },
            [this] {
                // Each of the five fields registers this same save step. The first call takes over
                // all inputs; the following ones find nothing changed and stay silent.
                if (parentWidget()) {
                    store();
                }
            });
    };
    add(m_description, m_descriptionField, [this] {
        return validateLineDescription(m_description->text(), m_hooks.strict && m_hooks.strict());
    });
    add(m_amount, m_amountField, [this] { return validateUnitPriceText(m_amount->text()); });
    add(m_quantity, m_quantityField, [this] { return validateQuantityText(m_quantity->text()); });
    add(m_vat, m_vatField, [this] {
        return m_row.isExempt() ? kit::Validation() : validateTaxRateText(m_vat->text());
    });
    add(m_exemption, m_exemptionField, [this] {
        return m_row.isExempt() ? validateExemptionReason(m_exemption->text(), m_hooks.strict && m_hooks.strict())
                                : kit::Validation();
    });
}

// Works on a copy of m_row, so the key and whatever the inputs do not cover are kept. The
// comparison is made on trimmed texts: typing a blank after "Fee" still gives "Fee", and the hook
// is not called.
void InvoiceLineEditor::store()
{
    InvoiceLineRow row = m_row;
    row.description = m_description->text().trimmed();
    row.amount = m_amount->text().trimmed();
    row.quantity = m_quantity->text().trimmed();
    // While the row is exempt, the hidden rate input still holds some text; storing it would
    // overwrite the "-1" and silently end the exemption.
    if (!row.isExempt()) {
        row.vat = m_vat->text().trimmed();
    }
    // The reason is stored even while a rate applies, so it survives switching to the rate and
    // back.
    row.exemption = m_exemption->text().trimmed();
    if (row != m_row) {
        m_row = row;
        if (m_hooks.changed) {
            m_hooks.changed(m_row);
        }
    }
}

void InvoiceLineEditor::setExempt(bool exempt)
{
    // Choosing the current treatment again must not go on, or a rate such as "19" would be reset
    // to "0".
    if (exempt == m_row.isExempt()) {
        return;
    }
    // Choosing the rate again starts from 0 %, as a new line does.
    m_row.vat = exempt ? QStringLiteral("-1") : QStringLiteral("0");
    // Going from 19 % to exempt and back takes m_row.vat through "19", "-1" and "0"; the input has
    // to show that last value too, or the next store() would bring back the old text.
    if (!exempt) {
        setLineText(m_vat, QStringLiteral("0"));
    }
    // Messages belong to the treatment just left; without this an old one would reappear with its
    // field.
    m_vatField->setError(QString());
    m_exemptionField->setError(QString());
    m_vatField->setVisible(!exempt);
    m_exemptionField->setVisible(exempt);
    // m_row already has the new treatment here, so a change signal caused by these calls would end
    // at the check at the top.
    m_rateChip->setChecked(!exempt);
    m_exemptChip->setChecked(exempt);
    // Reported directly, since store() compares against m_row, which already contains this change.
    if (m_hooks.changed) {
        m_hooks.changed(m_row);
    }
}

// Acts on the chips and the remove button; the text inputs keep their state.
void InvoiceLineEditor::setBusy(bool busy)
{
    m_rateChip->setEnabled(!busy);
    m_exemptChip->setEnabled(!busy);
    m_remove->setEnabled(!busy);
}

void InvoiceLineEditor::setRemovable(bool removable)
{
    m_remove->setVisible(removable);
}

} // namespace bv::finance::invoices
