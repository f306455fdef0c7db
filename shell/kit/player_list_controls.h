#pragma once

// The controls above the player lists (the player library and the FIDE directory search):
// PlayerSortControl (a "Sort by: …" menu button and the direction button) and
// RatingColumnsHeader (the "Player / Standard / Rapid / Blitz" heading row, shown only when the
// list is wide enough and the text not too large).

#include "core/directory_player.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;

namespace bv::kit {

// The menu button of the sort control: a sort icon, "Sort by: " and the sort's label, and a
// drop-down arrow.
class SortMenuButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SortMenuButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PlayerSortControl final : public QWidget
{
    Q_OBJECT

public:
    // onSelect gets the sort chosen in the menu; onToggleDirection runs on the direction button.
    PlayerSortControl(core::PlayerLibrarySort sort,
                      bool descending,
                      std::function<void(core::PlayerLibrarySort)> onSelect,
                      std::function<void()> onToggleDirection,
                      QWidget* parent = nullptr);

    // "Sort by: " followed by the sort's label.
    static QString faceText(core::PlayerLibrarySort sort);

    // Object names "playerSortButton", "playerSortMenu" and "playerSortDirectionButton".
    SortMenuButton* sortButton() const { return m_sortButton; }
    QMenu* menu() const { return m_menu; }
    QPushButton* directionButton() const { return m_direction; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    bool m_descending;
    SortMenuButton* m_sortButton;
    QMenu* m_menu;
    QPushButton* m_direction;
};

class RatingColumnsHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit RatingColumnsHeader(QWidget* parent = nullptr);

    // Shown from 700 px of width, unless 12 px text is scaled to 18 px or more; otherwise the
    // header takes no room.
    bool isShown() const { return m_shown; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(qreal width);

    bool m_shown = false;
};

} // namespace bv::kit
