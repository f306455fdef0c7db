/*
 * Shows one of two faces for the loaded account profile: name and address when it is ready for
 * invoices, a hint to complete it when it is not. The widgets are built once in the constructor;
 * from then on refresh sets their texts and visibility from the shared AccountPageState whenever
 * that reports a change. Editing does not write to the card: it opens the billing profile, then
 * asks the state to load the profile again.
 */
#include "screens/invoices/billing_details_card.h"

#include "finance/invoices/invoice_service.h"
#include "screens/invoices/invoice_pages.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/account_page_state.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/account_controls.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_services.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::finance::invoices {

// The shell and the state are kept as references, so both have to outlive the card.
BillingDetailsCard::BillingDetailsCard(shell::ShellHost& shell,
                                       shell::account::AccountPageState& state,
                                       QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_state(state)
{
    setObjectName(QStringLiteral("billingDetailsCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both notes are created up front, and refresh shows one of them at a time.
    m_ready = new kit::AccountStatusNote(QStringLiteral("Ready to issue invoices"), true, content);
    m_ready->setObjectName(QStringLiteral("billingReady"));
    m_setupNeeded = new kit::AccountStatusNote(QStringLiteral("Setup needed"), false, content);
    m_setupNeeded->setObjectName(QStringLiteral("billingSetupNeeded"));
    column->addWidget(m_ready);
    column->addWidget(m_setupNeeded);
    column->addSpacing(12);
    // Name and address start without text, because a profile may not be loaded yet.
    m_name = styledText(QString(), theme::TextRole::titleMedium, content);
    m_name->setObjectName(QStringLiteral("billingName"));
    m_hint = styledText(
        QStringLiteral("Complete your billing profile before issuing invoices."), theme::TextRole::bodyMedium, content);
    m_hint->setObjectName(QStringLiteral("billingHint"));
    column->addWidget(m_name);
    column->addWidget(m_hint);
    m_address = styledText(QString(), theme::TextRole::bodySmall, content, true);
    m_address->setObjectName(QStringLiteral("billingAddress"));
    m_address->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_address);
    column->addSpacing(16);
    m_edit = shell::account::outlineButton(
        QStringLiteral("Edit billing details"), QStringLiteral("editBillingDetails"), content);
    shell::account::setButtonIcon(m_edit, QStringLiteral("edit"));
    // The left alignment keeps the button at its own width; without it the column would stretch it
    // across the card.
    column->addWidget(m_edit, 0, Qt::AlignLeft);
    connect(m_edit, &QPushButton::clicked, this, &BillingDetailsCard::edit);

    auto* card = new kit::AccountSectionCard(QStringLiteral("Billing details"),
                                             QStringLiteral("Your issuer details for tournament invoices."),
                                             QStringLiteral("receipt"),
                                             content,
                                             this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    connect(&m_state, &shell::account::AccountPageState::changed, this, &BillingDetailsCard::refresh);
    // The state may already hold a profile by now, and changed reports later changes only, so the
    // first painting has to be asked for.
    refresh();
}

// Repaints the whole card from the state and keeps nothing of its own, so it can run at any time
// and any number of times.
void BillingDetailsCard::refresh()
{
    const std::optional<store::AccountProfile>& profile = m_state.profile();
    // Without a profile the whole card is hidden, and the return below keeps the empty optional
    // from being dereferenced.
    setVisible(profile.has_value());
    if (!profile) {
        return;
    }
    // This one answer drives five widgets: the ready note, name and address appear together, and
    // the setup note and hint take the opposite value.
    const bool ready = isBillingProfileReady(*profile);
    const core::BillingDetails billing = billingDetailsOf(*profile);
    m_ready->setVisible(ready);
    m_setupNeeded->setVisible(!ready);
    m_name->setText(billing.name);
    m_name->setVisible(ready);
    m_hint->setVisible(!ready);
    // Joined without checking for empty parts, for example "1 Main Street · DE". An incomplete
    // pair would leave a bare separator, but the label is hidden unless the profile is ready.
    m_address->setText(billing.address + QString::fromUtf8(" · ") + billing.country);
    m_address->setVisible(ready);
    // Editing is held back while the account page has work of its own running.
    m_edit->setEnabled(!m_state.busy());
}

// Returns at once; the rest runs when the billing profile closes.
void BillingDetailsCard::edit()
{
    // The card can be destroyed while the billing profile is still open. The QPointer then turns
    // null, and the continuation checks it before touching any member.
    QPointer<BillingDetailsCard> self(this);
    openBillingProfile(m_shell).then(this, [self](bool) {
        // The account page shows the new readiness once the profile is read again.
        if (self && self->m_state.isSignedIn()) {
            // The result of the closed page is ignored, so the profile is read again after a
            // cancel too. The sign-in check comes first because the session may have ended in the
            // meantime.
            self->m_state.loadProfile(false);
        }
    });
}

} // namespace bv::finance::invoices
