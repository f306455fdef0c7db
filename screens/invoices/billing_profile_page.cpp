/*
 * Loads the account's billing details into a form, and on saving checks them, sends them to the
 * account service and caches what the service returned. Three flags carry the state: m_loaded,
 * m_saving and m_error; the steps change them and then call refresh, which derives the visible
 * body and the enabled controls. m_working holds the details between load and save: loading fills
 * it, and a valid form writes its fields over it. Loading and saving are coroutines, so the page
 * stays responsive while they wait.
 */
#include "screens/invoices/billing_profile_page.h"

#include "core/errors.h"
#include "core/event_operations_validation.h"
#include "finance/invoices/invoice_service.h"
#include "screens/invoices/billing_profile_fields.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::finance::invoices {
namespace {

using shell::account::onFocusLost;

// The form creates two kinds of input, line edits and plain text areas, so whatever is not a line
// edit can be cast to the latter without a check. A third kind would need its own branch here.
QString inputText(QWidget* input)
{
    if (auto* line = qobject_cast<QLineEdit*>(input)) {
        return line->text();
    }
    return static_cast<QPlainTextEdit*>(input)->toPlainText();
}

} // namespace

BillingProfilePage::BillingProfilePage(store::WorkspaceController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("billingProfilePage"));
    auto* body = new QWidget;
    // Loading, failure and form are stacked, and refresh picks the one that is visible.
    m_bodies = new QStackedLayout(body);
    m_bodies->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    loading->addStretch(1);
    auto* progress = busyBar(QStringLiteral("Loading billing details"), m_loading);
    progress->setObjectName(QStringLiteral("billingProfileProgress"));
    progress->setMaximumWidth(240);
    loading->addWidget(progress, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_bodies->addWidget(m_loading);

    m_failure = new QWidget;
    auto* failure = new QVBoxLayout(m_failure);
    failure->addStretch(1);
    m_failureNote = new kit::ErrorNote(QString(), m_failure);
    m_failureNote->setObjectName(QStringLiteral("billingProfileLoadError"));
    failure->addWidget(m_failureNote, 0, Qt::AlignHCenter);
    auto* retry =
        shell::account::outlineButton(QStringLiteral("Retry"), QStringLiteral("billingProfileRetry"), m_failure);
    // Retry takes the same path as the first load.
    connect(retry, &QPushButton::clicked, this, &BillingProfilePage::loadBillingProfileFromAccount);
    failure->addWidget(retry, 0, Qt::AlignHCenter);
    failure->addStretch(1);
    m_bodies->addWidget(m_failure);

    // Must exist before the refresh and load calls at the end of the constructor, since both use
    // the inputs and the error note created here.
    m_formBody = buildForm();
    m_bodies->addWidget(m_formBody);

    m_save =
        shell::account::primaryButton(QStringLiteral("Save billing details"), QStringLiteral("billingProfileSave"));
    connect(m_save, &QPushButton::clicked, this, &BillingProfilePage::saveBillingProfile);

    kit::KitPage::Options options;
    options.title = QStringLiteral("Billing profile");
    options.subtitle = QStringLiteral("Your invoice issuer details");
    options.body = body;
    options.primaryAction = m_save;
    options.saveShortcut = true;
    options.maxContentWidth = 920;
    options.key = QStringLiteral("billingProfile");
    m_page = new kit::KitPage(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &kit::PageFrame::closeRequested, this, &BillingProfilePage::closeRequested);
    // Puts up the loading body before the first request starts, because at this point there is
    // neither a profile nor an error.
    refresh();
    loadBillingProfileFromAccount();
}

BillingProfilePage::~BillingProfilePage() = default;

// Creates the inputs from billingFields and registers each with m_form, which then runs the checks
// and the storing for the whole form.
QWidget* BillingProfilePage::buildForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_formError = new kit::ErrorNote(QString(), form);
    m_formError->setObjectName(QStringLiteral("billingProfileError"));
    column->addWidget(m_formError);
    column->addWidget(styledText(
        QStringLiteral("Your invoices use these seller details. Complete the legal name, address and country before "
                       "issuing an invoice. Changes apply to future invoices; issued documents keep their original "
                       "details."),
        theme::TextRole::bodyMedium,
        form));
    column->addSpacing(24);

    QList<QWidget*> cells;
    // One pass per entry, adding to m_fields and m_inputs at the same time. The three lists
    // therefore share their positions, which loadSteps relies on when it fills the inputs.
    for (const BillingField& spec : billingFields()) {
        QWidget* input = nullptr;
        if (spec.twoLines) {
            input = textArea(QStringLiteral("billing-") + spec.key, 2, form);
        } else {
            auto* line = new QLineEdit(form);
            line->setObjectName(QStringLiteral("billing-") + spec.key);
            if (spec.check == BillingField::Check::email) {
                line->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
            }
            input = line;
        }
        // The label is a separate widget, so the input needs the name itself for screen readers.
        input->setAccessibleName(spec.label);
        auto* field = new kit::LabeledField(spec.label, input, form);
        // A field checks itself when it loses focus, never while the organizer types.
        onFocusLost(input, [field, input, spec] {
            field->setError(validateBillingField(spec, inputText(input)).value_or(QString()));
        });
        // Registers two steps for the field, a check and a store. The lambdas hold their own copy
        // of the entry and look up the input's text when they run, not now.
        m_form.add(
            field,
            input,
            [field, input, spec] {
                const kit::Validation error = validateBillingField(spec, inputText(input));
                // The result is both shown at the field and returned: showing it also removes an
                // older error once the text is valid, and returning it tells the form whether to
                // stop.
                field->setError(error.value_or(QString()));
                return error;
            },
            [this, input, spec] { setBillingFieldText(m_working, spec, inputText(input)); });
        m_fields.append(field);
        m_inputs.append(input);
        cells.append(field);
    }
    column->addWidget(new kit::FieldGrid(cells, form));
    column->addStretch(1);
    return form;
}

