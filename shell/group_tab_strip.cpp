#include "shell/group_tab_strip.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace bv::shell {

GroupTabStrip::GroupTabStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("group-tabs"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(20, 4, 20, 0);
    m_row->setSpacing(2);
    m_row->addStretch(1);
    auto* manage = new QToolButton(this);
    manage->setObjectName(QStringLiteral("manage-groups"));
    manage->setText(QStringLiteral("Manage groups"));
    manage->setAutoRaise(true);
    manage->setCursor(Qt::PointingHandCursor);
    connect(manage, &QToolButton::clicked, this, &GroupTabStrip::manageGroupsRequested);
    m_row->addWidget(manage);
}

QToolButton* GroupTabStrip::addTab()
{
    auto* tab = new QToolButton(this);
    tab->setCheckable(true);
    tab->setAutoRaise(true);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setMinimumHeight(36);
    const int place = static_cast<int>(m_tabs.size());
    connect(tab, &QToolButton::clicked, this, [this, place] {
        // A click leaves the checked state to the next refresh.
        m_tabs[place]->setChecked(!m_tabs[place]->isChecked());
        emit groupRequested(m_ids.value(place));
    });
    // Before the stretch and the manage button.
    m_row->insertWidget(place, tab);
    m_tabs.append(tab);
    return tab;
}

void GroupTabStrip::refresh(const QList<Group>& groups, const QString& selectedId)
{
    while (m_tabs.size() < groups.size()) {
        addTab();
    }
    m_ids.clear();
    for (int i = 0; i < m_tabs.size(); ++i) {
        QToolButton* tab = m_tabs[i];
        if (i >= groups.size()) {
            // Kept for a later refresh, unnamed so that no key finds it.
            tab->hide();
            tab->setObjectName(QString());
            continue;
        }
        const Group& group = groups[i];
        m_ids.append(group.tournamentId);
        tab->setObjectName(QStringLiteral("group-tab-") + group.tournamentId);
        tab->setText(QString(group.name).replace(u'&', QStringLiteral("&&")));
        tab->setChecked(group.tournamentId == selectedId);
        tab->show();
    }
}

} // namespace bv::shell
