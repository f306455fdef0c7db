#pragma once

// The invoice editor ("/invoice/new", "/invoice/draft/<id>"): one invoice for one entrant, carried
// through "Details → Review → Issue". It keeps everything it edits in its own state until an action
// stores it: "Save draft" (checked with the lax rules), the review and issue, the draft PDF and its
// printing (checked with the issuing rules). The draft id is fixed the first time an action needs
// it, so a retried issue sends the same id. Each line row keeps its own editor for the life of the
// page. Object names: "invoiceEditor", "invoicePrimaryAction", "invoiceEditorError",
// "invoiceNotice", "invoiceNoticeButton", "buyerName", "buyerAddress", "buyerCountry",
// "buyerTaxId", "buyerPostalCode", "buyerCity", "buyerDetailsSection", "invoiceSummary",
// "documentType", "invoiceTotal", "itemsSection", "addInvoiceLine", "paymentMethod",
// "datesSection", "supplyDate", "dueDate", "invoiceCurrency", "invoiceSeries", "invoiceTimeZone",
// "invoiceLanguage", "invoiceNote", "sellerSection", "sellerLines", "sellerEditButton",
// "saveDraftButton", "draftPdfButton", "printDraftButton".

#include "finance/invoices/invoice_service.h"
#include "screens/invoices/invoice_editor_state.h"
#include "screens/invoices/invoice_pages.h"
#include "shell/kit/form.h"
#include "store/task.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
class InfoNote;
class KitPage;
class LabeledField;
class SegmentedChoiceList;
} // namespace bv::kit

namespace bv::finance::invoices {

class CollapsibleSection;
class InvoiceLineEditor;

class InvoiceEditor final : public QWidget
{
    Q_OBJECT

public:
    InvoiceEditor(shell::ShellHost& shell,
                  InvoiceScreenOptions options,
                  QString tournamentId,
                  QString playerId,
                  std::optional<InvoiceDraft> draft,
                  QWidget* parent = nullptr);
    ~InvoiceEditor() override;

    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    bool isStrict() const { return m_strict; }
    const std::optional<QString>& error() const { return m_error; }
    const InvoiceEditorFields& fields() const { return m_fields; }
    // The draft's id: the continued draft's, else a new one made the first time it is asked for.
    QString draftId();
    // The seller passes the strict check and the session is signed in.
    bool canIssue() const;

    void saveInvoiceDraft();
    void reviewAndIssueInvoice();
    void saveDraftPdf();
    void printDraftInvoice();
    void editSellerProfile();
    void addInvoiceLine();
    void removeInvoiceLine(int key);

signals:
    // The page is to close: its back button, a saved draft, or the issued invoice's page closed.
    void closeRequested();

private:
    store::Task<void> startUp();
    store::Task<void> runEditorAction(std::function<QFuture<void>()> action);
    store::Task<void> saveDraftSteps();
    store::Task<void> reviewSteps();
    store::Task<void> draftPdfSteps(bool print);
    store::Task<void> sellerProfileSteps();
    // Checks the form with the rules of `strict`; on a failure opens the section of the first wrong
    // field and brings it into view.
    bool validateForm(bool strict);
    void buildForm();
    QWidget* buildBuyerBlock();
    QWidget* buildSummaryCard();
    QWidget* buildItemsSection();
    QWidget* buildDatesSection();
    QWidget* buildSellerSection();
    void addLineEditor(const InvoiceLineRow& row);
    void addSummaryEntry(int key);
    void rowChanged(const InvoiceLineRow& row);
    void refresh();
    void refreshSummaryEntry(const InvoiceLineRow& row);
    void refreshTotal();

    shell::ShellHost& m_shell;
    InvoiceScreenOptions m_options;
    InvoiceService m_service;
    QString m_tournamentId;
    QString m_playerId;
    std::optional<InvoiceDraft> m_draft;
    std::optional<QString> m_draftId;

    InvoiceEditorFields m_fields;
    bool m_strict = false;
    bool m_saving = false;
    bool m_loaded = false;
    std::optional<QString> m_error;

    kit::KitPage* m_page = nullptr;
    QStackedLayout* m_bodies = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    kit::ErrorNote* m_failureNote = nullptr;
    QWidget* m_formBody = nullptr;
    QPushButton* m_primary = nullptr;
    kit::Form m_form;

    kit::ErrorNote* m_errorNote = nullptr;
    QWidget* m_notice = nullptr;
    kit::InfoNote* m_noticeNote = nullptr;
    QPushButton* m_noticeButton = nullptr;
    kit::SegmentedChoiceList* m_documentType = nullptr;
    QLabel* m_testNote = nullptr;
    QVBoxLayout* m_summaryEntries = nullptr;
    QHash<int, QWidget*> m_summaryEntryWidgets;
    QLabel* m_total = nullptr;
    CollapsibleSection* m_items = nullptr;
    QVBoxLayout* m_lineEditorsLayout = nullptr;
    QHash<int, InvoiceLineEditor*> m_lineEditors;
    QPushButton* m_addLine = nullptr;
    kit::SegmentedChoiceList* m_paymentMethod = nullptr;
    CollapsibleSection* m_dates = nullptr;
    kit::SegmentedChoiceList* m_language = nullptr;
    CollapsibleSection* m_seller = nullptr;
    QLabel* m_sellerLines = nullptr;
    QPushButton* m_sellerEdit = nullptr;
    QPushButton* m_saveDraft = nullptr;
    QPushButton* m_draftPdf = nullptr;
    QPushButton* m_printDraft = nullptr;
};

} // namespace bv::finance::invoices
