/*
 * Plays a whole preview inside one call: takes the next queued answer, runs the request's layout
 * for the initial format and then for the picked papers, and records the outcomes in a job. The
 * returned future is already finished.
 */
#include "platform/fake/fake_printing.h"

#include "core/errors.h"

#include <QPromise>

#include <exception>

namespace bv::platform {

void FakePrinting::queueAccept(std::optional<QPageLayout> format)
{
    m_answers.enqueue({true, format ? QList<QPageLayout>{*format} : QList<QPageLayout>{}});
}

QFuture<bool> FakePrinting::print(PrintRequest request)
{
    const Answer answer = m_answers.isEmpty() ? Answer{} : m_answers.dequeue();
    m_jobs.append(Job{request, {}, std::nullopt, nullptr});
    // Points into m_jobs, so nothing may be appended there while it is in use.
    Job& job = m_jobs.back();
    std::exception_ptr failure;
    QList<QPageLayout> shown{request.initialFormat};
    shown.append(answer.papers);
    for (const QPageLayout& format : shown) {
        Layout layout{format, nullptr, QString()};
        // Cleared for each format, so only the last paper decides: a failed A5 followed by a good
        // Letter still prints.
        failure = nullptr;
        try {
            layout.document = request.layout(format);
        } catch (const core::Error& error) {
            layout.error = error.message();
            failure = std::current_exception();
        }
        job.layouts.append(layout);
    }
    QPromise<bool> promise;
    promise.start();
    if (!answer.accept) {
        promise.addResult(false);
    } else if (failure) {
        // Printed on paper the document could not be laid out for: nothing printed.
        promise.setException(failure);
    } else {
        job.chosenFormat = job.layouts.last().format;
        job.document = job.layouts.last().document;
        promise.addResult(true);
    }
    promise.finish();
    return promise.future();
}

} // namespace bv::platform
