#include "runner/main_window.h"

#include "runner/colour_scheme.h"

namespace bv::runner {

MainWindow::MainWindow(QWidget* content, bool dark)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Brevanto"));
    setGeometry(QRect(InitialOrigin, InitialSize));
    setCentralWidget(content);
    applyTitleBarTheme(*this, dark);
}

} // namespace bv::runner
