/*
 * Builds the widgets of the details drawer once and refills them for each account. setAccount()
 * stores the account and writes its texts into the existing labels; the copy buttons read that
 * stored account when clicked and report through copyWithStatus(). The status is kept apart from
 * its label so that setAccount() can decide whether it still applies. relayoutRows() switches the
 * rows between one line and two as the width or the theme changes.
 */
#include "screens/admin/account_details_panel.h"

#include "admin/account_fields.h"
#include "admin/account_summary.h"
#include "screens/admin/admin_colors.h"
#include "screens/admin/admin_icon_button.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/admin_text_button.h"
#include "screens/admin/dashboard_layout.h"
#include "shell/kit/flow_layout.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>

namespace bv::admin {

using theme::TextRole;

namespace {

// A 1 px line in the subdued outline colour.
class Divider final : public QWidget
{
public:
    Divider() { setFixedHeight(1); }

protected:
    // The colour is looked up at each paint, so nothing has to be refreshed when the theme
    // changes.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), adminBorderColor(theme::themeOf()));
    }
};

// The line has no parent yet; the layout it is added to gives it one, and with it an owner.
QWidget* divider()
{
    return new Divider;
}

} // namespace

// Builds the fixed bar and the scrolling body below it. The labels made in the initialiser list
// have no parent until their layouts take them in. Texts stay empty until setAccount() is called.
AccountDetailsPanel::AccountDetailsPanel(std::function<bool(const QString&)> copyText, QWidget* parent)
    : QWidget(parent)
    , m_copyText(std::move(copyText))
    , m_name(new AdminLabel({}, TextRole::headlineSmall, AdminLabel::Tone::normal, QStringLiteral("details-name")))
    , m_email(new AdminLabel({}, TextRole::bodyMedium, AdminLabel::Tone::muted, QStringLiteral("details-email")))
    , m_statusLabel(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("details-status")))
    , m_rowsBox(new QWidget)
{
    setObjectName(QStringLiteral("account-details"));
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 14, 12, 14);
    bar->addWidget(new AdminLabel(QStringLiteral("Account details"), TextRole::titleLarge), 1);
    auto* close =
        new AdminIconButton(QStringLiteral("close"), QStringLiteral("Close details"), QStringLiteral("close-details"));
    // The panel does not hide itself; it only emits the signal and leaves the closing to whoever
    // listens.
    connect(close, &QAbstractButton::clicked, this, &AccountDetailsPanel::closeRequested);
    bar->addWidget(close);
    column->addLayout(bar);
    column->addWidget(divider());

    auto* scroll = new QScrollArea;
    // The body follows the viewport's width, which matters because the horizontal scroll bar is
    // switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(20, 20, 20, 24);
    content->setSpacing(0);
    content->addWidget(m_name);
    content->addSpacing(2);
    content->addWidget(m_email);
    content->addSpacing(16);
    auto* buttons = new QWidget;
    auto* flow = new kit::FlowLayout(buttons, 8, 8);
    auto* copyEmail = new AdminTextButton(QStringLiteral("Copy email"),
                                          QStringLiteral("copy-email"),
                                          theme::ButtonKind::outline,
                                          QStringLiteral("content_copy"));
    auto* copySummary = new AdminTextButton(QStringLiteral("Copy support summary"),
                                            QStringLiteral("copy-support-summary"),
                                            theme::ButtonKind::outline,
                                            QStringLiteral("content_paste"));
    flow->addWidget(copyEmail);
    flow->addWidget(copySummary);
    // The account is read at the time of the click, so the button copies the account set last and
    // needs no new connection when it changes.
    connect(copyEmail, &QAbstractButton::clicked, this, [this] {
        copyWithStatus(accountTextField(m_account, "email"), QStringLiteral("Email copied"));
    });
    connect(copySummary, &QAbstractButton::clicked, this, [this] {
        copyWithStatus(buildSupportSummary(m_account), QStringLiteral("Support summary copied"));
    });
    content->addWidget(buttons);
    content->addSpacing(8);
    content->addWidget(m_statusLabel);
    content->addSpacing(20);

    content->addWidget(new AdminLabel(QStringLiteral("Account & activity"), TextRole::titleMedium));
    content->addSpacing(8);
    content->addWidget(divider());
    content->addSpacing(8);
    auto* rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    // The eleven rows are made up front and reused, so a change of account only sets texts. The
    // row number in the object names starts at 0.
    for (int i = 0; i < 11; ++i) {
        Row row;
        row.label =
            new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("details-label-%1").arg(i));
        row.value =
            new AdminLabel({}, TextRole::bodyMedium, AdminLabel::Tone::normal, QStringLiteral("details-row-%1").arg(i));
        // Values can be selected by mouse, which is what the failure sentence in copyWithStatus()
        // asks the user to do.
        row.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row.layout = new QBoxLayout(QBoxLayout::LeftToRight);
        row.layout->addWidget(row.label);
        row.layout->addWidget(row.value, 1);
        rows->addLayout(row.layout);
        m_rows.append(row);
    }
    content->addWidget(m_rowsBox);
    content->addSpacing(20);
    content->addWidget(
        new AdminLabel(QStringLiteral("Timestamps use this device\u2019s time zone. Offline use is not visible."),
                       TextRole::bodySmall,
                       AdminLabel::Tone::muted));
    // The stretch takes the spare height, so short content stays at the top.
    content->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* escape = new QAction(this);
    escape->setObjectName(QStringLiteral("actionCloseDetails"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape works only while the focus is on the panel or one of its children, so the key stays
    // free for the rest of the window.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, this, &AccountDetailsPanel::closeRequested);
    addAction(escape);
    relayoutRows();
}

void AccountDetailsPanel::setAccount(const AdminAccount& account)
{
    // This comparison must come before the stored account is replaced. A refresh of the same
    // account keeps a status such as "Email copied", while another email clears it.
    if (account.email() != m_account.email()) {
        m_status.reset();
    }
    m_account = account;
    m_name->setText(accountDisplayName(account));
    m_email->setText(accountTextField(account, "email"));
    m_statusLabel->setText(m_status.value_or(QString()));
    // A hidden label takes no room in the layout, so there is no blank line without a status.
    m_statusLabel->setVisible(m_status.has_value());
    const QList<DetailsRow> rows = accountDetailsRows(account);
    // Stops at the shorter of the two lists, so extra details rows are not shown and no index runs
    // past the end.
    for (int i = 0; i < rows.size() && i < m_rows.size(); ++i) {
        m_rows[i].label->setText(rows[i].label);
        m_rows[i].value->setText(rows[i].value);
    }
}

void AccountDetailsPanel::copyWithStatus(const QString& text, const QString& successMessage)
{
    // Calling an empty std::function would throw, so a missing copy function is tested first and
    // counts as a failed copy.
    const bool copied = m_copyText && m_copyText(text);
    m_status = copied ? successMessage : QStringLiteral("Could not copy. Select the text and copy it manually.");
    m_statusLabel->setText(*m_status);
    m_statusLabel->setVisible(true);
}

// Fills the background itself, since automatic filling is off, and draws the border on the start
// edge: x 0 from left to right, x width - 1 from right to left.
void AccountDetailsPanel::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter painter(this);
    painter.fillRect(rect(), t.colors.background);
    painter.setPen(QPen(adminBorderColor(t), 1));
    if (layoutDirection() == Qt::RightToLeft) {
        painter.drawLine(width() - 1, 0, width() - 1, height());
    } else {
        painter.drawLine(0, 0, 0, height());
    }
}

void AccountDetailsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayoutRows();
}

// The text scale is an input to the row layout, so the rows are arranged again here even though
// the panel's size has not changed.
void AccountDetailsPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (theme::isThemeChange(event)) {
        relayoutRows();
        update();
    }
}

// Applies one decision to all rows, so labels and values stay aligned in columns. A panel 400 px
// wide passes 400 - 40 = 360 to the check, together with the text scale.
void AccountDetailsPanel::relayoutRows()
{
    // The rows stand inside the content's 20 px margins.
    const bool sideBySide = detailsRowSideBySide(width() - 40, theme::textScale());
    for (const Row& row : m_rows) {
        row.layout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        row.layout->setSpacing(sideBySide ? 16 : 3);
        if (sideBySide) {
            // A common label width makes the values start at the same x. It sets both the minimum
            // and the maximum, so the stacked form has to undo both, or the label would stay 155
            // px wide above its value.
            row.label->setFixedWidth(155);
        } else {
            row.label->setMinimumWidth(0);
            row.label->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

} // namespace bv::admin
