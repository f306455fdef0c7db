#pragma once

// The board list of a round: a model of board rows, a delegate that paints them, and a list view
// that places real buttons over the rows on screen only (the result buttons, keyed
// "game-result-<round>-<board>", and the open result picker), so a round of 500 boards stays as
// light as a few dozen widgets while every visible control can be focused, read out and automated.

#include "screens/tournament/board_rows.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace bv::screens {

class ResultPicker;

class BoardListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Rows that keep their round and board are updated in place (only changed rows repaint);
    // any other change resets the model.
    void setRows(QList<BoardRow> rows);
    const QList<BoardRow>& rows() const { return m_rows; }
    // The row of the board, or -1.
    int rowOfBoard(qint64 board) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<BoardRow> m_rows;
};

// The transparent button over a row's result cell: the row paints the look, the button adds
// hover, press and focus and takes clicks and keys.
class ResultCellButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ResultCellButton(QWidget* parent = nullptr);
    qint64 board() const { return m_board; }
    void setBoard(qint64 board) { m_board = board; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    qint64 m_board = 0;
    bool m_hovered = false;
};

class BoardListView;

class BoardRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit BoardRowDelegate(BoardListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void rowHeightChanged(const QModelIndex& index) { emit sizeHintChanged(index); }

private:
    BoardListView* m_view;
};

class BoardListView final : public QListView
{
    Q_OBJECT

public:
    explicit BoardListView(QWidget* parent = nullptr);
    ~BoardListView() override;

    BoardListModel* boardModel() const { return m_model; }
    // Shows the rows; opens and closes pickers as the rows ask, and lets new rows enter.
    void setRows(QList<BoardRow> rows);

    // What the delegate paints with.
    const BoardRowMetrics& metrics() const { return m_metrics; }
    const QFont& nameFont() const { return m_nameFont; }
    const QFont& subtitleFont() const { return m_subtitleFont; }
    const QFont& boardFont() const { return m_boardFont; }
    const QFont& resultFont() const { return m_resultFont; }
    const QFont& noteFont() const { return m_noteFont; }
    qreal rowWidth() const;
    qreal pickerHeight(const BoardRow& row) const;
    BoardRowGeometry geometry(int row) const;
    bool isHovered(int row) const { return row == m_hoveredRow; }
    // The entrance of a row: 0 hidden, 1 in place.
    qreal entranceValue(int row) const;

    // The button over the result cell of a board on screen, or null.
    ResultCellButton* resultButton(qint64 board) const;
    // The picker of a board while open or closing, or null.
    ResultPicker* picker(qint64 board) const;
    void scrollToBoard(qint64 board);
    // Test seam: whether the entrance and picker animations are running.
    bool isAnimating() const;

signals:
    void resultActivated(qint64 board);
    void resultChosen(qint64 board, core::GameResult result);
    void playerActivated(qint64 number);
    // The rows' width changed (the column header follows it).
    void rowWidthChanged(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct PickerSlot
    {
        QPointer<ResultPicker> widget;
        QGraphicsOpacityEffect* opacity = nullptr;
        QVariantAnimation* animation = nullptr;
        // Animation value before easing: 0 closed, 1 open.
        qreal progress = 0;
        bool opening = true;
    };

    void restyle();
    void syncOverlays();
    void syncPickers(const QList<BoardRow>& rows);
    void animatePicker(qint64 board, bool open);
    void removePicker(qint64 board);
    void pickerStepped(qint64 board);
    void startEntrances(const QList<BoardRow>& rows);
    // The player whose name is under the viewport point, or 0.
    qint64 playerAt(const QPoint& point) const;
    // The tooltip of what is under the point: the colour dot or the flag.
    QString tooltipAt(const QPoint& point) const;

    BoardListModel* m_model;
    BoardRowDelegate* m_delegate;
    BoardRowMetrics m_metrics;
    QFont m_nameFont;
    QFont m_subtitleFont;
    QFont m_boardFont;
    QFont m_resultFont;
    QFont m_noteFont;
    QHash<qint64, ResultCellButton*> m_buttons;
    QList<ResultCellButton*> m_spareButtons;
    QHash<qint64, PickerSlot> m_pickers;
    int m_hoveredRow = -1;
    qreal m_lastWidth = -1;
    bool m_syncing = false;
    // Entrance start times (ms on m_clock) by row key.
    QHash<QString, qint64> m_entranceStart;
    QElapsedTimer m_clock;
    QTimer m_entranceTimer;
};

} // namespace bv::screens
