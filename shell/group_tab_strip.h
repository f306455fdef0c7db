#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace bv::shell {

// The bar above a tournament section while the selected tournament is a group of an event
// ("group-tabs"): the label "Groups", the event's groups as tabs in a row that scrolls sideways
// ("group-tabs-<event key>", one tab "group-selector-<tournament id>" per group, the selected one
// filled), from four groups on the "All groups" menu ("all-groups"), and "Manage groups"
// ("manage-groups"), an icon button on a compact bar. The tabs are kept from one refresh to the
// next and only filled again, so the keyboard stays where it is; the selected tab is centred in the
// row when the selection changes.
class GroupTabStrip final : public QWidget
{
    Q_OBJECT

public:
    struct Group
    {
        QString tournamentId;
        QString name;
    };

    explicit GroupTabStrip(QWidget* parent = nullptr);

    // The groups in the order to show them.
    void refresh(const QList<Group>& groups, const QString& selectedId, const QString& eventKey);

    bool isCompact() const { return m_compact; }
    QMenu* allGroupsMenu() const { return m_menu; }

signals:
    void groupRequested(const QString& tournamentId);
    void manageGroupsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAbstractButton* addTab();
    void relayout();
    void restyle();
    void fillMenu();
    void centreSelectedTab();

    QHBoxLayout* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_row = nullptr;
    QToolButton* m_allGroups = nullptr;
    QMenu* m_menu = nullptr;
    QToolButton* m_manage = nullptr;
    QList<QAbstractButton*> m_tabs;
    QList<Group> m_groups;
    QString m_selectedId;
    // The selection the row was last centred for.
    QString m_centredId;
    bool m_compact = false;
};

} // namespace bv::shell
