/*
 * Builds the page that asks for confirmation before a tournament or group is deleted, and runs the
 * deletion. The texts are worked out first from the tournament and the number of series that hold
 * it. The page then keeps its button disabled until the box is ticked, starts the callback and
 * waits for its future without blocking. A failure is shown on the page, which stays open for
 * another try; success emits deleted(), upon which the shell closes the page, goes to the
 * tournaments list and shows a message.
 */
#include "screens/tournaments/tournament_deletion.h"

#include "core/tournament.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_layout.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// A filled button in the theme's error colour.
class DangerButton final : public QPushButton
{
public:
    explicit DangerButton(QWidget* parent = nullptr)
        : QPushButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // A face 36 pixels high plus the 3 pixels that paintEvent() leaves free above and below
        // it.
        setMinimumHeight(36 + 6);
    }

    // The width must agree with paintEvent(): 24 for the icon and its gap, 6 for the free edge and
    // 32 for padding. A text 120 wide gives 182; the face is then 176 and the content 144, which
    // leaves 16 on each side.
    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
        return {text.width() + 32 + 24 + 6, std::max(42, text.height() + 18)};
    }

protected:
    // Draws the whole button without the base class, so each state that should be visible has to
    // be handled here.
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The free edge makes room for the focus ring. Its 2 pixel pen is centred 1 pixel from the
        // border and covers pixels 0 to 2, so a gap of 1 pixel remains before the face.
        const QRectF face = QRectF(rect()).adjusted(3, 3, -3, -3);
        QColor fill = t.scheme.error;
        QColor ink = t.scheme.onError;
        // The order matters: a disabled button shows no hover or press, and a pressed button is
        // usually under the mouse too, so isDown() is tested first.
        if (!isEnabled()) {
            fill = t.disabled(fill);
            ink = t.disabled(ink);
        } else if (isDown()) {
            fill = fill.darker(115);
        } else if (underMouse()) {
            fill = fill.darker(108);
        }
        QPainterPath path;
        path.addRoundedRect(face, t.r(), t.r());
        p.fillPath(path, fill);
        if (hasFocus()) {
            p.setPen(QPen(t.colors.ring, 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), t.r() + 2, t.r() + 2);
        }
        const QFontMetrics metrics(font());
        const int textWidth = metrics.horizontalAdvance(text());
        // Icon, gap and text are centred as one block. With a text 100 wide the total is 124, so
        // the icon starts 62 left of the centre and the text 24 after that.
        const int total = 16 + 8 + textWidth;
        const qreal left = face.center().x() - total / 2.0;
        kit::paintIcon(p, QRectF(left, face.center().y() - 8, 16, 16), QStringLiteral("delete"), ink);
        p.setPen(ink);
        p.drawText(QRectF(left + 24, face.top(), textWidth + 2, face.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

// A tournament with an event id counts as a group. Recorded money adds a paragraph to the note and
// also changes the sentence that has to be acknowledged. Without money and series the note stays
// empty, and the page leaves its label out.
DeletionTexts tournamentDeletionTexts(const core::Tournament& tournament, int stageCount)
{
    DeletionTexts texts;
    texts.group = !tournament.eventId.isEmpty();
    const bool money = tournament.operations.has_value() && tournament.operations->hasRecordedMoney();
    texts.title = texts.group ? QStringLiteral("Delete group") : QStringLiteral("Delete tournament");
    texts.item = tournament.displayName();
    // The brackets are needed because + binds tighter than ?:; without them the group text would
    // lose the shared ending.
    texts.explanation = (texts.group ? QStringLiteral("This removes only this group. Other groups remain. It removes its")
                                     : QStringLiteral("This removes the tournament, its"))
                        + QStringLiteral(" rounds, results and participation history. Players remain in your player "
                                         "library. The deletion is sent to your account on the next sync.");
    QStringList notes;
    if (money) {
        notes.append(QStringLiteral("Recorded fees, payments, refunds and expenses are also deleted. Tournaments with "
                                    "issued invoices must be kept."));
    }
    if (stageCount > 0) {
        notes.append(QStringLiteral("This stage is also removed from its series. Overall standings will be "
                                    "recalculated and a completed series will reopen."));
    }
    texts.note = notes.join(QStringLiteral("\n\n"));
    const QString what = texts.group ? QStringLiteral("group") : QStringLiteral("tournament");
    texts.acknowledgement = money ? QStringLiteral("I understand that this %1 and its financial records will be deleted.").arg(what)
                                  : QStringLiteral("I understand that this %1 will be deleted.").arg(what);
    return texts;
}

// A series counts once, however often it lists the tournament.
int seriesStageCount(const store::WorkspaceController& controller, const QString& tournamentId)
{
    int count = 0;
    for (const core::Series& series : controller.series()) {
        if (series.tournamentIds.contains(tournamentId)) {
            ++count;
        }
    }
    return count;
}

namespace {

kit::KitPage::Options pageOptions(const DeletionTexts& texts, QWidget* body, QPushButton* confirm)
{
    kit::KitPage::Options options;
    options.title = texts.title;
    options.body = body;
    options.primaryAction = confirm;
    // The page brings its own back button.
    options.maxContentWidth = 920;
    options.key = QStringLiteral("delete-page");
    return options;
}

} // namespace

DeleteConfirmationPage::DeleteConfirmationPage(const DeletionTexts& texts,
                                               std::function<QFuture<void>()> onConfirm,
                                               QWidget* parent)
    : kit::KitPage(
          [&] {
              // This runs while the base page is still being constructed, so nothing here may
              // touch the page's members. The object names are the link to the constructor body,
              // which looks the widgets up by them.
              auto* body = new QWidget;
              auto* column = new QVBoxLayout(body);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(0);
              auto* error = new kit::ErrorNote(QString());
              error->setObjectName(QStringLiteral("delete-error"));
              error->hide();
              column->addWidget(error);
              auto* item = new QLabel(texts.item);
              // The name is free text. Plain format keeps QLabel from reading markup in it as
              // formatting.
              item->setTextFormat(Qt::PlainText);
              item->setObjectName(QStringLiteral("delete-item"));
              item->setWordWrap(true);
              kit::setThemedFont(item, theme::TextRole::titleLarge);
              column->addWidget(item);
              column->addSpacing(16);
              auto* explanation = new QLabel(texts.explanation);
              explanation->setTextFormat(Qt::PlainText);
              explanation->setObjectName(QStringLiteral("delete-explanation"));
              explanation->setWordWrap(true);
              column->addWidget(explanation);
              if (!texts.note.isEmpty()) {
                  column->addSpacing(12);
                  auto* note = new QLabel(texts.note);
                  note->setTextFormat(Qt::PlainText);
                  note->setObjectName(QStringLiteral("delete-note"));
                  note->setWordWrap(true);
                  note->setForegroundRole(QPalette::PlaceholderText);
                  column->addWidget(note);
              }
              column->addSpacing(20);
              // A single & in a check box text marks a shortcut key and is not shown; && shows one
              // &.
              auto* box = new QCheckBox(QString(texts.acknowledgement).replace(u'&', QStringLiteral("&&")));
              box->setObjectName(QStringLiteral("delete-acknowledge"));
              column->addWidget(box);
              column->addStretch(1);
              auto* confirm = new DangerButton;
              confirm->setObjectName(QStringLiteral("delete-confirm"));
              return pageOptions(texts, body, confirm);
          }(),
          parent)
    , m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("delete-confirmation-page"));
    // The body was built for the base page, before these members existed.
    m_error = findChild<kit::ErrorNote*>(QStringLiteral("delete-error"));
    // The names must match those given above, as refresh() uses the widgets without a null check.
    m_box = findChild<QCheckBox*>(QStringLiteral("delete-acknowledge"));
    m_confirm = findChild<QPushButton*>(QStringLiteral("delete-confirm"));
    connect(m_box, &QCheckBox::toggled, this, [this](bool checked) {
        m_acknowledged = checked;
        refresh();
    });
    connect(m_confirm, &QPushButton::clicked, this, &DeleteConfirmationPage::confirm);
    refresh();
}

