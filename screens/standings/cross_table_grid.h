#pragma once

// The grid of the cross table: a rounded frame holding two table views over one model, the pinned
// column of ranks and players ("cross-table-players") and the horizontally scrolling part with the
// points, the rounds and the tie-breaks ("cross-table-results", its scroll bar
// "cross-table-columns"). Both keep one fixed row height, so their vertical positions are kept
// equal by offset alone; only the visible cells are ever painted.

#include "screens/standings/cross_table_layout.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>

namespace bv::screens {

class CrossTableModel;

// The fonts of painted cells at the current text scale in the theme's interface family, made once
// per family, scale, size and weight (lists paint hundreds of cells a frame), and their line height.
QFont gridFont(qreal pixelSize, int weight);
qreal gridFontHeight(qreal pixelSize, int weight);

// Paints the flag of a federation code into a box (20 × 15 in the pinned column).
using FlagPainter = std::function<void(QPainter& painter, const QRectF& box, const QString& federation)>;

class CrossTableDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CrossTableDelegate(const CrossTableModel& model, FlagPainter flags, QObject* parent = nullptr);

    void setMetrics(const CrossTableMetrics& metrics) { m_metrics = metrics; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintPlayer(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
    void paintPoints(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
    void paintResult(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
    void paintTieBreak(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;

    const CrossTableModel& m_model;
    FlagPainter m_flags;
    CrossTableMetrics m_metrics;
};

// The header line of either part: tinted, thin bottom border, one-line bold small texts cut with an
// ellipsis, a round's "Draft" under its name in the primary colour.
class CrossTableHeader final : public QHeaderView
{
    Q_OBJECT

public:
    CrossTableHeader(bool pinned, QWidget* parent = nullptr);
    void setMetrics(const CrossTableMetrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    bool m_pinned;
    CrossTableMetrics m_metrics;
};

// One part of the grid. It paints the row surfaces across its whole width (tinted odd rows, a thin
// bottom border), then the cells; pressing or entering an activatable cell reports it.
class CrossTableView final : public QTableView
{
    Q_OBJECT

public:
    explicit CrossTableView(bool pinned, QWidget* parent = nullptr);

    CrossTableHeader* header() const { return m_header; }
    void setMetrics(const CrossTableMetrics& metrics);

signals:
    void cellActivated(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CrossTableHeader* m_header;
    CrossTableMetrics m_metrics;
};

class CrossTableGrid final : public QWidget
{
    Q_OBJECT

public:
    CrossTableGrid(CrossTableModel& model, FlagPainter flags, QWidget* parent = nullptr);

    CrossTableView* players() const { return m_players; }
    CrossTableView* results() const { return m_results; }
    // Applies the measures (after a text-scale or compact change) and the column widths.
    void setMetrics(const CrossTableMetrics& metrics);
    const CrossTableMetrics& metrics() const { return m_metrics; }
    // Both vertical lists back to the top.
    void scrollToTop();
    // The cell of an automation key scrolled into view; false when no shown cell has it.
    bool scrollToKey(const QString& key);
    // Where the cell of a key is on screen, in the grid's coordinates; empty when not shown.
    QRect visualRectOfKey(const QString& key) const;

signals:
    void playerActivated(qint64 pairingNumber);
    // The row of the shown rows and the list position of the round.
    void resultActivated(int shownRow, int roundIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColumnWidths();
    void restyleColumnsScrollBar();
    void syncScroll(QScrollBar* from, QScrollBar* to);
    void onActivated(const QModelIndex& index);

    CrossTableModel& m_model;
    CrossTableDelegate* m_delegate;
    CrossTableView* m_players;
    CrossTableView* m_results;
    QWidget* m_scrollBarSpacer;
    QWidget* m_overlay = nullptr;
    CrossTableMetrics m_metrics;
    bool m_syncing = false;
};

} // namespace bv::screens
