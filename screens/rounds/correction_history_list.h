#pragma once

// The earlier corrections of one board (an individual game by its board, a team match by its home
// team): a collapsible "Previous corrections" block with one two-line item per correction, or
// nothing when the board was never corrected.

#include <QWidget>

namespace bv::core {
struct Tournament;
}

namespace bv::screens {

class CorrectionHistoryList final : public QWidget
{
    Q_OBJECT

public:
    CorrectionHistoryList(const core::Tournament& tournament, qint64 round, qint64 boardKey, QWidget* parent = nullptr);

    int entryCount() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace bv::screens