void BillingProfilePage::loadBillingProfileFromAccount()
{
    loadSteps();
}

// Fetches the profile and fills the form, or records why that failed. Whatever the outcome, the
// latest load ends in refresh.
store::Task<void> BillingProfilePage::loadSteps()
{
    // Numbers the loads so that a late answer can be recognised. If Retry is pressed twice, loads
    // 2 and 3 are under way; when 2 resumes, m_load is 3 and its answer is dropped.
    const quint64 load = ++m_load;
    try {
        auto fetched = m_controller.accountClient().fetchProfile();
        const store::AccountProfile profile = co_await fetched;
        if (load != m_load) {
            co_return;
        }
        // Keeps the complete details, not just the texts shown, as the base that saving writes the
        // form's fields over.
        m_working = billingDetailsOf(profile);
        const QList<BillingField>& specs = billingFields();
        for (qsizetype i = 0; i < specs.size(); ++i) {
            const QString text = billingFieldText(m_working, specs[i].key);
            if (auto* line = qobject_cast<QLineEdit*>(m_inputs[i])) {
                setLineText(line, text);
            } else {
                setPlainText(static_cast<QPlainTextEdit*>(m_inputs[i]), text);
            }
            // New text makes an error from the earlier text meaningless.
            m_fields[i]->setError(QString());
        }
        // From here on refresh stays with the form, so later errors appear above it and do not
        // replace it.
        m_loaded = true;
        m_error.reset();
    } catch (...) {
        if (load != m_load) {
            // An outdated load must not report its failure either, or it could cover the result of
            // a newer one.
            co_return;
        }
        m_error = store::userErrorMessage(std::current_exception());
    }
    refresh();
}

void BillingProfilePage::saveBillingProfile()
{
    // The same two conditions disable the save button in refresh. Checked here as well, they keep
    // a second save from starting while one is waiting, however this method is reached.
    if (!m_loaded || m_saving) {
        return;
    }
    // Checking comes before storing, so m_working stays untouched while a field is invalid.
    if (!m_form.validateAndRevealFirstError()) {
        return;
    }
    // Runs the store steps and brings m_working up to date with the inputs; saveSteps sends
    // m_working and does not read the inputs again.
    m_form.save();
    m_saving = true;
    m_error.reset();
    // Locks the inputs and the button before the request starts, so the text on screen stays the
    // text being sent.
    refresh();
    saveSteps();
}

// Runs three steps in order: check, send, cache. A throw from one of them skips the rest and ends
// as a message above the form, with the typed text still in place.
store::Task<void> BillingProfilePage::saveSteps()
{
    try {
        // An incomplete profile is accepted: it is only not ready for invoices yet.
        core::validateBillingDetails(m_working);
        auto sent = sendBillingProfile(m_controller.accountClient(), m_working);
        // The profile the service answers with, rather than m_working, goes into the cache, so the
        // cache follows what the service stored.
        const store::AccountProfile profile = co_await sent;
        // Cached only once the service has accepted it.
        auto cached = InvoiceService(m_controller.session()).saveBillingProfile(billingDetailsOf(profile));
        co_await cached;
        // The page is unlocked and repainted before saved is emitted, so listeners find it idle.
        // The co_return then skips the cleanup below, which is for the failure path.
        m_saving = false;
        refresh();
        emit saved();
        co_return;
    } catch (...) {
        // The message is kept in m_error, and the refresh after the block shows it.
        m_error = store::userErrorMessage(std::current_exception());
    }
    m_saving = false;
    refresh();
}

// Derives the whole display from the three flags, in order of precedence: a loaded form wins over
// an error, and an error wins over the loading bar. A failed save therefore keeps the form, while
// a failed first load shows the failure body with its Retry button.
void BillingProfilePage::refresh()
{
    if (m_loaded) {
        m_bodies->setCurrentWidget(m_formBody);
        // Called without an error too, so that the note follows m_error when a new save resets it.
        showError(m_formError, m_error);
    } else if (m_error) {
        m_bodies->setCurrentWidget(m_failure);
        showError(m_failureNote, m_error);
    } else {
        m_bodies->setCurrentWidget(m_loading);
    }
    m_save->setEnabled(m_loaded && !m_saving);
    for (QWidget* input : m_inputs) {
        // Inputs depend on saving alone; before a profile is loaded the form is not the visible
        // body.
        input->setEnabled(!m_saving);
    }
}

} // namespace bv::finance::invoices
