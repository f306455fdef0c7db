/*
 * Plays a list of text steps against the live widgets, driven by a 25 ms timer in the GUI thread.
 * startFromEnvironment() reads the steps and creates the player; tick() passes the current step to
 * attempt(), which either carries it out or returns false with a reason, and then the same step is
 * tried again on a later tick. The helpers at the top find visible widgets, read their text and
 * click menu items. m_next and m_stepClock hold the progress, and finish() stops the timer and
 * ends the event loop with the exit code.
 */
#include "app/window_script.h"

#include "shell/workspace_shell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>

namespace bv::app {
namespace {

// The visible widgets of that object name in every window of the program (dialogs and menus are
// windows of their own), the windows themselves included. "outer/inner" names an inner widget
// inside an outer one, for names that several parts of a page use.
QList<QWidget*> visibleWidgets(const QString& name)
{
    const QStringList path = name.split(u'/');
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) {
            continue;
        }
        if (window->objectName() == path.first()) {
            found.append(window);
        }
        // The search also goes into dialogs parented to this window, which topLevelWidgets() lists
        // too, so a widget can be found twice. That does no harm while visibleWidget() takes only
        // the first.
        for (QWidget* widget : window->findChildren<QWidget*>(path.first())) {
            if (widget->isVisible()) {
                found.append(widget);
            }
        }
    }
    // Each further part searches inside the matches so far: "card/save" first finds every visible
    // "card", then keeps only the visible "save" widgets below them.
    for (qsizetype i = 1; i < path.size(); ++i) {
        QList<QWidget*> inner;
        for (QWidget* outer : std::as_const(found)) {
            for (QWidget* widget : outer->findChildren<QWidget*>(path[i])) {
                if (widget->isVisible()) {
                    inner.append(widget);
                }
            }
        }
        found = inner;
    }
    return found;
}

QWidget* visibleWidget(const QString& name)
{
    const QList<QWidget*> found = visibleWidgets(name);
    return found.isEmpty() ? nullptr : found.first();
}

// What the widget shows: its text, else the texts of the labels inside it, else (an icon button)
// its tooltip.
QString shownText(QWidget* widget)
{
    // QPlainTextEdit has no "text" property, so it is read here; an empty one returns an empty
    // string and never falls back to labels or tooltip.
    if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        return area->toPlainText();
    }
    // Reading the property by name covers labels, buttons and line edits without a cast for each.
    // A widget without it gives an empty string and goes on to the labels.
    if (const QString text = widget->property("text").toString(); !text.isEmpty()) {
        return text;
    }
    QStringList parts;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            parts.append(label->text());
        }
    }
    return parts.isEmpty() ? widget->toolTip() : parts.join(u'\n');
}

// A menu item is a QAction, not a widget, so visibleWidgets() cannot find it; the click goes to
// the menu at the centre of the item's rectangle. False means no open menu has such an enabled
// item.
bool clickMenuItem(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(window);
        if (!menu || !menu->isVisible()) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name && action->isVisible() && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                // The click may run handlers that close or delete menus, so the loops must not go
                // on after it.
                return true;
            }
        }
    }
    return false;
}

void say(FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stream);
    // Output to a pipe is buffered, so without the flush a reader would see the line late.
    std::fflush(stream);
}

} // namespace

WindowScript::WindowScript(QWidget* root, QStringList steps, QString scriptPath)
    : QObject(root)
    , m_root(root)
    , m_steps(std::move(steps))
    , m_scriptPath(std::move(scriptPath))
{
    m_timer.setInterval(25);
    connect(&m_timer, &QTimer::timeout, this, &WindowScript::tick);
    // The first step's time starts here, so it includes whatever passes before the event loop
    // runs.
    m_stepClock.start();
    m_timer.start();
}

void WindowScript::startFromEnvironment(QWidget* root)
{
    const QString path = qEnvironmentVariable("BREVANTO_UI_SCRIPT");
    if (path.isEmpty() || root == nullptr) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        say(stderr, QStringLiteral("script: cannot read %1: %2").arg(path, file.errorString()));
        // exit() has no effect before the event loop runs, so the call is put off until the loop's
        // first turn.
        QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
        return;
    }
    QStringList steps;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Trimming also removes spaces at the end of a step's text. A "#" starts a comment only at
        // the start of the line, so "type:name=#1" stays a step.
        const QString step = line.trimmed();
        if (!step.isEmpty() && !step.startsWith(u'#')) {
            steps.append(step);
        }
    }
    // The root owns the script as its QObject parent, so the pointer need not be kept.
    new WindowScript(root, steps, path);
}

