/*
 * Builds the shared button and text label, and carries a page's save from the click to its
 * outcome. A save passes through the caller's PageSave: the flag goes on, the action starts, and
 * its future later leads to done or to an error sentence. Failures thrown at once and failures of
 * the future end in the same state.
 */
#include "screens/teams/team_page_parts.h"

#include "shell/kit/icons.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"

#include <QLabel>
#include <QPushButton>

namespace bv::teams {

QPushButton* pagePrimaryButton(const QString& key, const QString& label)
{
    auto* button = new QPushButton(label);
    button->setObjectName(key);
    button->setProperty("buttonKind", QStringLiteral("primary"));
    button->setCursor(Qt::PointingHandCursor);
    button->setDefault(true);
    return button;
}

QLabel* pageText(const QString& text, QWidget* parent, bool muted)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    kit::setThemedFont(label, theme::TextRole::bodyMedium);
    if (muted) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

void runPageSave(QWidget* page,
                 PageSave& state,
                 const std::function<QFuture<void>()>& action,
                 const std::function<void()>& refresh,
                 const std::function<void()>& done)
{
    // A second click during a running save is dropped, so the action does not run twice.
    if (state.saving) {
        return;
    }
    state.saving = true;
    state.error.clear();
    refresh();
    QFuture<void> running;
    try {
        running = action();
    } catch (...) {
        state.saving = false;
        state.error = store::userErrorMessage(std::current_exception());
        refresh();
        return;
    }
    // The state belongs to the page, so the raw pointer to it may be used only after the guard
    // shows that the page is alive.
    QPointer<QWidget> guard(page);
    PageSave* saved = &state;
    running.then(page, [guard, saved, refresh, done](QFuture<void> finished) {
        if (!guard) {
            return;
        }
        try {
            // Rethrows the exception held by the future, if there is one.
            finished.waitForFinished();
        } catch (...) {
            saved->saving = false;
            saved->error = store::userErrorMessage(std::current_exception());
            refresh();
            return;
        }
        // The saving flag stays on after success, which keeps the page from saving again before it
        // closes.
        done();
    });
}

} // namespace bv::teams
