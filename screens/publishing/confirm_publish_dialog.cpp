/*
 * Shows a question with a cancel and a publish button and delivers the answer as a future. The
 * constructor wires the buttons to reject and accept, and ask() turns the dialog's finished signal
 * into the future's single result.
 */
#include "screens/publishing/confirm_publish_dialog.h"

#include "screens/publishing/public_page_panel_state.h"
#include "shell/account/form_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace bv::publishing {

ConfirmPublishDialog::ConfirmPublishDialog(int groupSize, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("confirm-publish-dialog"));
    setWindowTitle(confirmPublishTitle());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    QLabel* title = shell::account::headingText(confirmPublishTitle(), this);
    column->addWidget(title);
    QLabel* text = shell::account::bodyText(confirmPublishText(groupSize), this);
    text->setObjectName(QStringLiteral("confirm-publish-text"));
    text->setFixedWidth(460);
    column->addWidget(text);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton* cancel = shell::account::textButton(QStringLiteral("Cancel"), QStringLiteral("cancel-publish"), this);
    QPushButton* publish =
        shell::account::primaryButton(QStringLiteral("Publish"), QStringLiteral("confirm-publish"), this);
    publish->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(publish);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(publish, &QPushButton::clicked, this, &QDialog::accept);
    cancel->setFocus();
}

QFuture<bool> ConfirmPublishDialog::ask(QWidget* parent, int groupSize)
{
    // The promise has to outlive this function, so the finished handler shares ownership of it. If
    // the dialog is destroyed without finishing, the last reference goes with it and QPromise
    // cancels the future, so a then() continuation is not run.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto* dialog = new ConfirmPublishDialog(groupSize, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        // Compares with Accepted so that any other result code counts as a refusal.
        promise->addResult(result == QDialog::Accepted);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace bv::publishing
