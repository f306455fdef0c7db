/*
 * Keeps named pages above a fixed first page and hands each pusher a future for its page's result.
 * m_pages lists only the pushed pages, bottom to top, while the stacked widget also holds the
 * first. close, closeTop and closeToFirst all end in removeFrom, which takes a page with those
 * above it and finishes their promises.
 */
#include "shell/page_stack.h"

#include <QPromise>

namespace bv::shell {

PageStack::PageStack(QWidget* firstPage, QWidget* parent)
    : QStackedWidget(parent)
{
    firstPage->setObjectName(QStringLiteral("workspace"));
    addWidget(firstPage);
}

PageStack::~PageStack()
{
    // Pages still open end with no result, so their callers do not wait for ever.
    for (Entry& entry : m_pages) {
        entry.promise->finish();
    }
}

QFuture<QVariant> PageStack::push(const QString& routeName, QWidget* page)
{
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    page->setProperty("routeName", routeName);
    m_pages.append(Entry{routeName, page, promise});
    addWidget(page);
    setCurrentWidget(page);
    emit routeChanged();
    return promise->future();
}

void PageStack::close(QWidget* page, const QVariant& result)
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].page == page) {
            removeFrom(i, result);
            return;
        }
    }
}

bool PageStack::closeTop(const QVariant& result)
{
    if (m_pages.isEmpty()) {
        return false;
    }
    removeFrom(static_cast<int>(m_pages.size()) - 1, result);
    return true;
}

void PageStack::closeToFirst()
{
    if (!m_pages.isEmpty()) {
        removeFrom(0, {});
    }
}

void PageStack::removeFrom(int index, const QVariant& result)
{
    QList<Entry> removed = m_pages.mid(index);
    // The entries leave the list before any promise finishes, so a continuation run by finish()
    // already sees the shorter stack.
    m_pages.resize(index);
    // The page below the removed ones: with four widgets and two going, index 4 - 2 - 1 = 1.
    setCurrentIndex(count() - static_cast<int>(removed.size()) - 1);
    for (qsizetype i = removed.size() - 1; i >= 0; --i) {
        Entry& entry = removed[i];
        // The pointer is null when the page was deleted elsewhere; its promise still has to
        // finish.
        if (entry.page) {
            removeWidget(entry.page);
            entry.page->deleteLater();
        }
        // The page named asked for its result; those above it close without one.
        if (i == 0 && result.isValid()) {
            entry.promise->addResult(result);
        }
        entry.promise->finish();
    }
    emit routeChanged();
}

std::optional<QString> PageStack::topRouteName() const
{
    if (m_pages.isEmpty()) {
        return std::nullopt;
    }
    return m_pages.last().name;
}

QWidget* PageStack::topPage() const
{
    return m_pages.isEmpty() ? widget(0) : m_pages.last().page.data();
}

QList<QString> PageStack::routeNames() const
{
    QList<QString> names;
    for (const Entry& entry : m_pages) {
        names.append(entry.name);
    }
    return names;
}

} // namespace bv::shell
