#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace bv::shell {

// The tabs of the selected tournament's event above a tournament section ("group-tabs"): one per
// group ("group-tab-<tournament id>"), the selected one checked, then "Manage groups". The buttons
// are kept from one refresh to the next and only filled again, so focus stays where it is.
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

    void refresh(const QList<Group>& groups, const QString& selectedId);

signals:
    void groupRequested(const QString& tournamentId);
    void manageGroupsRequested();

private:
    QToolButton* addTab();

    QHBoxLayout* m_row = nullptr;
    QList<QToolButton*> m_tabs;
    // The tournament of each tab, by the tab's place.
    QList<QString> m_ids;
};

} // namespace bv::shell
