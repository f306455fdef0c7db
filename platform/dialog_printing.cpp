#include "platform/dialog_printing.h"

#include "core/errors.h"
#include "platform/widget_file_dialogs.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>

#include <memory>

namespace bv::platform {
namespace {

// The printer takes each page in the orientation the document was laid out in (a wide standings
// table turns a portrait sheet to landscape).
void orientFor(QPrinter& printer, QSizeF pageSize)
{
    printer.setPageOrientation(pageSize.width() > pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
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
        document.paintPage(painter, page);
    }
    painter.end();
}

} // namespace

DialogPrinting::DialogPrinting(QWidget* parent)
    : m_parent(parent)
{
}

QFuture<bool> DialogPrinting::print(PrintRequest request)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(request.jobName);
    printer->setPageLayout(request.initialFormat);

    auto chosen = std::make_shared<QPromise<bool>>();
    chosen->start();
    auto* dialog = new QPrintDialog(printer.get(), dialogParent(m_parent));
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setWindowTitle(QStringLiteral("Print"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen](int result) {
        chosen->addResult(result == QDialog::Accepted);
        chosen->finish();
    });
    // A dialog destroyed without an answer (the window closed) counts as cancelled.
    QObject::connect(dialog, &QObject::destroyed, [chosen] {
        if (!chosen->future().isFinished()) {
            chosen->addResult(false);
            chosen->finish();
        }
    });
    dialog->open();
    return chosen->future().then(QtFuture::Launch::Async, [printer, layout = std::move(request.layout)](bool accepted) {
        if (!accepted) {
            return false;
        }
        const std::shared_ptr<const PrintableDocument> document = layout(printer->pageLayout());
        printDocument(*printer, *document);
        return true;
    });
}

} // namespace bv::platform
