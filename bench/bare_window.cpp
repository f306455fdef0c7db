// Not a benchmark by itself: the yardstick of bench/startup_time.sh. A bare Qt Widgets window (one
// main window with one label) that reports its first paint the way the program does
// (BREVANTO_STARTUP_TRACE=1) and closes after it (BREVANTO_QUIT_AFTER_PAINT=1), so the program's
// start-up is read against what the toolkit alone costs on the same machine in the same run.
#include "runner/first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt Widgets window"), &window));
    window.resize(1280, 720);
    bv::runner::FirstPaintProbe::install(window);
    window.show();
    return QApplication::exec();
}
