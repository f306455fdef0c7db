#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QQueue>

namespace bv::platform {

// Test seam: file dialogs that answer from queues filled by the test beforehand, and remember what
// they were asked. A dialog without a queued answer is cancelled.
class FakeFileDialogs final : public FileDialogs
{
public:
    struct Request
    {
        QString title;
        QString proposedName;
        QStringList nameFilters;
        bool multiple = false;
    };

    QFuture<std::optional<QString>> chooseSaveFile(const QString& title, const QString& proposedName) override;
    // Recorded with the filter as its only name filter.
    QFuture<std::optional<QString>>
    chooseSaveFileOfType(const QString& title, const QString& proposedName, const QString& nameFilter) override;
    QFuture<QStringList> chooseOpenFiles(const QString& title, const QStringList& nameFilters, bool multiple) override;

    // The next save dialog chooses the path; none cancels it.
    void queueSaveAnswer(std::optional<QString> path) { m_saveAnswers.enqueue(std::move(path)); }
    // The next open dialog chooses the paths; an empty list cancels it.
    void queueOpenAnswer(QStringList paths) { m_openAnswers.enqueue(std::move(paths)); }

    const QList<Request>& saveRequests() const { return m_saveRequests; }
    const QList<Request>& openRequests() const { return m_openRequests; }

private:
    QQueue<std::optional<QString>> m_saveAnswers;
    QQueue<QStringList> m_openAnswers;
    QList<Request> m_saveRequests;
    QList<Request> m_openRequests;
};

} // namespace bv::platform
