#include "screens/reports/report_actions_menu.h"

#include "shell/kit/icons.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QMenu>

namespace bv::reports {

ReportActionsMenu::ReportActionsMenu(QList<ReportAction> actions, QWidget* parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("report-actions-menu"));
    setToolTip(QStringLiteral("Report actions"));
    setAccessibleName(QStringLiteral("Report actions"));
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setIconSize(QSize(20, 20));
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    m_menu->setObjectName(QStringLiteral("report-actions-entries"));
    setActions(std::move(actions));
}

void ReportActionsMenu::setActions(QList<ReportAction> actions)
{
    m_actions = std::move(actions);
    rebuild();
}

void ReportActionsMenu::rebuild()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    setIcon(kit::kitIcon(QStringLiteral("more_horiz"), t.colors.foreground, 20));
    // Rows 48 high: the icon, 12 of space and the label.
    m_menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 36px; padding: 6px 16px 6px 12px; }"
                                         "QMenu::icon { padding-left: 12px; }"));
    const QList<QAction*> shown = m_menu->actions();
    if (shown.size() == m_actions.size()) {
        // The same entries with other availability: the menu's actions stay, since an entry's own
        // callback may be what replaced the list, and its action is still being triggered.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const ReportAction& entry = m_actions[i];
            shown[i]->setIcon(kit::kitIcon(entry.icon, t.colors.foreground, 20));
            shown[i]->setText(entry.label);
            shown[i]->setObjectName(entry.key);
            shown[i]->setEnabled(static_cast<bool>(entry.action));
        }
        return;
    }
    m_menu->clear();
    for (int i = 0; i < m_actions.size(); ++i) {
        const ReportAction& entry = m_actions[i];
        QAction* action = m_menu->addAction(kit::kitIcon(entry.icon, t.colors.foreground, 20), entry.label);
        if (!entry.key.isEmpty()) {
            action->setObjectName(entry.key);
        }
        action->setEnabled(static_cast<bool>(entry.action));
        // Looked up by position in the current list when chosen: a list replaced meanwhile runs
        // the entry now at that place, never a stale callback.
        connect(action, &QAction::triggered, this, [this, i] {
            if (i < m_actions.size() && m_actions[i].action) {
                // A copy runs: the entry may replace the list, and with it this callback, meanwhile.
                const std::function<void()> run = m_actions[i].action;
                run();
            }
        });
    }
}

void ReportActionsMenu::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const QColor ink = theme::themeOf().colors.foreground;
        setIcon(kit::kitIcon(QStringLiteral("more_horiz"), ink, 20));
        const QList<QAction*> entries = m_menu->actions();
        for (qsizetype i = 0; i < entries.size() && i < m_actions.size(); ++i) {
            entries[i]->setIcon(kit::kitIcon(m_actions[i].icon, ink, 20));
        }
    }
}

} // namespace bv::reports
