#include "platform/dialog_printing.h"

#include "core/errors.h"
#include "platform/widget_file_dialogs.h"
#include "store/task.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPromise>
#include <QScreen>
#include <QToolBar>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace bv::platform {
namespace {

// The printer takes each page in the orientation the document was laid out in (a wide standings
// table turns a portrait sheet to landscape).
void orientFor(QPrinter& printer, QSizeF pageSize)
{
    printer.setPageOrientation(pageSize.width() > pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The factor that fits a page onto the printer's sheet: 1 for a page laid out for it, below 1 for
// a larger one (an A4 invoice on Letter), whose foot would otherwise fall off the sheet.
qreal fitOnSheet(const QPrinter& printer, QSizeF pageSize)
{
    const QSizeF sheet = printer.pageLayout().fullRect(QPageLayout::Point).size();
    // Qt counts the sheet in whole points: A4 laid out at 595.28 × 841.89 fits a 595 × 842 sheet.
    constexpr qreal tolerance = 1;
    if (pageSize.width() <= sheet.width() + tolerance && pageSize.height() <= sheet.height() + tolerance) {
        return 1;
    }
    return std::min(sheet.width() / pageSize.width(), sheet.height() / pageSize.height());
}

void printDocument(QPrinter& printer, const PrintableDocument& document)
{
    if (document.pageCount() == 0) {
        throw core::StateError(QStringLiteral("There is nothing to print."));
    }
    // The document draws its own margins from the paper's corner.
    printer.setFullPage(true);
    orientFor(printer, document.pageSize(0));
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw core::StateError(QStringLiteral("The printer did not accept the job. Check the printer and try again."));
    }
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            orientFor(printer, document.pageSize(page));
            printer.newPage();
        }
        const qreal scale = fitOnSheet(printer, document.pageSize(page));
        painter.save();
        painter.scale(scale, scale);
        document.paintPage(painter, page);
        painter.restore();
    }
    painter.end();
}

// What one preview keeps between its paints: the layouts made so far, each a document or the
// failure to show (the print run after the preview paints the document the user looked at, and a
// paper shown again gives its sentence, without laying it out again) and how the last paint ended.
class PreviewState
{
public:
    using Layout = std::function<std::shared_ptr<const PrintableDocument>(const QPageLayout&)>;

    explicit PreviewState(Layout layout)
        : m_layout(std::move(layout))
    {
    }

    // The layout made beforehand (the one the preview opens with): its document, or the failure
    // the preview then shows without laying the document out again.
    void keep(const QPageLayout& format, QFuture<std::shared_ptr<const PrintableDocument>> laidOut)
    {
        try {
            if (const std::shared_ptr<const PrintableDocument> document = laidOut.result()) {
                remember(format, document);
            }
        } catch (const core::Error&) {
            remember(format, nullptr, std::current_exception());
        }
    }

    // Paints the document laid out for the printer's paper; gives the sentence to show when the
    // document cannot be made for it or the printer refused it, and nothing is painted then.
    QString paint(QPrinter& printer)
    {
        m_failure = nullptr;
        try {
            const QPageLayout shown = printer.pageLayout();
            const std::shared_ptr<const PrintableDocument> document = documentFor(shown);
            printDocument(printer, *document);
            // The printer now holds the document's orientation; that layout shows the same document.
            remember(printer.pageLayout(), document);
            return {};
        } catch (const core::Error& error) {
            m_failure = std::current_exception();
            return error.message();
        }
    }

    // How the last paint failed; none when it succeeded.
    std::exception_ptr failure() const { return m_failure; }

    // Lays the document out without keeping it: safe on a worker thread.
    std::shared_ptr<const PrintableDocument> layOut(const QPageLayout& format) const { return m_layout(format); }

private:
    // One layout made for a paper: its document, or how it failed.
    struct LaidOut
    {
        QPageLayout format;
        std::shared_ptr<const PrintableDocument> document;
        std::exception_ptr failure;
    };

    // The document laid out for the paper; throws the layout's error, once made for it, again.
    std::shared_ptr<const PrintableDocument> documentFor(const QPageLayout& format)
    {
        for (const LaidOut& entry : std::as_const(m_documents)) {
            if (entry.format == format) {
                if (entry.failure) {
                    std::rethrow_exception(entry.failure);
                }
                return entry.document;
            }
        }
        std::shared_ptr<const PrintableDocument> document;
        try {
            document = m_layout(format);
        } catch (const core::Error&) {
            remember(format, nullptr, std::current_exception());
            throw;
        }
        remember(format, document);
        return document;
    }

