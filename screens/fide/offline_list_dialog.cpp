/*
 * Presents the state of the offline FIDE list and lets the user download, pause or remove it. The
 * dialog keeps no copy of that state: refresh derives it from the controller at construction and
 * on each changed signal, then shows or hides the parts accordingly. The buttons only send
 * requests to the controller, and their effects come back through the same signal. The controller
 * is held by reference and must outlive the dialog.
 */
#include "screens/fide/offline_list_dialog.h"

#include "players/fide/offline_fide_list_controller.h"
#include "screens/fide/fide_views.h"
#include "screens/fide/offline_list_view_state.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::players::fide {

Q_LOGGING_CATEGORY(lcFideScreens, "bv.players.fide.screens")

OfflineListDialog::OfflineListDialog(OfflineFideListController& controller, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("offlineListDialog"));
    setWindowTitle(QStringLiteral("Offline FIDE library"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(16);
    outer->addWidget(new ThemedText(QStringLiteral("Offline FIDE library"), theme::TextRole::titleLarge));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("offlineListContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Only the introduction is taken from this first state. Its lines are built once and refresh
    // does not touch them, unlike the labels below, which start empty and are filled there.
    const OfflineListDialogState first = offlineListDialogState(m_controller);
    for (const QString& line : first.introduction) {
        column->addWidget(new ThemedText(line, theme::TextRole::bodyMedium, TextTone::muted));
    }
    m_summary =
        new ThemedText(QString(), theme::TextRole::titleSmall, TextTone::normal, QStringLiteral("offlineListSummary"));
    m_synchronized = new ThemedText(
        QString(), theme::TextRole::bodyMedium, TextTone::normal, QStringLiteral("offlineListSynchronized"));
    m_deviceNote =
        new ThemedText(QString(), theme::TextRole::bodySmall, TextTone::muted, QStringLiteral("offlineListDeviceNote"));
    m_newerNote = new ThemedText(
        QString(), theme::TextRole::bodyMedium, TextTone::primary, QStringLiteral("offlineListNewerNote"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("offlineListProgress"));
    // The bar counts in thousandths, which lets the fractional progress move it in steps finer
    // than one percent.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progressText = new ThemedText(
        QString(), theme::TextRole::bodySmall, TextTone::muted, QStringLiteral("offlineListProgressText"));
    m_error =
        new ThemedText(QString(), theme::TextRole::bodyMedium, TextTone::error, QStringLiteral("offlineListError"));
    // The casts give the braced list a single element type; labels and a progress bar together
    // would leave nothing for the loop to deduce.
    for (QWidget* part : {static_cast<QWidget*>(m_summary),
                          static_cast<QWidget*>(m_synchronized),
                          static_cast<QWidget*>(m_deviceNote),
                          static_cast<QWidget*>(m_newerNote),
                          static_cast<QWidget*>(m_progress),
                          static_cast<QWidget*>(m_progressText),
                          static_cast<QWidget*>(m_error)}) {
        column->addWidget(part);
    }
    // Takes up the spare height, so the visible parts stay together at the top when the content is
    // shorter than the scroll area.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("offlineListScroll"));
    scroll->setWidget(content);
    // The content follows the width of the viewport. With the width fixed and no horizontal bar,
    // long lines wrap and the dialog scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(420);
    scroll->setMinimumHeight(220);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_remove = new QPushButton(QStringLiteral("Remove local copy"));
    m_remove->setObjectName(QStringLiteral("removeOfflineListButton"));
    m_remove->setProperty("buttonKind", QStringLiteral("ghost"));
    m_close = new QPushButton(QStringLiteral("Close"));
    m_close->setObjectName(QStringLiteral("closeOfflineListButton"));
    m_close->setProperty("buttonKind", QStringLiteral("outline"));
    m_action = new QPushButton;
    m_action->setObjectName(QStringLiteral("offlineListActionButton"));
    m_action->setProperty("buttonKind", QStringLiteral("primary"));
    for (QPushButton* button : {m_remove, m_close, m_action}) {
        button->setCursor(Qt::PointingHandCursor);
        // Keeps Enter from pressing one of these buttons merely because the dialog picked it as
        // its default; a download or a removal takes a deliberate press.
        button->setAutoDefault(false);
    }
    actions->addWidget(m_remove);
    actions->addStretch(1);
    actions->addWidget(m_close);
    actions->addWidget(m_action);
    outer->addLayout(actions);

    connect(m_remove, &QPushButton::clicked, this, &OfflineListDialog::remove);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, &OfflineListDialog::runFilledAction);
    connect(&m_controller, &OfflineFideListController::changed, this, &OfflineListDialog::refresh);
    // Fills the parts from whatever the controller knows now, so the dialog is complete before the
    // stored state arrives. The connection to changed is made earlier, so a change that ready()
    // sets off is not missed.
    refresh();
    // The first use loads the stored state; the dialog follows it through changed().
    m_controller.ready();
}

void OfflineListDialog::refresh()
{
    const OfflineListDialogState state = offlineListDialogState(m_controller);
    auto show = [](ThemedText* label, const std::optional<QString>& text) {
        // A part without text is hidden rather than left blank, so it takes no room in the column.
        // Its text is emptied too, so nothing stale remains in the label.
        label->setVisible(text.has_value());
        label->setText(text.value_or(QString()));
    };
    show(m_summary, state.activeSummary);
    show(m_synchronized, state.synchronizedText);
    show(m_deviceNote, state.deviceNote);
    show(m_newerNote, state.newerListNote);
    m_progress->setVisible(state.progress.has_value());
    // A progress of 0.375 sets the bar to 375 of 1000. Without a progress the bar is hidden and
    // goes back to 0, so the next download does not begin with the old position.
    m_progress->setValue(qRound(state.progress.value_or(0) * 1000));
    // The progress text goes by the presence of a progress value, not by its own content, so it
    // appears and disappears together with the bar.
    show(m_progressText, state.progress ? std::optional<QString>(state.progressText) : std::nullopt);
    show(m_error, state.errorText);
    m_remove->setVisible(state.canRemove);
    m_action->setText(state.filledActionLabel);
}

void OfflineListDialog::runFilledAction()
{
    // One button serves both pausing and downloading. The state is derived again at the press
    // instead of being remembered from the last refresh, so the choice fits what the controller is
    // doing at that moment.
    if (offlineListDialogState(m_controller).filledAction == OfflineListDialogState::FilledAction::pause) {
        m_controller.pause();
        return;
    }
    // Never fails: a failed download ends with its sentence in the controller, which the dialog shows.
    m_controller.downloadOfflineFideList();
}

void OfflineListDialog::remove()
{
    // A failed removal leaves the copy as it was and shows nothing; the log keeps the reason.
    m_controller.removeOfflineFideList().onFailed(this, [](const std::exception& error) {
        qCWarning(lcFideScreens) << "The local FIDE list could not be removed:" << error.what();
    });
}

} // namespace bv::players::fide
