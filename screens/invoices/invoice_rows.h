#pragma once

// The rows of the invoice pages as model and view: the drafts and the issued invoices of the
// invoices list, the entrants of "Choose player", a delegate painting each row as a title, a muted
// subtitle of one or two lines and a trailing amount or arrow, and a list view that is as tall as its
// rows (it lives inside a scrolling page).

#include "core/tournament.h"
#include "finance/invoice_records.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace bv::finance::invoices {

enum InvoiceRowRole
{
    TitleRole = Qt::UserRole + 1,
    SubtitleRole,
    TrailingRole, // the amount at the end of the row; empty for none
    ArrowRole,    // true: an arrow at the end of the row
    IdRole,
};

// The drafts of a tournament in the service's order: "Draft · <buyer>", "<gross> <currency>", an
// arrow.
class DraftListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setDrafts(const QList<InvoiceDraft>& drafts);
    const QList<InvoiceDraft>& drafts() const { return m_drafts; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<InvoiceDraft> m_drafts;
};

// The issued invoices, newest first: the number, "<buyer> · <issue date>" over
// "<status> · <currency or Test only>", the amount (negated on a cancellation invoice).
class IssuedListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setInvoices(const QList<IssuedInvoice>& invoices);
    const QList<IssuedInvoice>& invoices() const { return m_invoices; }
    // Whether the list holds a cancellation of the invoice at the row.
    bool isCancelled(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<IssuedInvoice> m_invoices;
    QList<bool> m_cancelled;
};

// The entrants of a tournament that match a query, in the tournament's order: the name over the club.
class PlayerChoiceModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit PlayerChoiceModel(QList<core::TournamentPlayer> players, QObject* parent = nullptr);

    void setQuery(const QString& query);
    const core::TournamentPlayer& player(int row) const { return m_players[m_shown[row]]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<core::TournamentPlayer> m_players;
    QList<qsizetype> m_shown;
};

class InvoiceRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A list view without its own scrolling: always as tall as all its rows. A click, Return or Space
// opens the row.
class FittedListView final : public QListView
{
    Q_OBJECT

public:
    explicit FittedListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowOpened(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace bv::finance::invoices
