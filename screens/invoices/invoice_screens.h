#pragma once

// Installs the invoice pages into the shell's screens: "/invoices" (the invoices list of the selected
// tournament) and "/profile/billing" (the billing profile), the pages the global search's commands
// open, and the account page's "Billing details" card. The other invoice pages are opened from these
// through invoice_pages.h.

#include "screens/invoices/invoice_pages.h"

namespace bv::shell {
class ShellScreens;
}

namespace bv::finance::invoices {

void installInvoiceScreens(shell::ShellScreens& screens, InvoiceScreenOptions options);

} // namespace bv::finance::invoices
