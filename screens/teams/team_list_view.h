#pragma once

// The list view of the team workspace's long lists: it shows a TeamListModel through the
// TeamRowDelegate and places real controls (buttons, menus, switches) over the rows on screen only,
// so a round of 100 teams on 6 boards stays as light as a few dozen widgets while every visible
// control can be focused, read out and automated by its key. A control that leaves the screen gives
// up its key.

#include "screens/teams/team_list_model.h"
#include "screens/teams/team_row_delegate.h"

#include <QComboBox>
#include <QHash>
#include <QListView>
#include <QPointer>

namespace bv::teams {

// A menu that tells when its list opens (to remember what was on screen then).
class OverlayComboBox final : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void popupAboutToShow();
};

class TeamListView final
    : public QListView
    , public TeamRowPainting
{
    Q_OBJECT

public:
    explicit TeamListView(QWidget* parent = nullptr);
    ~TeamListView() override;

    TeamListModel* listModel() const { return m_model; }
    // Shows the rows and places the controls of those on screen.
    void setRows(QList<TeamListRow> rows);

    // The geometry of a row at a width (the delegate paints by it, the controls are placed by it).
    TeamRowGeometry geometry(const TeamListRow& row, qreal width) const override;
    // The control of that key while its row is on screen, or null.
    QWidget* control(const QString& key) const;
    // Scrolls the row of that key into view and places its controls.
    void scrollToKey(const QString& key);
    // The width the rows are laid out at.
    qreal rowWidth() const override;
    bool hasListFocus() const override;

signals:
    void rowActivated(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab and Shift+Tab walk the controls of every row in row order, scrolling the next one onto
    // the screen, then leave the list for the widgets around it.
    bool focusNextPrevChild(bool next) override;

private:
    // The key of the control that holds the focus, or empty.
    QString focusedControlKey() const;
    // Moves the focus to the control of the rows' controls at that position (in row order), the
    // first one that can take it walking in that direction; false when none is left.
    bool focusControlFrom(qsizetype position, bool next);
    // Moves the focus to the widget before or after the list in the focus chain.
    bool leaveList(bool next);
    void syncControls();
    QWidget* makeControl(const TeamListControl& control);
    QSizeF controlSize(const TeamListControl& control) const;
    void applyControl(QWidget* widget, const TeamListControl& control);

    TeamListModel* m_model;
    TeamRowDelegate* m_delegate;
    QHash<QString, QPointer<QWidget>> m_controls;
    // The controls' callbacks by key, from the rows last shown.
    QHash<QString, TeamListControl> m_specs;
    // Hidden widgets that measure the controls, by kind, and the sizes measured for the present look.
    QHash<int, QWidget*> m_prototypes;
    mutable QHash<QString, QSizeF> m_sizes;
    mutable QString m_measureMark;
    qreal m_laidWidth = -1;
    bool m_syncing = false;
};

} // namespace bv::teams