void WindowScript::tick()
{
    // Steps that succeed follow each other within one tick; only a step that must wait gives
    // control back to the event loop.
    while (m_next < m_steps.size()) {
        const QString& step = m_steps[m_next];
        QString waitingFor;
        if (!attempt(step, &waitingFor)) {
            if (m_stepClock.elapsed() > m_timeLimitMs) {
                say(stderr,
                    QStringLiteral("script: step %1 \"%2\" failed after %3 ms: %4")
                        .arg(m_next + 1)
                        .arg(step)
                        .arg(m_timeLimitMs)
                        .arg(waitingFor));
                // Only the root's window is in the picture; a dialog open as a window of its own
                // is not.
                m_root->window()->grab().save(m_scriptPath + QStringLiteral(".failed.png"));
                finish(3);
            }
            return;
        }
        ++m_next;
        // The time limit therefore counts per step, and the 400 ms of a shot count from the end of
        // the step before it.
        m_stepClock.restart();
    }
    finish(0);
}

bool WindowScript::attempt(const QString& step, QString* waitingFor)
{
    // Only the first ":" and the first "=" separate: "text:clock=10:30" gives the kind "text", the
    // name "clock" and the argument "10:30".
    const QString kind = step.section(u':', 0, 0);
    const QString value = step.section(u':', 1);
    const QString name = value.section(u'=', 0, 0);
    const QString argument = value.section(u'=', 1);
    *waitingFor = QStringLiteral("no visible widget named %1").arg(name);

    if (kind == u"timeout") {
        m_timeLimitMs = value.toInt();
        return true;
    }
    // m_root never changes, so over any other root view this step waits out its limit and fails.
    if (kind == u"route") {
        auto* workspace = qobject_cast<shell::WorkspaceShell*>(m_root);
        *waitingFor = QStringLiteral("the workspace");
        if (workspace) {
            workspace->pushRoute(value);
        }
        return workspace != nullptr;
    }
    if (kind == u"resize") {
        m_root->window()->resize(value.section(u'x', 0, 0).toInt(), value.section(u'x', 1, 1).toInt());
        return true;
    }
    // The time limit must be above these 400 ms: after "timeout:300" tick() would give up before
    // the picture is taken.
    if (kind == u"shot") {
        // A moment for the layout and the animations to settle, as a person would look.
        if (m_stepClock.elapsed() < 400) {
            *waitingFor = QStringLiteral("the window to settle");
            return false;
        }
        *waitingFor = QStringLiteral("the picture could not be saved");
        return m_root->window()->grab().save(value);
    }
    // This also succeeds at once when the widget has not appeared yet, so a "wait" step should
    // come first where that matters.
    if (kind == u"gone") {
        *waitingFor = QStringLiteral("a visible widget named %1").arg(name);
        return visibleWidget(name) == nullptr;
    }
    // Open menus are tried first; a name that no menu item has falls through to the widget search
    // below.
    if (kind == u"click" && clickMenuItem(name)) {
        return true;
    }
    QWidget* widget = visibleWidget(name);
    if (widget == nullptr) {
        return false;
    }
    if (kind == u"wait") {
        return true;
    }
    if (kind == u"text") {
        const QString shown = shownText(widget);
        *waitingFor = QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, shown, argument);
        return shown.contains(argument);
    }
    if (kind == u"print") {
        say(stdout, name + QStringLiteral(": ") + shownText(widget));
        return true;
    }
    *waitingFor = QStringLiteral("%1 is disabled").arg(name);
    // The steps above only look, so they work on disabled widgets as well; those below act on the
    // widget.
    if (!widget->isEnabled()) {
        return false;
    }
    if (kind == u"click") {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        return true;
    }
    if (kind == u"type") {
        widget->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->selectAll();
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
            area->selectAll();
        }
        // Deleting the selection first means that "type:name=" with no text leaves the input
        // empty.
        QTest::keyClick(widget, Qt::Key_Delete);
        QTest::keyClicks(widget, argument);
        return true;
    }
    if (kind == u"key") {
        // Only the first combination is pressed, with its modifiers: "Ctrl+S" becomes the S key
        // with Control held.
        const QKeyCombination key = QKeySequence::fromString(argument)[0];
        QTest::keyClick(widget, key.key(), key.keyboardModifiers());
        return true;
    }
    if (kind == u"row") {
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        const int row = argument.toInt();
        *waitingFor = QStringLiteral("%1 has no row %2").arg(name).arg(row);
        // With three rows, 0 to 2 pass; a higher row waits, which gives a list time to fill.
        if (!view || !view->model() || view->model()->rowCount() <= row) {
            return false;
        }
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolling comes first because visualRect() is in viewport coordinates, and a row out of
        // view would put the click outside the viewport.
        view->scrollTo(index);
        const QRect box = view->visualRect(index);
        if (box.isEmpty()) {
            return false;
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        return true;
    }
    *waitingFor = QStringLiteral("a step of a kind this script knows");
    return false;
}

void WindowScript::finish(int exitCode)
{
    // Without this a later tick would find no steps left and call finish(0), even after a failure.
    m_timer.stop();
    m_next = int(m_steps.size());
    QCoreApplication::exit(exitCode);
}

} // namespace bv::app
