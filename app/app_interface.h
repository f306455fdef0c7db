#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

namespace bv::app {

// What the runner program offers the application library: the few platform services that live in
// the program rather than in the library.
class Host
{
public:
    // Called with the desktop's new preference: true when it now asks for a dark appearance.
    using AppearanceListener = std::function<void(bool prefersDark)>;

    virtual ~Host() = default;

    // True when the desktop asks applications for a dark appearance; follows the desktop's changes.
    virtual bool prefersDarkAppearance() const = 0;
    // Opens a link in the user's browser; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Calls listener on the UI thread each time the desktop's light or dark preference changes while
    // the program runs, after prefersDarkAppearance() has taken the new value. The listener belongs
    // to context: it is dropped when context is destroyed, so it never runs for a view that is gone.
    // A host that cannot learn of changes keeps the default, which never calls the listener.
    virtual void addAppearanceListener(QObject* context, AppearanceListener listener)
    {
        static_cast<void>(context);
        static_cast<void>(listener);
    }
};

} // namespace bv::app

// The one entry point of the application library, resolved by the runner at run time. It builds the
// root view of the main window and gives it to the caller, who owns it. The arguments are the
// program's command-line arguments without the program name.
extern "C" {
using BvAppStartFunction = QWidget* (*)(const QStringList& arguments, bv::app::Host& host);
}

inline constexpr char BvAppStartSymbol[] = "bv_app_start";
