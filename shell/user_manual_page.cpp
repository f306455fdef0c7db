/*
 * Reads an asset on a worker thread and shows the manual as one formatted text inside a page that
 * does the scrolling. The constructor builds the widgets with the progress bar in view and
 * attaches to the future, which ends in showManual or in the error note. m_loading and m_failed
 * record the outcome, and formatting and height fitting wait until the text is there. render
 * rebuilds the document from the kept source on a theme change, and fitHeight follows it and each
 * change of width.
 */
#include "shell/user_manual_page.h"

#include "core/errors.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/user_manual.h"
#include "store/task.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

namespace bv::shell {

QFuture<QByteArray> readAssetFile(const QString& assetsFolder, const QString& key)
{
    // The key names the file under the assets folder ("assets/docs/x.md" is "<folder>/docs/x.md").
    const QString relative = key.startsWith(QStringLiteral("assets/")) ? key.mid(7) : key;
    // The prefix is seven characters long; a key without it is taken as relative to the folder as
    // it stands.
    const QString path = QDir(assetsFolder).filePath(relative);
    // The path is captured by value because the worker can outlast this call.
    return store::finishedOnUiThread(QtConcurrent::run([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // An exception in the worker is stored in the future and thrown again by result(),
            // which is how a failed read can reach the page.
            throw core::LoadError(QStringLiteral("The asset %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
        }
        return file.readAll();
    }));
}

UserManualPage::UserManualPage(QFuture<QByteArray> manual, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("userManualPage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("userManualProgress"));
    // An empty range makes the bar show activity without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);
    m_error = new kit::ErrorNote(
        QStringLiteral("The offline manual could not be loaded. Reopen Help and try again."), body);
    m_error->setObjectName(QStringLiteral("userManualError"));
    m_error->hide();
    column->addWidget(m_error);
    m_text = new QTextEdit(body);
    m_text->setObjectName(QStringLiteral("userManualText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    // fitHeight makes the view as tall as its text, so it has nothing to scroll itself.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
    m_text->hide();
    // Watches the viewport, whose width is the one the text wraps at.
    m_text->viewport()->installEventFilter(this);
    column->addWidget(m_text);

    kit::KitPage::Options options;
    options.title = QStringLiteral("User manual");
    options.body = body;
    options.maxContentWidth = 920;
    options.key = QStringLiteral("user-manual");
    m_page = new kit::KitPage(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &kit::PageFrame::closeRequested, this, &UserManualPage::closeRequested);

    QPointer<UserManualPage> self(this);
    // The continuation takes the future itself rather than its bytes, so it also runs after a
    // failed read. The page as context brings it to the page's thread, and the guarded pointer
    // covers a page that is already gone.
    manual
        .then(this,
              [self](QFuture<QByteArray> done) {
                  if (!self) {
                      return;
                  }
                  try {
                      self->showManual(QString::fromUtf8(done.result()));
                  } catch (...) {
                      self->m_loading = false;
                      // With this set, later resizes and theme changes leave the hidden text
                      // alone.
                      self->m_failed = true;
                      self->m_progress->hide();
                      self->m_error->show();
                  }
              })
        .onCanceled(this, [self] {
            // A cancelled future skips the continuation above, so without this branch the bar
            // would run on for good.
            if (self) {
                self->m_loading = false;
                self->m_failed = true;
                self->m_progress->hide();
                self->m_error->show();
            }
        });
}

QString UserManualPage::shownText() const
{
    return m_text->toPlainText();
}

void UserManualPage::showManual(const QString& manual)
{
    // The source is kept because fonts and colours are fixed into the document when it is built; a
    // new theme needs a new build from it.
    m_manual = manual;
    // Must come before render, which returns at once while loading.
    m_loading = false;
    m_progress->hide();
    m_text->show();
    render();
}

void UserManualPage::render()
{
    if (m_loading || m_failed) {
        return;
    }
    const theme::WorkspaceTheme& look = theme::themeOf();
    QTextDocument* document = m_text->document();
    document->clear();
    document->setDocumentMargin(0);
    QTextCursor cursor(document);
    QTextCharFormat heading;
    heading.setFont(look.font(theme::TextRole::titleLarge));
    heading.setForeground(look.colors.foreground);
    QTextCharFormat body;
    body.setFont(look.font(theme::TextRole::bodyMedium));
    body.setForeground(look.colors.foreground);
    QTextCharFormat code;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font knows nothing of the text scale, so it is applied here: at 1.5 the
    // 12 px become 18.
    mono.setPixelSize(qRound(12 * theme::textScale()));
    code.setFont(mono);
    code.setForeground(look.colors.foreground);
    bool first = true;
    for (const ManualLine& line : manualLines(m_manual)) {
        QTextBlockFormat block;
        block.setTopMargin(first ? 0 : (line.kind == ManualLine::Kind::heading ? 24 : 10));
        // A cleared document still holds one empty block. The first line reuses it; inserting a
        // block there would leave a blank line on top.
        if (first) {
            cursor.setBlockFormat(block);
        } else {
            cursor.insertBlock(block);
        }
        first = false;
        const QTextCharFormat& format = line.kind == ManualLine::Kind::heading ? heading
            : line.kind == ManualLine::Kind::code                              ? code
                                                                               : body;
        cursor.insertText(line.text, format);
    }
    fitHeight();
}

void UserManualPage::fitHeight()
{
    // The page scrolls, not the text: the view is as tall as its text at the current width.
    QTextDocument* document = m_text->document();
    // Set before the height is read, since the height depends on where the lines wrap.
    document->setTextWidth(m_text->viewport()->width());
    // The view's own padding and frame around the text come on top.
    const int chrome = std::max(0, m_text->height() - m_text->viewport()->height());
    // Rounded up so that a fraction of a pixel does not cut the last line: a text of 300.2 gives
    // 301 + 4 plus the chrome.
    m_text->setFixedHeight(qCeil(document->size().height()) + 4 + chrome);
}

void UserManualPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_loading && !m_failed) {
        fitHeight();
    }
}

void UserManualPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // render ends in fitHeight, so larger fonts get their height too.
        render();
    }
}

bool UserManualPage::eventFilter(QObject* watched, QEvent* event)
{
    // The text's width also changes without the page's, as when the page's scroll bar comes or goes
    // or a new theme lays the page out anew: its height follows.
    if (watched == m_text->viewport() && event->type() == QEvent::Resize && !m_loading && !m_failed) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // fitHeight changes the viewport's height and so causes a resize of its own; reacting to
        // width alone keeps that from calling it again.
        if (resize->size().width() != resize->oldSize().width()) {
            fitHeight();
        }
    }
    // The event is passed on, not consumed, so the text view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace bv::shell
