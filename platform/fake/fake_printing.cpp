#include "platform/fake/fake_printing.h"

#include <QPromise>

namespace bv::platform {

QFuture<bool> FakePrinting::print(PrintRequest request)
{
    const Answer answer = m_answers.isEmpty() ? Answer{} : m_answers.dequeue();
    m_jobs.append(Job{request, std::nullopt, nullptr});
    QPromise<bool> promise;
    promise.start();
    if (answer.accept) {
        const QPageLayout format = answer.format.value_or(request.initialFormat);
        try {
            m_jobs.back().document = request.layout(format);
            m_jobs.back().chosenFormat = format;
            promise.addResult(true);
        } catch (const QException& error) {
            promise.setException(error);
        }
    } else {
        promise.addResult(false);
    }
    promise.finish();
    return promise.future();
}

} // namespace bv::platform
