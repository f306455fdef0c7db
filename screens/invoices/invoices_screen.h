#pragma once

// The invoices list of one tournament ("/invoices"): the drafts saved on this device and the invoices
// issued through the service, each with its buyer, date, status and amount. From it the organizer
// creates an invoice (choosing the entrant first), continues a draft, opens an issued invoice and
// refreshes the issued invoices from the service. Only "Refresh" contacts the service; every other
// read is local, so the page works offline. Reads are numbered: only the latest one applies.
// Object names: "invoicesPage", "createInvoice", "invoicesError", "invoicesUnreadable",
// "invoiceCounts", "refreshInvoices", "invoicesProgress", "invoicesHint", "draftsHeading",
// "draftsList", "issuedHeading", "issuedList".

#include "finance/invoices/invoice_service.h"
#include "screens/invoices/invoice_pages.h"
#include "store/task.h"

#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace bv::kit {
class ErrorNote;
class InfoNote;
class KitPage;
} // namespace bv::kit

namespace bv::finance::invoices {

class DraftListModel;
class FittedListView;
class IssuedListModel;

class InvoicesScreen final : public QWidget
{
    Q_OBJECT

public:
    InvoicesScreen(shell::ShellHost& shell,
                   InvoiceScreenOptions options,
                   QString tournamentId,
                   QWidget* parent = nullptr);
    ~InvoicesScreen() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<InvoiceDraft>& drafts() const;
    const QList<IssuedInvoice>& issued() const;
    DraftListModel* draftModel() const { return m_draftModel; }
    IssuedListModel* issuedModel() const { return m_issuedModel; }

    // Reads both lists; with refresh the issued invoices are first fetched from the service.
    void reloadInvoices(bool refresh = false);
    void startNewInvoice();
    void openInvoiceDraft(const InvoiceDraft& draft);
    void openIssuedInvoice(const IssuedInvoice& invoice, bool cancelled);

signals:
    void closeRequested();

private:
    store::Task<void> reloadSteps(bool refresh);
    store::Task<void> newInvoiceSteps();
    store::Task<void> reloadAfter(QFuture<void> closed);
    void refresh();

    shell::ShellHost& m_shell;
    InvoiceScreenOptions m_options;
    InvoiceService m_service;
    QString m_tournamentId;
    bool m_loading = false;
    std::optional<QString> m_error;
    int m_unreadable = 0;
    quint64 m_load = 0;

    kit::KitPage* m_page = nullptr;
    QPushButton* m_create = nullptr;
    kit::ErrorNote* m_errorNote = nullptr;
    kit::InfoNote* m_unreadableNote = nullptr;
    QLabel* m_counts = nullptr;
    QPushButton* m_refresh = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_draftsHeading = nullptr;
    FittedListView* m_draftsView = nullptr;
    DraftListModel* m_draftModel = nullptr;
    QWidget* m_issuedBlock = nullptr;
    FittedListView* m_issuedView = nullptr;
    IssuedListModel* m_issuedModel = nullptr;
};

} // namespace bv::finance::invoices
