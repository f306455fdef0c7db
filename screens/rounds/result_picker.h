#pragma once

// The inline result picker under a board row: ten chips (the decided results, the forfeits, the
// half results, the double loss and "Clear"), the current one selected. Choosing any chip, also the
// selected one, reports its result. Byes are never offered.

#include "core/board_ref.h"
#include "core/game_result.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace bv::screens {

class ChoiceChip;

class ResultPicker final : public QWidget
{
    Q_OBJECT

public:
    ResultPicker(core::BoardRef board, core::GameResult current, QWidget* parent = nullptr);

    qint64 board() const { return m_board; }
    void setCurrent(core::GameResult current);
    // The chips' object names: "result-choice-<round>-<board>-<result name>".
    QList<ChoiceChip*> chips() const { return m_chips; }
    // While closing it takes no input or focus.
    void setInteractive(bool interactive);
    // Gives the keyboard focus to the chip of the current result (the first chip for a pending
    // board).
    void focusCurrent();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void chosen(qint64 board, core::GameResult result);

protected:
    // Enter on a chip chooses it, as Space does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_board;
    QList<ChoiceChip*> m_chips;
    QList<core::GameResult> m_results;
};

} // namespace bv::screens
