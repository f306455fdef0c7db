#include "shell/account/feedback_page.h"

#include "shell/theme/workspace_theme.h"
#include "store/account_session.h"
#include "store/service_client.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace bv::shell::account {

FeedbackPage::FeedbackPage(FeedbackDraftStore& drafts, store::AccountSession& session, QWidget* parent)
    : QWidget(parent)
    , m_drafts(drafts)
    , m_session(session)
{
    setObjectName(QStringLiteral("feedbackPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Feedback & bugs"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* intro = new QLabel(
        QStringLiteral("Tell us what works, what does not, or what you miss. No account is needed."), this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("feedbackKind"));
    m_kind->addItem(QStringLiteral("Feedback"), QStringLiteral("feedback"));
    m_kind->addItem(QStringLiteral("Bug report"), QStringLiteral("bug"));
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("feedbackSubject"));
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("feedbackMessage"));
    m_steps = new QPlainTextEdit(this);
    m_steps->setObjectName(QStringLiteral("feedbackSteps"));
    m_steps->setMaximumHeight(100);
    m_replyEmail = new QLineEdit(this);
    m_replyEmail->setObjectName(QStringLiteral("feedbackReplyEmail"));
    form->addRow(QStringLiteral("Type"), m_kind);
    form->addRow(QStringLiteral("Subject"), m_subject);
    form->addRow(QStringLiteral("Message"), m_message);
    form->addRow(QStringLiteral("Steps to reproduce"), m_steps);
    form->addRow(QStringLiteral("Reply email (optional)"), m_replyEmail);
    column->addLayout(form, 1);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("feedbackError"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    m_send = new QPushButton(QStringLiteral("Send"), this);
    m_send->setObjectName(QStringLiteral("feedbackSend"));
    column->addWidget(m_send, 0, Qt::AlignRight);

    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(std::chrono::milliseconds(400));
    connect(m_saveTimer, &QTimer::timeout, this, &FeedbackPage::saveDraft);
    auto edited = [this] {
        if (!m_loading) {
            m_saveTimer->start();
        }
    };
    connect(m_kind, &QComboBox::currentIndexChanged, this, edited);
    connect(m_subject, &QLineEdit::textEdited, this, edited);
    connect(m_message, &QPlainTextEdit::textChanged, this, edited);
    connect(m_steps, &QPlainTextEdit::textChanged, this, edited);
    connect(m_replyEmail, &QLineEdit::textEdited, this, edited);
    connect(m_send, &QPushButton::clicked, this, &FeedbackPage::send);
    load();
}

void FeedbackPage::load()
{
    m_loading = true;
    m_loadError.clear();
    refresh();
    QPointer<FeedbackPage> self(this);
    m_drafts.load()
        .then(this,
              [self](QFuture<FeedbackReport> done) {
                  try {
                      const FeedbackReport draft = done.result();
                      self->m_loading = true;
                      self->m_subject->setText(draft.subject);
                      self->m_message->setPlainText(draft.message);
                      self->m_steps->setPlainText(draft.steps);
                      self->m_replyEmail->setText(draft.replyEmail);
                      self->m_kind->setCurrentIndex(draft.kind == u"bug" ? 1 : 0);
                      self->m_report = draft;
                  } catch (...) {
                      // A damaged draft never stops the page: the form starts empty.
                      self->m_loadError = QString::fromUtf16(DraftUnreadableMessage);
                  }
                  self->m_loading = false;
                  self->refresh();
              })
        .onCanceled(this, [] {});
}

void FeedbackPage::refresh()
{
    QPalette errorColours = m_error->palette();
    errorColours.setColor(QPalette::WindowText, theme::themeOf().scheme.error);
    m_error->setPalette(errorColours);
    m_error->setText(m_loadError);
    m_error->setVisible(!m_loadError.isEmpty());
    m_send->setEnabled(!m_loading && !m_sending);
    m_steps->setEnabled(true);
}

FeedbackReport FeedbackPage::reportFromForm() const
{
    FeedbackReport report = m_report;
    report.kind = m_kind->currentData().toString();
    report.subject = m_subject->text();
    report.message = m_message->toPlainText();
    report.steps = m_steps->toPlainText();
    report.replyEmail = m_replyEmail->text().trimmed();
    return report;
}

void FeedbackPage::saveDraft()
{
    m_report = reportFromForm();
    m_drafts.save(m_report);
}

void FeedbackPage::send()
{
    m_saveTimer->stop();
    m_report = reportFromForm();
    if (m_report.message.trimmed().isEmpty() && m_report.subject.trimmed().isEmpty()) {
        m_error->setText(QStringLiteral("Write a subject or a message first."));
        m_error->show();
        return;
    }
    m_drafts.save(m_report);
    m_sending = true;
    refresh();
    const std::string body = m_report.toJson().dump();
    QPointer<FeedbackPage> self(this);
    FeedbackDraftStore* drafts = &m_drafts;
    const QString id = m_report.id;
    m_session
        .send("POST",
              QStringLiteral("feedback"),
              m_session.apiHeaders(),
              QByteArray::fromStdString(body),
              std::chrono::milliseconds(20000))
        .then(this,
              [self, drafts, id](QFuture<store::HttpResponse> done) {
                  QString failure;
                  try {
                      const store::HttpResponse response = done.result();
                      if (response.status < 200 || response.status >= 300) {
                          failure = QStringLiteral("The feedback could not be sent. Please try again.");
                      }
                  } catch (...) {
                      failure = store::userErrorMessage(std::current_exception());
                  }
                  self->m_sending = false;
                  if (!failure.isEmpty()) {
                      self->m_error->setText(failure);
                      self->m_error->show();
                      self->refresh();
                      self->m_error->show();
                      return;
                  }
                  drafts->removeSent(id);
                  emit self->message(QStringLiteral("Thank you. Your report was sent."));
                  emit self->closeRequested(QVariant(true));
              })
        .onCanceled(this, [] {});
}

} // namespace bv::shell::account
