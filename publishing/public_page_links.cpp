/*
 * Builds the public link of a tournament and holds the process-wide map from tournament id to
 * link. The map is replaced as a whole under the write lock and read one entry at a time under the
 * read lock.
 */
#include "publishing/public_page_links.h"

#include <QReadWriteLock>
#include <QUrl>

namespace bv::publishing {

namespace {

QReadWriteLock& linksLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Hold linksLock() for as long as the returned reference, or an iterator from it, is in use.
QHash<QString, QString>& links()
{
    static QHash<QString, QString> map;
    return map;
}

} // namespace

QString publicPageLink(const QString& baseUrl, const QString& tournamentId)
{
    QString base = baseUrl;
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base + QStringLiteral("/t/?id=") + QString::fromLatin1(QUrl::toPercentEncoding(tournamentId));
}

void setPublicPageLinks(QHash<QString, QString> map)
{
    QWriteLocker locker(&linksLock());
    links() = std::move(map);
}

std::optional<QString> publicPageLinkFor(const QString& tournamentId)
{
    QReadLocker locker(&linksLock());
    const auto it = links().constFind(tournamentId);
    // The link is copied into the result while the read lock is still held, because a replacement
    // of the map would invalidate the iterator.
    return it == links().constEnd() ? std::nullopt : std::optional<QString>(*it);
}

} // namespace bv::publishing
