#pragma once

// The billing profile page ("/profile/billing"): the organizer's seller details of the invoices,
// read from the signed-in account's profile and sent back to it. A saved profile is also cached for
// the invoice editor. The fields check themselves when they lose focus; saving checks them all.
// Object names: "billingProfilePage", "billing-<key>" on each input ("billing-name", ...),
// "billingProfileSave", "billingProfileError", "billingProfileRetry", "billingProfileProgress".

#include "core/event_operations.h"
#include "shell/kit/form.h"
#include "store/task.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace bv::kit {
class ErrorNote;
class KitPage;
class LabeledField;
} // namespace bv::kit

namespace bv::store {
class WorkspaceController;
}

namespace bv::finance::invoices {

class BillingProfilePage final : public QWidget
{
    Q_OBJECT

public:
    explicit BillingProfilePage(store::WorkspaceController& controller, QWidget* parent = nullptr);
    ~BillingProfilePage() override;

    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString>& error() const { return m_error; }
    const core::BillingDetails& workingCopy() const { return m_working; }

    // Reads the account's profile: at creation and on "Retry".
    void loadBillingProfileFromAccount();
    // Checks the form, sends the details and caches the accepted ones.
    void saveBillingProfile();

signals:
    // The service accepted the profile: the page is to close with true.
    void saved();
    // The back button: the page is to close without a result.
    void closeRequested();

private:
    store::Task<void> loadSteps();
    store::Task<void> saveSteps();
    QWidget* buildForm();
    void refresh();

    store::WorkspaceController& m_controller;
    core::BillingDetails m_working;
    bool m_loaded = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    quint64 m_load = 0;

    kit::KitPage* m_page = nullptr;
    QStackedLayout* m_bodies = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    kit::ErrorNote* m_failureNote = nullptr;
    QWidget* m_formBody = nullptr;
    kit::ErrorNote* m_formError = nullptr;
    QPushButton* m_save = nullptr;
    QList<kit::LabeledField*> m_fields;
    QList<QWidget*> m_inputs;
    kit::Form m_form;
};

} // namespace bv::finance::invoices