    void remember(const QPageLayout& format,
                  const std::shared_ptr<const PrintableDocument>& document,
                  std::exception_ptr failure = nullptr)
    {
        for (const LaidOut& entry : std::as_const(m_documents)) {
            if (entry.format == format) {
                return;
            }
        }
        // A few papers are enough for going back and forth in one preview.
        constexpr qsizetype kept = 4;
        if (m_documents.size() == kept) {
            m_documents.removeFirst();
        }
        m_documents.append({format, document, std::move(failure)});
    }

    Layout m_layout;
    QList<LaidOut> m_documents;
    std::exception_ptr m_failure;
};

// Wide enough for the whole toolbar (the print button sits at its end) and high enough to read a
// page, within the window the preview opens over (or the screen when there is none).
void sizePreview(QDialog& dialog, QWidget* over)
{
    QSize room;
    if (over) {
        room = over->window()->size();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        room = screen->availableGeometry().size();
    }
    int width = 860;
    if (const QToolBar* bar = dialog.findChild<QToolBar*>()) {
        const QMargins around = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        width = std::max(width, bar->sizeHint().width() + around.left() + around.right());
    }
    const QSize wanted(width, room.height() * 9 / 10);
    dialog.resize(room.isValid() ? wanted.boundedTo(room) : wanted);
}

QFuture<bool> openPreview(const std::shared_ptr<PreviewState>& state,
                          const QString& jobName,
                          const QPageLayout& initial,
                          const QPointer<QWidget>& parent)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(initial);

    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    QWidget* over = dialogParent(parent);
    auto* dialog = new QPrintPreviewDialog(printer.get(), over);
    dialog->setObjectName(QStringLiteral("printPreviewDialog"));
    dialog->setWindowTitle(QStringLiteral("Print preview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* message = new QLabel(dialog);
    message->setObjectName(QStringLiteral("printPreviewMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setContentsMargins(16, 12, 16, 12);
    message->hide();
    if (QLayout* layout = dialog->layout()) {
        layout->addWidget(message);
    }
    sizePreview(*dialog, over);

    QPointer<QPrintPreviewWidget> pages = dialog->findChild<QPrintPreviewWidget*>();
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, message, [state, message, pages](QPrinter* target) {
        const QString failure = state->paint(*target);
        message->setText(failure);
        message->setVisible(!failure.isEmpty());
        // The preview would go on showing the pages of the last paper that worked.
        if (pages) {
            pages->setVisible(failure.isEmpty());
        }
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, state](int result) {
        // The print button paints the job right before the dialog is accepted: a job that could
        // not be laid out for its paper printed nothing and says why.
        if (result == QDialog::Accepted && state->failure()) {
            done->setException(state->failure());
        } else {
            done->addResult(result == QDialog::Accepted);
        }
        done->finish();
    });
    // A dialog destroyed without an answer (the window closed) counts as cancelled. The printer
    // lives until then: the preview draws the pages it recorded.
    QObject::connect(dialog, &QObject::destroyed, [done, printer] {
        if (!done->future().isFinished()) {
            done->addResult(false);
            done->finish();
        }
    });
    dialog->open();
    return done->future();
}

} // namespace

DialogPrinting::DialogPrinting(QWidget* parent)
    : m_parent(parent)
{
}

QFuture<bool> DialogPrinting::print(PrintRequest request)
{
    // The document the preview opens with is laid out on a worker thread, so the window does not
    // stand still while a long report is made; a layout that fails gives the sentence the preview
    // shows.
    auto state = std::make_shared<PreviewState>(std::move(request.layout));
    const QPageLayout initial = request.initialFormat;
    QFuture<std::shared_ptr<const PrintableDocument>> first =
        QtConcurrent::run([state, initial] { return state->layOut(initial); });
    const QPointer<QWidget> parent = m_parent;
    // The worker's layout is handed to the UI thread, where the preview opens.
    return store::finishedOnUiThread(std::move(first))
        .then([state, initial, parent, jobName = request.jobName](
                  QFuture<std::shared_ptr<const PrintableDocument>> laidOut) {
            state->keep(initial, std::move(laidOut));
            return openPreview(state, jobName, initial, parent);
        })
        .unwrap();
}

} // namespace bv::platform
