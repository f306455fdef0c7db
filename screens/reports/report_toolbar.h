#pragma once

// The header of a printable view (standings, pairings of a round, team standings and pairings):
// a title and subtitle with "Save PDF" and "Print" and optional extra actions, laid out for the
// width it gets (see report_toolbar_layout.h). One action runs at a time: while it runs (dialogs
// included) both actions are disabled and a second press is ignored; a failure is shown once
// through the message callback and the toolbar is usable again. A toolbar removed before its
// action ends shows nothing. Object names: "report-toolbar", the buttons "save-report-pdf" and
// "print-report", the menu "report-actions-menu".

#include "screens/reports/report_actions_menu.h"

#include <QFuture>
#include <QList>
#include <QWidget>

class QSpacerItem;

#include <functional>
#include <optional>

namespace bv::kit {
class FlowLayout;
class KitToolbarButton;
class PageHeader;
} // namespace bv::kit

namespace bv::reports {

class ReportToolbar final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<QFuture<void>()>;

    struct Options
    {
        QString title;
        QString subtitle;
        Action save;
        Action print;
        bool enabled = true;
        // Ready-made elements shown beside the actions on wide toolbars, on a row below otherwise.
        // The toolbar takes them over.
        QList<QWidget*> extras;
        // Shown before "Save PDF" and "Print", as buttons or menu entries.
        QList<ReportAction> menuActions;
        // Shows an action's failure (the shell's 4-second snackbar).
        std::function<void(const QString& text)> showMessage;
        // The header of the team tabs: below 700 units of width the title with a menu of "Save PDF"
        // and "Print" that calls the actions itself, with the extras on a row below. The team
        // workspace runs those actions (one at a time, its failure kept for its error line), so the
        // menu offers them only while enabled and the workspace is not busy (setWorkspaceBusy).
        bool teamTabs = false;
        // Test seams: the text scale and the narrow iOS layout (default: the display settings, false).
        std::optional<qreal> textScale;
        bool narrowIos = false;
    };

    explicit ReportToolbar(Options options, QWidget* parent = nullptr);
    ~ReportToolbar() override;

    void setSubtitle(const QString& subtitle);
    // Whether the report can be made now (the standings need players).
    void setActionsEnabled(bool enabled);
    bool isBusy() const { return m_busy; }
    // The team workspace started or ended an action (team tabs only).
    void setWorkspaceBusy(bool busy);
    // The team tabs' narrow form is on show.
    bool showsTeamMenu() const { return m_teamNarrow; }
    kit::PageHeader* header() const { return m_header; }

    // Runs one action: nothing while busy or disabled; otherwise busy until the action's future
    // ends, its failure shown as a message.
    void runReportAction(const Action& action);

signals:
    void busyChanged(bool busy);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrange();
    void refreshEnabled();
    QList<ReportAction> menuEntries();

    Options m_options;
    bool m_busy = false;
    bool m_workspaceBusy = false;
    bool m_teamNarrow = false;
    kit::PageHeader* m_header;
    QWidget* m_trailing;
    QWidget* m_inlineExtras;
    QWidget* m_buttonRow;
    kit::FlowLayout* m_buttonLayout;
    QList<kit::KitToolbarButton*> m_menuButtons;
    kit::KitToolbarButton* m_save;
    kit::KitToolbarButton* m_print;
    ReportActionsMenu* m_menu;
    QWidget* m_extrasRow;
    kit::FlowLayout* m_extrasLayout;
    QSpacerItem* m_headerGap;
    bool m_extrasShownInline = false;
};

} // namespace bv::reports
