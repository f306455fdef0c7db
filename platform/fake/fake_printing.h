#pragma once

#include "platform/printing.h"

#include <QList>
#include <QQueue>

#include <optional>

namespace bv::platform {

// Test seam: a printer that records every request and answers from a queue filled by the test. An
// accepted dialog runs the layout callback on the calling thread for the chosen format and keeps
// the document; a request without a queued answer is cancelled.
class FakePrinting final : public Printing
{
public:
    struct Job
    {
        PrintRequest request;
        // The format chosen and the document laid out for it; none when cancelled or failed.
        std::optional<QPageLayout> chosenFormat;
        std::shared_ptr<const PrintableDocument> document;
    };

    QFuture<bool> print(PrintRequest request) override;

    // The next dialog is accepted with the format (none: the request's initial format).
    void queueAccept(std::optional<QPageLayout> format = std::nullopt) { m_answers.enqueue({true, std::move(format)}); }
    void queueCancel() { m_answers.enqueue({false, std::nullopt}); }

    const QList<Job>& jobs() const { return m_jobs; }

private:
    struct Answer
    {
        bool accept = false;
        std::optional<QPageLayout> format;
    };
    QQueue<Answer> m_answers;
    QList<Job> m_jobs;
};

} // namespace bv::platform
