#include "app/app_interface.h"
#include "app/root_view.h"
#ifdef BV_TEST_HOOKS
#include "app/window_script.h"
#endif

#include <QWidget>

extern "C" __attribute__((visibility("default"))) QWidget* bv_app_start(const QStringList& arguments,
                                                                         bv::app::Host& host)
{
    // The arguments reach the library unchanged; no command-line option is defined yet.
    Q_UNUSED(arguments);
    QWidget* root = bv::app::createRootView(host);
#ifdef BV_TEST_HOOKS
    bv::app::WindowScript::startFromEnvironment(root);
#endif
    return root;
}
