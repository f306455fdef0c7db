/*
 * Builds the main window around the content widget and fits its start geometry to the primary
 * screen, or takes the asked-for one when there is no screen.
 */
#include "runner/main_window.h"

#include "runner/colour_scheme.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace bv::runner {

MainWindow::MainWindow(QWidget* content, bool dark)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Brevanto"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(screen != nullptr ? fitInitialGeometry(screen->availableGeometry())
                                  : QRect(InitialOrigin, InitialSize));
    setCentralWidget(content);
    applyTitleBarTheme(*this, dark);
}

QRect fitInitialGeometry(const QRect& available)
{
    if (available.isEmpty()) {
        return {MainWindow::InitialOrigin, MainWindow::InitialSize};
    }
    const QPoint origin = available.topLeft() + MainWindow::InitialOrigin;
    // QRect::right() is the last column inside, hence the + 1: from x 64, width 1216, origin 74,
    // there remain 1206.
    const int width = std::min(MainWindow::InitialSize.width(), available.right() + 1 - origin.x());
    const int height = std::min(MainWindow::InitialSize.height(), available.bottom() + 1 - origin.y());
    // An area narrower than the offset would give a zero or negative size.
    return {origin, QSize(std::max(width, 1), std::max(height, 1))};
}

} // namespace bv::runner
