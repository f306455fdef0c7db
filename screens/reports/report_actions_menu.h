#pragma once

// The compact control of report actions: one icon button ("Report actions", three dots) whose
// menu lists the actions in order, each with its icon (20 px) and label on a row 48 px high. An
// entry without an action is shown disabled; choosing an entry runs its action, closing the menu
// without a choice runs nothing. The report toolbar and the cross-table screen show it when space
// is short. Object names: the button "report-actions-menu", each menu action its key.

#include <QList>
#include <QString>
#include <QToolButton>

#include <functional>

class QMenu;

namespace bv::reports {

struct ReportAction
{
    // A Material Symbols name ("download", "print").
    QString icon;
    QString label;
    // None: the entry is disabled.
    std::function<void()> action;
    // The object name of the menu entry ("save-report-pdf"); empty for none.
    QString key;
};

class ReportActionsMenu final : public QToolButton
{
    Q_OBJECT

public:
    explicit ReportActionsMenu(QList<ReportAction> actions = {}, QWidget* parent = nullptr);

    // Replaces the entries (their availability changed).
    void setActions(QList<ReportAction> actions);
    const QList<ReportAction>& actions() const { return m_actions; }
    QMenu* actionsMenu() const { return m_menu; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QList<ReportAction> m_actions;
    QMenu* m_menu;
};

} // namespace bv::reports
