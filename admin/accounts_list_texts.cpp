/*
 * Supplies the filter choices of the accounts list and the texts that change with its state. Each
 * text is worked out from the arguments alone; the only lasting data are three constant lists.
 * Some functions compare against choice values written as literals, so a value renamed in a list
 * must be renamed there too.
 */
#include "admin/accounts_list_texts.h"

#include "admin/account_fields.h"

namespace bv::admin {

const QList<FilterChoice>& quickViewChoices()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The other two lists work the same way.
    static const QList<FilterChoice> choices = {{QStringLiteral("all"), QStringLiteral("All users")},
                                                {QStringLiteral("unverified"), QStringLiteral("Unverified")}};
    return choices;
}

const QList<FilterChoice>& activityChoices()
{
    static const QList<FilterChoice> choices = {{QStringLiteral("all"), QStringLiteral("Any activity")},
                                                {QStringLiteral("7d"), QStringLiteral("Active in 7 days")},
                                                {QStringLiteral("30d"), QStringLiteral("Active in 30 days")},
                                                {QStringLiteral("never"), QStringLiteral("Not recorded")}};
    return choices;
}

const QList<FilterChoice>& sortChoices()
{
    static const QList<FilterChoice> choices = {{QStringLiteral("active"), QStringLiteral("Last active")},
                                                {QStringLiteral("registered"), QStringLiteral("Newest users")},
                                                {QStringLiteral("email"), QStringLiteral("Email")}};
    return choices;
}

QString choiceLabel(const QList<FilterChoice>& choices, const QString& value)
{
    for (const FilterChoice& choice : choices) {
        if (choice.value == value) {
            return choice.label;
        }
    }
    // An unlisted value is shown as it is rather than as an empty label.
    return value;
}

QString quickViewText(const FilterChoice& view, const AdminAccountsPage* page)
{
    // The summary keeps the count of the "all" view under "users"; other views use their own value
    // as the key. Without a page the count shown is 0.
    const QString key = view.value == u"all" ? QStringLiteral("users") : view.value;
    return view.label + QStringLiteral("  ") + QString::number(page ? page->summary.value(key) : 0);
}

QString filtersButtonText(const QString& activityFilter, const QString& sortOrder)
{
    // These two literals must stay equal to the first values of activityChoices and sortChoices,
    // or the button would say "active" at the start. The quick view plays no part.
    return activityFilter == u"all" && sortOrder == u"active" ? QStringLiteral("Filters")
                                                              : QStringLiteral("Filters \u00b7 active");
}

QString accountsRangeText(const AdminAccountsPage& page, qint64 shownOffset)
{
    // Without this case an empty list at offset 0 would read "1–0 of 0 users".
    if (page.total == 0) {
        return QStringLiteral("0 users");
    }
    // The offset counts from 0, so offset 25 with 15 users on the page and a total of 40 gives
    // "26–40 of 40 users".
    return QStringLiteral("%1\u2013%2 of %3 users")
        .arg(shownOffset + 1)
        .arg(shownOffset + page.users.size())
        .arg(page.total);
}

QString emptyAccountsTitle(const AdminAccountsPage& page)
{
    // Asks the summary's "users" count, not the page's total or its rows, so a page left empty by
    // a filter still gets the second text.
    return page.summary.value(QStringLiteral("users")) == 0 ? QStringLiteral("No registered users yet.")
                                                            : QStringLiteral("No users match these filters.");
}

QString selectionCountText(qint64 count)
{
    return QStringLiteral("%1 selected").arg(count);
}

QString accountsUpdatedText(const AdminAccountsPage& page)
{
    // No zone is passed, so the time shows in this device's zone.
    return QStringLiteral("Updated ") + adminDateText(page.generatedAt);
}

QString exportPageButtonText(bool exporting)
{
    return exporting ? QStringLiteral("Preparing CSV\u2026") : QStringLiteral("Export page");
}

} // namespace bv::admin
