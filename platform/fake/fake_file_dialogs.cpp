/*
 * Answers dialogs at once from the queues, without an event loop. Both save variants draw on one
 * answer queue and one request list, so their order of calls matters across them.
 */
#include "platform/fake/fake_file_dialogs.h"

namespace bv::platform {

QFuture<std::optional<QString>> FakeFileDialogs::chooseSaveFile(const QString& title, const QString& proposedName)
{
    // Recorded before the answer is taken, so cancelled dialogs are listed too.
    m_saveRequests.append(Request{title, proposedName, {}, false});
    return QtFuture::makeReadyFuture(m_saveAnswers.isEmpty() ? std::nullopt : m_saveAnswers.dequeue());
}

QFuture<std::optional<QString>>
FakeFileDialogs::chooseSaveFileOfType(const QString& title, const QString& proposedName, const QString& nameFilter)
{
    m_saveRequests.append(Request{title, proposedName, {nameFilter}, false});
    return QtFuture::makeReadyFuture(m_saveAnswers.isEmpty() ? std::nullopt : m_saveAnswers.dequeue());
}

QFuture<QStringList>
FakeFileDialogs::chooseOpenFiles(const QString& title, const QStringList& nameFilters, bool multiple)
{
    m_openRequests.append(Request{title, {}, nameFilters, multiple});
    // An empty queue and a queued empty list look alike to the caller: both mean cancelled.
    return QtFuture::makeReadyFuture(m_openAnswers.isEmpty() ? QStringList() : m_openAnswers.dequeue());
}

} // namespace bv::platform
