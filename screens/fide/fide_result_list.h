#pragma once

// The rows of FIDE search results: a list model of records, a delegate that paints each as a
// directory player row (flag, titles, name, details line, saved mark, three ratings, chevron) in a
// wide or narrow layout, and the list view that grows with its rows inside the page's scrolling.

#include "core/rating_category.h"
#include "players/fide/fide_records.h"

#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

namespace bv::players::fide {

// The wide layout from 700 of width while 12 px text stays below 18 px (a text scale below 1.5).
bool directoryRowUsesWideLayout(qreal width, qreal textScale);
// A rating cell: the number, or "—" when unrated (0).
QString ratingCellText(qint64 rating);
// "Standard rating: 2100", or "Standard rating: Unrated".
QString ratingCellToolTip(core::RatingCategory category, qint64 rating);

class FideResultModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<FidePlayerRecord> records, QSet<QString> saved);
    const QList<FidePlayerRecord>& records() const { return m_records; }
    bool isSaved(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<FidePlayerRecord> m_records;
    QSet<QString> m_saved;
};

// Paints the rows of a FideResultModel and gives their tooltips.
class FideResultDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row height at a width: the identity block, and in the narrow layout the ratings below.
    static int rowHeight(qreal width);
    // Where the parts of a row lie.
    struct Geometry
    {
        bool wide = true;
        QRectF flag;
        QRectF identity;
        QRectF ratings[3];
        QRectF chevron;
    };
    static Geometry geometry(const QRectF& rect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event,
                   QAbstractItemView* view,
                   const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// The list of result rows. It shows every row (no scrolling of its own; the page scrolls), relays
// out when the width crosses the wide layout, and reports a chosen row while enabled.
class FideResultList final : public QListView
{
    Q_OBJECT

public:
    explicit FideResultList(QWidget* parent = nullptr);

    FideResultModel* resultModel() const { return m_model; }
    void setRecords(QList<FidePlayerRecord> records, QSet<QString> saved);
    // The rectangle of a row, for tests that click one.
    QRect rowRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(const FidePlayerRecord& record);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitHeight();

    FideResultModel* m_model;
    int m_fittedWidth = -1;
};

} // namespace bv::players::fide