// Sets the widgets from m_acknowledged, m_deleting and m_errorText alone, so it must be called
// after a change to one of them. While a deletion runs the box is locked as well, which keeps the
// acknowledgement as it was when the deletion began.
void DeleteConfirmationPage::refresh()
{
    m_box->setEnabled(!m_deleting);
    m_confirm->setText(m_deleting ? QString::fromUtf16(u"Deleting…") : QStringLiteral("Delete permanently"));
    m_confirm->setEnabled(m_acknowledged && !m_deleting);
    // The two labels differ in width, so the layout has to ask for sizeHint() again.
    m_confirm->updateGeometry();
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

void DeleteConfirmationPage::confirm()
{
    // Keeps a second deletion from starting while one is running.
    if (!m_acknowledged || m_deleting) {
        return;
    }
    m_deleting = true;
    m_errorText.reset();
    refresh();
    QFuture<void> running;
    // The callback can throw before it returns a future. That failure is shown in the same way as
    // one that arrives through the future.
    try {
        running = m_onConfirm();
    } catch (...) {
        m_deleting = false;
        m_errorText = store::userErrorMessage(std::current_exception());
        refresh();
        return;
    }
    // Nothing happens here once the page is gone.
    running
        .then(this,
              [this](QFuture<void> done) {
                  try {
                      // The future has already finished, so this does not block; it rethrows the
                      // exception stored in the future, if there is one.
                      done.waitForFinished();
                  } catch (...) {
                      // The box stays ticked, so the organizer can try again at once.
                      m_deleting = false;
                      m_errorText = store::userErrorMessage(std::current_exception());
                      refresh();
                      return;
                  }
                  // m_deleting stays true after success, so the button cannot be used again before
                  // the page closes.
                  emit deleted();
              })
        .onCanceled(this, [this] {
            // A cancelled future skips the continuation above. The page becomes usable again and
            // shows no error.
            m_deleting = false;
            refresh();
        });
}

// The texts are fixed when the page is created; a later change to the tournament or its series
// does not alter them.
DeleteConfirmationPage* createTournamentDeletionPage(shell::ShellHost& shell, const core::Tournament& tournament)
{
    store::WorkspaceController& controller = shell.controller();
    const DeletionTexts texts = tournamentDeletionTexts(tournament, seriesStageCount(controller, tournament.id));
    // The callback runs long after this function has returned, so it keeps a copy of the id and
    // not the tournament reference.
    const QString id = tournament.id;
    auto* page = new DeleteConfirmationPage(texts, [&controller, id] {
        return controller.queueTournamentDeletion(id);
    });
    // Stands for the life of the shell: the plain host pointer is used only while the shell's
    // widget exists.
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    QObject::connect(page, &DeleteConfirmationPage::deleted, shell.widget(), [guard, host, page, group = texts.group] {
        if (!guard) {
            return;
        }
        // The page is closed with true as its result, which tells a finished deletion from a page
        // that was left.
        host->closePage(page, QVariant(true));
        host->selectSection(shell::section::Tournaments);
        host->showMessage(group ? QStringLiteral("Group deleted.") : QStringLiteral("Tournament deleted."));
    });
    return page;
}

// Puts the page on the shell's stack under a route that holds the tournament's id, and returns the
// future that pushPage() gives for it.
QFuture<QVariant> showTournamentDeletionPage(shell::ShellHost& shell, const core::Tournament& tournament)
{
    return shell.pushPage(QStringLiteral("/tournaments/%1/delete").arg(tournament.id),
                          createTournamentDeletionPage(shell, tournament));
}

} // namespace bv::screens
