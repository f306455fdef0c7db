#pragma once

// The drawer at the end edge of the dashboard that shows one account: who it is, its activity,
// devices and synchronized workspace, with buttons that copy the email or a plain-text support
// summary. The outcome of the last copy stays below the buttons until an account with another
// email is shown. Escape or the close button closes it. Object names: "account-details",
// "close-details", "copy-email", "copy-support-summary", "details-status", "details-name",
// "details-email", "details-row-<n>".

#include "admin/admin_records.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;

namespace bv::admin {

class AdminLabel;

class AccountDetailsPanel final : public QWidget
{
    Q_OBJECT

public:
    // copyText puts a text on the clipboard and says whether it arrived there.
    explicit AccountDetailsPanel(std::function<bool(const QString&)> copyText, QWidget* parent = nullptr);

    void setAccount(const AdminAccount& account);
    const std::optional<QString>& statusText() const { return m_status; }
    // Copies the text; the status reads successMessage, or the failure sentence.
    void copyWithStatus(const QString& text, const QString& successMessage);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayoutRows();

    std::function<bool(const QString&)> m_copyText;
    AdminAccount m_account;
    std::optional<QString> m_status;

    AdminLabel* m_name;
    AdminLabel* m_email;
    AdminLabel* m_statusLabel;
    QWidget* m_rowsBox;
    struct Row
    {
        QBoxLayout* layout;
        AdminLabel* label;
        AdminLabel* value;
    };
    QList<Row> m_rows;
};

} // namespace bv::admin
