/*
 * Shows one editable text that is both the source for copying and the place for pasting. Copy
 * hands over the text as it stands at the click, and Load decodes it and accepts the dialog only
 * on success. Both report through m_error and m_copied, which refresh() brings to the widgets. An
 * edit clears both, since they speak of the text before it.
 */
#include "shell/appearance_code_dialog.h"

#include "shell/account/form_widgets.h"
#include "shell/appearance_code.h"
#include "shell/kit/fields.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::shell {

AppearanceCodeDialog::AppearanceCodeDialog(const QString& code,
                                           std::function<bool(const QString&)> copyText,
                                           QWidget* parent)
    : QDialog(parent)
    , m_copyText(std::move(copyText))
{
    setObjectName(QStringLiteral("appearanceCodeDialog"));
    setWindowTitle(QStringLiteral("Theme code"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(account::headingText(QStringLiteral("Theme code"), this, true));
    m_code = new QPlainTextEdit(this);
    m_code->setObjectName(QStringLiteral("appearanceCode"));
    m_code->setPlainText(code);
    // Tab moves on to the buttons instead of typing a tab into the code.
    m_code->setTabChangesFocus(true);
    // Two lines of the code: it has no spaces, so it wraps anywhere.
    m_code->setWordWrapMode(QTextOption::WrapAnywhere);
    // Two lines of text plus 30 pixels: a line spacing of 20 gives a height of 70.
    const int line = QFontMetrics(theme::themeOf().font(theme::TextRole::bodyMedium)).lineSpacing();
    m_code->setFixedHeight(2 * line + 30);
    m_code->setFixedWidth(440);
    m_field = new kit::LabeledField(QStringLiteral("Appearance code"), m_code, this);
    column->addWidget(m_field);
    column->addWidget(account::mutedText(QStringLiteral("Copy this code or paste another theme."), this, true));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* close = account::textButton(QStringLiteral("Close"), QStringLiteral("appearanceCodeClose"), this);
    m_copy = account::outlineButton(QStringLiteral("Copy"), QStringLiteral("appearanceCodeCopy"), this);
    auto* load = account::primaryButton(QStringLiteral("Load theme"), QStringLiteral("appearanceCodeLoad"), this);
    buttons->addWidget(close);
    buttons->addWidget(m_copy);
    buttons->addWidget(load);
    column->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_copy, &QPushButton::clicked, this, &AppearanceCodeDialog::copy);
    connect(load, &QPushButton::clicked, this, &AppearanceCodeDialog::load);
    // Connected after the first setPlainText, because refresh() needs m_field and m_copy, which
    // did not exist then.
    connect(m_code, &QPlainTextEdit::textChanged, this, [this] {
        m_error.clear();
        m_copied = false;
        refresh();
    });
    refresh();
}

QString AppearanceCodeDialog::text() const
{
    return m_code->toPlainText();
}

QString AppearanceCodeDialog::errorText() const
{
    return m_error;
}

void AppearanceCodeDialog::copy()
{
    // A dialog given no copy function takes the same path as a failed copy.
    const bool copiedNow = m_copyText && m_copyText(text());
    if (copiedNow) {
        m_copied = true;
    } else {
        // The code stays selectable in the field.
        m_error = QStringLiteral("Select and copy the code manually.");
        m_code->selectAll();
    }
    refresh();
}

void AppearanceCodeDialog::load()
{
    // A text that does not decode leaves the dialog open with the text untouched, so it can be
    // corrected.
    const std::optional<theme::WorkspaceAppearance> appearance = decodeAppearanceCode(text());
    if (!appearance) {
        m_error = QStringLiteral("Enter a valid Brevanto theme code.");
        refresh();
        return;
    }
    // Set before accept(), which emits accepted: its handlers read loaded().
    m_loaded = appearance;
    accept();
}

void AppearanceCodeDialog::refresh()
{
    m_field->setError(m_error);
    m_copy->setText(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
}

} // namespace bv::shell
