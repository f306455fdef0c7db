/*
 * Builds the button row, the menu and both places for the extras once in the constructor, then
 * switches between them as the width or the text size changes. arrange picks the form and toggles
 * visibility, while refreshEnabled passes the enabled and busy flags to the buttons and the menu
 * alike, hidden or not. A press of "Save PDF" or "Print" goes through runReportAction, which holds
 * m_busy while the future is pending; the narrow team menu instead calls the callbacks directly.
 * m_teamNarrow links the two sides: arrange sets it and menuEntries reads it.
 */
#include "screens/reports/report_toolbar.h"

#include "screens/reports/report_toolbar_layout.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/page.h"
#include "shell/kit/toolbar.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace bv::reports {

ReportToolbar::ReportToolbar(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("report-toolbar"));

    m_trailing = new QWidget(this);
    m_trailing->setObjectName(QStringLiteral("report-toolbar-actions"));
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    m_inlineExtras = new QWidget(m_trailing);
    auto* inlineExtras = new QHBoxLayout(m_inlineExtras);
    inlineExtras->setContentsMargins(0, 0, 0, 0);
    inlineExtras->setSpacing(8);
    trailing->addWidget(m_inlineExtras);

    m_buttonRow = new QWidget(m_trailing);
    m_buttonLayout = new kit::FlowLayout(m_buttonRow, 8, 0);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < m_options.menuActions.size(); ++i) {
        const ReportAction& entry = m_options.menuActions[i];
        kit::KitToolbarButton::Options button;
        button.label = entry.label;
        button.icon = entry.icon;
        button.key = entry.key;
        // The extra actions are wired straight to their callbacks, not through runReportAction, so
        // they neither set the busy flag nor wait for it.
        if (entry.action) {
            button.onPressed = entry.action;
        }
        auto* widget = new kit::KitToolbarButton(button, m_buttonRow);
        m_buttonLayout->addWidget(widget);
        m_menuButtons.append(widget);
    }
    // The callback is read from m_options at the press, and runReportAction checks the flags
    // again, so a press that slips past a disabled button still does nothing.
    m_save = new kit::KitToolbarButton({QStringLiteral("Save PDF"),
                                        QStringLiteral("download"),
                                        [this] { runReportAction(m_options.save); },
                                        false,
                                        false,
                                        kit::KitButtonSize::regular,
                                        QStringLiteral("save-report-pdf")},
                                       m_buttonRow);
    m_print = new kit::KitToolbarButton({QStringLiteral("Print"),
                                         QStringLiteral("print"),
                                         [this] { runReportAction(m_options.print); },
                                         false,
                                         false,
                                         kit::KitButtonSize::regular,
                                         QStringLiteral("print-report")},
                                        m_buttonRow);
    m_buttonLayout->addWidget(m_save);
    m_buttonLayout->addWidget(m_print);
    trailing->addWidget(m_buttonRow);

    // Starts empty; refreshEnabled at the end of the constructor fills it.
    m_menu = new ReportActionsMenu({}, m_trailing);
    trailing->addWidget(m_menu);

    kit::PageHeader::Options header;
    header.title = m_options.title;
    header.subtitle = m_options.subtitle.isEmpty() ? QStringLiteral(" ") : m_options.subtitle;
    header.trailing = m_trailing;
    m_header = new kit::PageHeader(header, this);
    m_header->setObjectName(QStringLiteral("report-toolbar-header"));

    m_extrasRow = new QWidget(this);
    m_extrasRow->setObjectName(QStringLiteral("report-toolbar-extras"));
    m_extrasLayout = new kit::FlowLayout(m_extrasRow, 8, 4);
    m_extrasLayout->setContentsMargins(0, 0, 0, 0);
    // The extras start on the lower row to match the initial m_extrasShownInline = false; arrange
    // moves them only when that flag changes, so the two must agree here.
    for (QWidget* extra : std::as_const(m_options.extras)) {
        m_extrasLayout->addWidget(extra);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // The layout owns the spacer; the pointer is kept because arrange changes its height between 6
    // and 8.
    m_headerGap = new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_headerGap);
    column->addWidget(m_extrasRow);

    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, &ReportToolbar::arrange);
    // Must run even though arrange follows: arrange refills the menu only when the team form
    // changes, so a plain toolbar would otherwise keep an empty menu.
    refreshEnabled();
    arrange();
}

