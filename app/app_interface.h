#pragma once

#include <QStringList>
#include <QUrl>

class QWidget;

namespace bv::app {

// What the runner program offers the application library: the few platform services that live in
// the program rather than in the library.
class Host
{
public:
    virtual ~Host() = default;

    // True when the desktop asks applications for a dark appearance.
    virtual bool prefersDarkAppearance() const = 0;
    // Opens a link in the user's browser; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace bv::app

// The one entry point of the application library, resolved by the runner at run time. It builds the
// root view of the main window and gives it to the caller, who owns it. The arguments are the
// program's command-line arguments without the program name.
extern "C" {
using BvAppStartFunction = QWidget* (*)(const QStringList& arguments, bv::app::Host& host);
}

inline constexpr char BvAppStartSymbol[] = "bv_app_start";
