/*
 * Shows a draft for confirmation and reports the answer as a future. The constructor takes its
 * draft texts from invoiceReview() and stacks them in a scrolling column, with the two buttons
 * fixed below it. ask() is the way in for callers: it creates the dialog, ties its finished signal
 * to a promise and returns at once, so the answer arrives later through the event loop.
 */
#include "screens/invoices/invoice_review_dialog.h"

#include "screens/invoices/invoice_editor_state.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/theme/workspace_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace bv::finance::invoices {
namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Joins the texts into one label with a line each, so a block such as the seller's address is
// spaced as a unit.
QLabel* lines(const QStringList& texts, QWidget* parent)
{
    return styledText(texts.join(QLatin1Char('\n')), theme::TextRole::bodyMedium, parent);
}

} // namespace

InvoiceReviewDialog::InvoiceReviewDialog(const InvoiceDraft& draft, QWidget* parent)
    : QDialog(parent)
{
    // The review holds finished texts, and the draft is not kept: later changes to it do not reach
    // an open dialog.
    const InvoiceReview review = invoiceReview(draft);
    setObjectName(QStringLiteral("invoiceReviewDialog"));
    setWindowTitle(review.title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 20);
    outer->setSpacing(16);
    outer->addWidget(shell::account::headingText(review.title, this));

    // Created without a parent because the scroll area takes ownership in setWidget() below.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    // The test note and the closing note are optional; skipping them when empty avoids blank gaps
    // in the column.
    if (!review.testNote.isEmpty()) {
        QLabel* note = styledText(review.testNote, theme::TextRole::bodyMedium, content);
        note->setObjectName(QStringLiteral("reviewTestNote"));
        column->addWidget(note);
        column->addSpacing(8);
    }
    column->addWidget(styledText(QStringLiteral("Seller"), theme::TextRole::titleSmall, content));
    column->addWidget(lines(review.seller, content));
    column->addSpacing(8);
    column->addWidget(styledText(QStringLiteral("Buyer"), theme::TextRole::titleSmall, content));
    column->addWidget(lines(review.buyer, content));
    column->addSpacing(8);
    for (const auto& [description, detail] : review.lines) {
        column->addWidget(styledText(description, theme::TextRole::bodyLarge, content));
        column->addWidget(styledText(detail, theme::TextRole::bodySmall, content, true));
    }
    column->addWidget(divider(content));
    QLabel* total = styledText(review.total, theme::TextRole::titleLarge, content);
    total->setObjectName(QStringLiteral("reviewTotal"));
    column->addWidget(total);
    column->addWidget(styledText(review.breakdown, theme::TextRole::bodySmall, content, true));
    column->addSpacing(8);
    column->addWidget(styledText(review.dates, theme::TextRole::bodyMedium, content));
    column->addWidget(styledText(review.settings, theme::TextRole::bodyMedium, content));
    if (!review.note.isEmpty()) {
        column->addWidget(styledText(review.note, theme::TextRole::bodyMedium, content));
    }
    column->addSpacing(8);
    column->addWidget(
        styledText(QStringLiteral("The document receives a permanent number. Changes require cancellation."),
                   theme::TextRole::bodySmall,
                   content,
                   true));
    column->addWidget(styledText(
        QStringLiteral("Issuing an invoice does not record a payment."), theme::TextRole::bodySmall, content, true));
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reviewContent"));
    scroll->setWidget(content);
    // The content follows the width of the viewport. The horizontal bar is off, so anything wider
    // could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(520);
    // Read after the column is filled, so the hint covers all rows. A content height of 200 gives
    // a minimum of 200 and no scrolling; one of 900 gives 360 and the rest scrolls.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), 360));
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton* back = shell::account::textButton(QStringLiteral("Back"), QStringLiteral("reviewBack"), this);
    QPushButton* issue = shell::account::primaryButton(review.action, QStringLiteral("reviewIssue"), this);
    actions->addWidget(back);
    actions->addWidget(issue);
    outer->addLayout(actions);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(issue, &QPushButton::clicked, this, &QDialog::accept);
    // The safe answer has the keyboard first: Return never issues by accident.
    back->setDefault(true);
    back->setFocus();
}

QFuture<bool> InvoiceReviewDialog::ask(QWidget* parent, const InvoiceDraft& draft)
{
    // QPromise cannot be copied; shared ownership keeps it alive in the handler after ask() has
    // returned.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto* dialog = new InvoiceReviewDialog(draft, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Accepting, rejecting, Escape and closing the window all end in finished, so one handler
    // covers every answer. If the dialog is destroyed without it, for example along with its
    // parent, the last reference to the promise goes too and the future ends cancelled, without a
    // result.
    connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        // The result has to be added before finish(), since a finished promise takes no more
        // results.
        promise->addResult(result == QDialog::Accepted);
        promise->finish();
    });
    // open() returns immediately, unlike exec(), so the connection must be in place before it.
    dialog->open();
    return promise->future();
}

} // namespace bv::finance::invoices