ReportToolbar::~ReportToolbar() = default;

void ReportToolbar::setSubtitle(const QString& subtitle)
{
    m_options.subtitle = subtitle;
    if (m_header->subtitleLabel()) {
        m_header->subtitleLabel()->setText(subtitle.isEmpty() ? QStringLiteral(" ") : subtitle);
    }
}

void ReportToolbar::setActionsEnabled(bool enabled)
{
    if (m_options.enabled != enabled) {
        m_options.enabled = enabled;
        refreshEnabled();
    }
}

void ReportToolbar::setWorkspaceBusy(bool busy)
{
    if (m_workspaceBusy != busy) {
        m_workspaceBusy = busy;
        refreshEnabled();
    }
}

// An entry that may not run gets an empty function, which the menu shows as disabled. The list is
// a snapshot of the flags, so a change of m_busy, m_workspaceBusy, m_teamNarrow or the enabled
// option needs a new call and setActions.
QList<ReportAction> ReportToolbar::menuEntries()
{
    if (m_teamNarrow) {
        // The team workspace runs the action and shows its failure; the toolbar's own busy flag and
        // message stay out of it.
        const bool canRun = m_options.enabled && !m_workspaceBusy;
        ReportToolbar* self = this;
        // This helper may capture by reference because it is used only inside this call. The
        // function it returns outlives the call, so that one holds self and print by value and
        // looks the callback up when triggered.
        const auto entry = [&](const QString& icon, const QString& label, bool print, const QString& key) {
            const Action& action = print ? m_options.print : m_options.save;
            return ReportAction{icon,
                                label,
                                canRun && action ? std::function<void()>(
                                    [self, print] { (print ? self->m_options.print : self->m_options.save)(); })
                                                 : std::function<void()>(),
                                key};
        };
        return {
            entry(
                QStringLiteral("download"), QStringLiteral("Save PDF"), false, QStringLiteral("save-report-pdf-entry")),
            entry(QStringLiteral("print"), QStringLiteral("Print"), true, QStringLiteral("print-report-entry"))};
    }
    const bool canRun = m_options.enabled && !m_busy;
    // Works on a copy, so appending leaves the options as they were. The extra actions keep their
    // callbacks even while the toolbar is disabled or busy; only "Save PDF" and "Print" depend on
    // canRun.
    QList<ReportAction> entries = m_options.menuActions;
    ReportToolbar* self = this;
    entries.append({QStringLiteral("download"),
                    QStringLiteral("Save PDF"),
                    canRun && m_options.save
                        ? std::function<void()>([self] { self->runReportAction(self->m_options.save); })
                        : std::function<void()>(),
                    QStringLiteral("save-report-pdf-entry")});
    entries.append({QStringLiteral("print"),
                    QStringLiteral("Print"),
                    canRun && m_options.print
                        ? std::function<void()>([self] { self->runReportAction(self->m_options.print); })
                        : std::function<void()>(),
                    QStringLiteral("print-report-entry")});
    return entries;
}

void ReportToolbar::refreshEnabled()
{
    const bool canRun = m_options.enabled && !m_busy;
    m_save->setEnabled(canRun && static_cast<bool>(m_options.save));
    m_print->setEnabled(canRun && static_cast<bool>(m_options.print));
    m_menu->setActions(menuEntries());
}

