#pragma once

#include <QMainWindow>

namespace bv::runner {

// The program's one top-level window; it holds the application's root view as its content.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // Device-independent geometry asked for at start; Qt scales it to the monitor's DPI.
    static constexpr QPoint InitialOrigin{10, 10};
    static constexpr QSize InitialSize{1280, 720};

    explicit MainWindow(QWidget* content, bool dark);
};

// The start geometry inside a screen's available area: the asked-for origin and size, shrunk and
// moved just enough that no edge of the window lies off the screen or under its panels.
[[nodiscard]] QRect fitInitialGeometry(const QRect& available);

} // namespace bv::runner
