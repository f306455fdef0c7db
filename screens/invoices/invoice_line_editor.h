#pragma once

// The editor of one invoice line: description, gross unit price and quantity side by side, the tax
// treatment (the chips "Tax rate" and "Tax exempt", then the rate or the exemption reason) and
// "Remove line". It belongs to one row for its whole life: its fields hold the texts as typed, the
// editor's state only their trimmed copies, so nothing is ever written back under the cursor.
// Object names: "line-<key>" on the editor, and inside it "lineDescription", "lineAmount",
// "lineQuantity", "lineVat", "lineExemption", "lineTaxRate", "lineTaxExempt", "lineRemove".

#include "screens/invoices/invoice_editor_state.h"
#include "shell/kit/validators.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bv::kit {
class Form;
class LabeledField;
} // namespace bv::kit

namespace bv::finance::invoices {

class InvoiceLineEditor final : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The row's texts changed (trimmed); redraws the summary.
        std::function<void(const InvoiceLineRow& row)> changed;
        std::function<void(int key)> remove;
        // Whether the form checks with the issuing rules now.
        std::function<bool()> strict;
    };

    InvoiceLineEditor(const InvoiceLineRow& row, Hooks hooks, QWidget* parent = nullptr);

    int key() const { return m_row.key; }
    const InvoiceLineRow& row() const { return m_row; }
    // Enabled state while an action runs, and whether "Remove line" is offered.
    void setBusy(bool busy);
    void setRemovable(bool removable);
    // Joins the page's form: its fields are checked (and saved) with it.
    void addTo(kit::Form& form);

private:
    void store();
    void setExempt(bool exempt);

    InvoiceLineRow m_row;
    Hooks m_hooks;
    QLineEdit* m_description;
    QLineEdit* m_amount;
    QLineEdit* m_quantity;
    QLineEdit* m_vat;
    QLineEdit* m_exemption;
    kit::LabeledField* m_descriptionField;
    kit::LabeledField* m_amountField;
    kit::LabeledField* m_quantityField;
    kit::LabeledField* m_vatField;
    kit::LabeledField* m_exemptionField;
    QAbstractButton* m_rateChip;
    QAbstractButton* m_exemptChip;
    QPushButton* m_remove;
};

} // namespace bv::finance::invoices
