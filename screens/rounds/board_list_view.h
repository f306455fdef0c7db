#pragma once

// The board list of a round: the rows' model (board_list_model.h), their painter
// (board_row_delegate.h) and this list view, which places real buttons over the rows on screen only (the result
// buttons, keyed "game-result-<round>-<board>", and the open result picker), so a round of 500 boards stays as light as
// a few dozen widgets while every visible control can be focused, read out and automated.

#include "screens/rounds/board_list_model.h"
#include "screens/rounds/board_row_delegate.h"
#include "screens/rounds/board_rows.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QTimer>

#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace bv::screens {

class BoardListView;
class ResultPicker;

// The transparent button over a row's result cell: the row paints the look, the button adds
// hover, press and focus and takes clicks and keys. Space and Enter press it; Tab, Shift+Tab and
// the up and down arrows step to the next or previous board, scrolling the list, and leave the
// list at its ends.
class ResultCellButton final : public QAbstractButton
{
    Q_OBJECT

public:
    ResultCellButton(BoardListView& view, QWidget* parent);
    qint64 board() const { return m_board; }
    void setBoard(qint64 board) { m_board = board; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    BoardListView& m_view;
    qint64 m_board = 0;
    bool m_hovered = false;
};

class BoardListView final
    : public QListView
    , public BoardRowPainting
{
    Q_OBJECT

public:
    explicit BoardListView(QWidget* parent = nullptr);
    ~BoardListView() override;

    BoardListModel* boardModel() const { return m_model; }
    // Shows the rows; opens and closes pickers as the rows ask, and lets new rows enter.
    void setRows(QList<BoardRow> rows);

    // What the delegate paints with.
    const BoardRowMetrics& metrics() const override { return m_metrics; }
    const QFont& nameFont() const override { return m_nameFont; }
    const QFont& subtitleFont() const override { return m_subtitleFont; }
    const QFont& boardFont() const override { return m_boardFont; }
    const QFont& resultFont() const override { return m_resultFont; }
    const QFont& noteFont() const override { return m_noteFont; }
    qreal rowWidth() const override;
    qreal pickerHeight(const BoardRow& row) const;
    BoardRowGeometry geometry(int row) const override;
    bool isHovered(int row) const override { return row == m_hoveredRow; }
    qreal entranceValue(int row) const override;

    // The button over the result cell of a board on screen, or null.
    ResultCellButton* resultButton(qint64 board) const;
    // The picker of a board while open or closing, or null.
    ResultPicker* picker(qint64 board) const;
    void scrollToBoard(qint64 board);
    // Scrolls the board's row into view and gives the keyboard focus to its result button; false
    // when the board has none.
    bool focusBoard(qint64 board);
    // The same for the first board still waiting for its result (else the first with a button).
    bool focusFirstPendingBoard();
    // From a board's button: the keyboard focus to the next (step 1) or previous (step −1) board
    // with a result button, else out of the list to the widget after or before it.
    void stepFocus(qint64 board, int step);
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
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class ResultCellButton;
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
    // The board the keyboard focus enters the list at: the first pending board going forward (else
    // the first), the last board going backward.
    std::optional<qint64> entryBoard(bool forward) const;
    // After a result was chosen: the next board still pending after it, else the first pending
    // one, else the board itself.
    qint64 boardAfterChoice(qint64 board) const;
    void leaveList(bool next);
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
    // Set while the list itself moves the focus between its buttons.
    bool m_steppingFocus = false;
    // The board whose button takes the focus back once the rows are refilled after a choice.
    std::optional<qint64> m_focusAfterRefill;
    // Entrance start times (ms on m_clock) by row key.
    QHash<QString, qint64> m_entranceStart;
    QElapsedTimer m_clock;
    QTimer m_entranceTimer;
};

} // namespace bv::screens
