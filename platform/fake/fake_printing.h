#pragma once

#include "platform/printing.h"

#include <QList>
#include <QQueue>

#include <optional>

namespace bv::platform {

// Test seam: a print preview that records every request and answers from a queue filled by the
// test. Like the real preview, it lays the document out for the initial format when it opens and
// again for every paper the test has the user pick, then prints on the last one or is cancelled;
// the layouts run on the calling thread. A request without a queued answer is cancelled.
class FakePrinting final : public Printing
{
public:
    // One layout the preview made: the format and its document, or the sentence it showed instead.
    struct Layout
    {
        QPageLayout format;
        std::shared_ptr<const PrintableDocument> document;
        QString error;
    };
    struct Job
    {
        PrintRequest request;
        // Every layout in order: the initial format first, then each paper picked.
        QList<Layout> layouts;
        // The format printed on and the document printed; none when cancelled or failed.
        std::optional<QPageLayout> chosenFormat;
        std::shared_ptr<const PrintableDocument> document;
    };

    QFuture<bool> print(PrintRequest request) override;

    // The next preview prints on the format, picked there first (none: the initial format).
    void queueAccept(std::optional<QPageLayout> format = std::nullopt);
    // The next preview has the user pick each paper in turn, then prints on the last one.
    void queueAccept(QList<QPageLayout> papers) { m_answers.enqueue({true, std::move(papers)}); }
    // The next preview has the user pick each paper in turn, then it is cancelled.
    void queueCancel(QList<QPageLayout> papers = {}) { m_answers.enqueue({false, std::move(papers)}); }

    const QList<Job>& jobs() const { return m_jobs; }

private:
    struct Answer
    {
        bool accept = false;
        QList<QPageLayout> papers;
    };
    QQueue<Answer> m_answers;
    QList<Job> m_jobs;
};

} // namespace bv::platform
