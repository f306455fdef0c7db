#pragma once

#include "shell/theme/workspace_appearance.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace bv::kit {
class LabeledField;
}

namespace bv::shell {

// The "Theme code" dialog: shows the code of the pending look to copy, or takes a pasted code.
// It is accepted with the decoded appearance ("Load theme"), rejected otherwise ("Close").
class AppearanceCodeDialog final : public QDialog
{
    Q_OBJECT

public:
    // copyText puts a text on the clipboard and tells whether that worked (the platform seam).
    AppearanceCodeDialog(const QString& code, std::function<bool(const QString&)> copyText, QWidget* parent = nullptr);

    // The appearance loaded, once the dialog was accepted.
    const std::optional<theme::WorkspaceAppearance>& loaded() const { return m_loaded; }
    QString text() const;
    QString errorText() const;
    bool copied() const { return m_copied; }

private:
    void copy();
    void load();
    void refresh();

    std::function<bool(const QString&)> m_copyText;
    QPlainTextEdit* m_code = nullptr;
    kit::LabeledField* m_field = nullptr;
    QPushButton* m_copy = nullptr;
    QString m_error;
    bool m_copied = false;
    std::optional<theme::WorkspaceAppearance> m_loaded;
};

} // namespace bv::shell
