#pragma once

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

template <typename T>
class QPromise;

namespace bv::shell {

// The shell's nested page stack: the first page holds the sections, every page above it is named
// by its route path. A pushed page completes its future with the value it is closed with (an
// invalid QVariant when it is closed without one).
class PageStack final : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PageStack(QWidget* firstPage, QWidget* parent = nullptr);
    ~PageStack() override;

    // Puts the page on top under its route name; the stack owns it.
    QFuture<QVariant> push(const QString& routeName, QWidget* page);
    // Closes the given page (and every page above it) with the result for that page.
    void close(QWidget* page, const QVariant& result = {});
    // Closes the top page, when there is one above the first.
    bool closeTop(const QVariant& result = {});
    // Closes every page above the first one.
    void closeToFirst();

    int depth() const { return static_cast<int>(m_pages.size()) + 1; }
    // The top page's name while two or more pages are on the stack, else none.
    std::optional<QString> topRouteName() const;
    QWidget* topPage() const;
    QList<QString> routeNames() const;

signals:
    // A page was pushed or removed; the new top route name.
    void routeChanged();

private:
    struct Entry
    {
        QString name;
        QPointer<QWidget> page;
        std::shared_ptr<QPromise<QVariant>> promise;
    };
    void removeFrom(int index, const QVariant& result);

    QList<Entry> m_pages;
};

} // namespace bv::shell