// The flag is set and the controls are disabled before the action is called, so an action that
// opens a dialog with its own event loop cannot be started a second time from there.
void ReportToolbar::runReportAction(const Action& action)
{
    if (m_busy || !m_options.enabled || !action) {
        return;
    }
    m_busy = true;
    refreshEnabled();
    emit busyChanged(true);
    QFuture<void> future = store::callCatching([&] { return action(); });
    // Bound to the toolbar: once it is gone nothing is shown and nothing changes.
    future.then(this, [this](QFuture<void> done) {
        try {
            // The continuation takes the future itself rather than its result, so it also runs
            // after a failure; waitForFinished then rethrows the stored exception, and the catch
            // turns it into the message.
            done.waitForFinished();
        } catch (...) {
            if (m_options.showMessage) {
                m_options.showMessage(store::userErrorMessage(std::current_exception()));
            }
        }
        m_busy = false;
        // The controls are usable again before the signal goes out, so a listener of
        // busyChanged(false) may start the next action at once.
        refreshEnabled();
        emit busyChanged(false);
    });
}

// Safe to repeat: it derives the form from the current width and scale and changes only what
// differs. For example, 1000 pixels at scale 2 are 500 units, which gives icon-only buttons 4
// apart but no menu.
void ReportToolbar::arrange()
{
    const qreal scale = m_options.textScale.value_or(theme::textScale());
    const ReportToolbarLayout layout =
        reportToolbarLayout(width(), scale, m_options.narrowIos, !m_options.extras.isEmpty());
    const bool teamNarrow = m_options.teamTabs && !teamReportHeaderIsFull(width(), scale);
    if (teamNarrow != m_teamNarrow) {
        // Set before menuEntries is called, which chooses its branch by this member.
        m_teamNarrow = teamNarrow;
        m_menu->setActions(menuEntries());
        m_headerGap->changeSize(0, teamNarrow ? 8 : 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_extrasLayout->setRunSpacing(teamNarrow ? 8 : 4);
        // A spacer resized after it was added takes effect only once its layout is invalidated.
        // The call is qualified because the local variable named layout hides the member function.
        QWidget::layout()->invalidate();
    }
    // The two conditions are exact opposites, so either the buttons or the menu is on show, never
    // both.
    m_buttonRow->setVisible(!layout.compact && !teamNarrow);
    m_menu->setVisible(layout.compact || teamNarrow);
    // Dense toolbars show each action as its icon alone, its label as the tooltip and the name read
    // out, so a narrow or large-text header keeps room for its title.
    for (kit::KitToolbarButton* button : m_buttonRow->findChildren<kit::KitToolbarButton*>()) {
        // Only buttons inside m_buttonRow are visited, so toolbar buttons passed in as extras keep
        // their own form.
        if (button->isIconOnly() != layout.dense) {
            button->setIconOnly(layout.dense);
        }
    }
    if (m_buttonLayout->horizontalSpacing() != layout.spacing) {
        m_buttonLayout->setHorizontalSpacing(layout.spacing);
    }
    const bool extrasInline = layout.extrasInline && !teamNarrow;
    if (extrasInline != m_extrasShownInline) {
        m_extrasShownInline = extrasInline;
        QLayout* target = m_extrasShownInline ? m_inlineExtras->layout() : m_extrasRow->layout();
        for (QWidget* extra : std::as_const(m_options.extras)) {
            // Adding a widget to the other layout moves it there with a new parent, so the same
            // extras serve both places.
            target->addWidget(extra);
        }
    }
    const bool hasExtras = !m_options.extras.isEmpty();
    // Without extras both containers stay hidden, so neither takes up room in its layout.
    m_inlineExtras->setVisible(hasExtras && m_extrasShownInline);
    m_extrasRow->setVisible(hasExtras && !m_extrasShownInline);
}

void ReportToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ReportToolbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // A new text size moves the breakpoints.
        arrange();
    }
}

void ReportToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrange();
}

} // namespace bv::reports
