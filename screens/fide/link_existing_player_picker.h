#pragma once

#include "core/directory_player.h"

#include <QDialog>
#include <QFuture>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

namespace bv::players::fide {

// The saved players whose name, in lower case, contains the query in lower case, sorted by name in
// code-unit order.
QList<core::DirectoryPlayer> filterLinkCandidates(const QList<core::DirectoryPlayer>& records, const QString& query);

// The "Link existing player" dialog: a search field and the matching "My players" records (flag and
// name); choosing a row closes the dialog with that record, "Cancel" closes it without one.
class LinkExistingPlayerPicker final : public QDialog
{
    Q_OBJECT

public:
    LinkExistingPlayerPicker(QList<core::DirectoryPlayer> records, QWidget* parent = nullptr);

    // Opens a picker over the records (window-modal, without blocking) and gives the chosen one.
    static QFuture<std::optional<core::DirectoryPlayer>> choose(QWidget* parent, QList<core::DirectoryPlayer> records);

    const std::optional<core::DirectoryPlayer>& chosen() const { return m_chosen; }
    QListView* list() const { return m_list; }

private:
    void refresh();

    QList<core::DirectoryPlayer> m_records;
    QList<core::DirectoryPlayer> m_shown;
    std::optional<core::DirectoryPlayer> m_chosen;
    QLineEdit* m_query;
    QListView* m_list;
    QStandardItemModel* m_model;
    QLabel* m_empty;
};

} // namespace bv::players::fide
