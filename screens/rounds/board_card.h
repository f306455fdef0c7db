#pragma once

// One board of a team match with its result control: the White and Black lines (by the board's
// home-has-White flag), laid out in one row, beside the control or stacked above it by the width.

#include "core/team_settings.h"

#include <QWidget>

class QLabel;

namespace bv::core {
struct Tournament;
}

namespace bv::screens {

class BoardCard final : public QWidget
{
    Q_OBJECT

public:
    BoardCard(const core::Tournament& tournament,
              const core::MatchBoard& board,
              QWidget* trailing,
              QWidget* parent = nullptr);

    // The names on the White and Black lines ("Empty board" for an unfilled position).
    QString whiteName() const;
    QString blackName() const;
    QWidget* trailingContainer() const { return m_trailing; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();

    QLabel* m_board;
    QWidget* m_white;
    QWidget* m_black;
    QLabel* m_whiteName;
    QLabel* m_blackName;
    QWidget* m_trailing;
    int m_form = -1;
};

} // namespace bv::screens
