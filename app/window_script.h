#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace bv::app {

// Test seam, built only with the test hooks: drives the real program's window from a script file,
// as a person would, for the tests that start the program itself. One step per line ("#" starts a
// comment). A name is an object name, or "outer/inner" for a widget inside another; every step
// waits, up to its time limit, until the window lets it happen:
//   click:<name>         clicks the visible, enabled widget of that object name, or the item of an
//                        open menu of that name
//   type:<name>=<text>   replaces the text of that input, typed key by key
//   key:<name>=<key>     presses the key ("Return") on that widget
//   row:<name>=<n>       clicks row n (from 0) of that list
//   wait:<name>          waits until a widget of that name is visible
//   gone:<name>          waits until none is visible
//   text:<name>=<text>   waits until the visible widget of that name shows a text containing <text>
//   print:<name>         writes "<name>: <its text>" on standard output
//   route:<path>         opens the page of that route, as a link to it would
//   resize:<w>x<h>       gives the window that size
//   shot:<file.png>      saves the window as a picture, once it has settled for 400 ms
//   timeout:<ms>         the time limit of the steps that follow (20000 at first)
// At the end the program ends with exit code 0; at the first step that cannot happen in time it
// writes the step and what it waited for on standard error, saves the window beside the script
// ("<script>.failed.png") and ends with exit code 3.
class WindowScript final : public QObject
{
    Q_OBJECT

public:
    WindowScript(QWidget* root, QStringList steps, QString scriptPath);

    // Starts the script that the environment variable BREVANTO_UI_SCRIPT names, over the root view;
    // does nothing when the variable is unset. A script that cannot be read ends the program.
    static void startFromEnvironment(QWidget* root);

private:
    void tick();
    // Runs the step when the window lets it; false while it must wait (with what it waits for).
    bool attempt(const QString& step, QString* waitingFor);
    void finish(int exitCode);

    QWidget* m_root;
    QStringList m_steps;
    QString m_scriptPath;
    int m_next = 0;
    int m_timeLimitMs = 20000;
    QElapsedTimer m_stepClock;
    QTimer m_timer;
};

} // namespace bv::app
