#include "app/app_interface.h"
#include "app/root_view.h"

#include <QWidget>

extern "C" __attribute__((visibility("default"))) QWidget* bv_app_start(const QStringList& arguments,
                                                                         bv::app::Host& host)
{
    // The arguments reach the library unchanged; no command-line option is defined yet.
    Q_UNUSED(arguments);
    return bv::app::createRootView(host);
}
