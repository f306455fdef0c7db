/*
 * Opens URLs through the desktop's handler, turning invalid ones down first.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>

namespace bv::platform {

bool DesktopUrlLauncher::openUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace bv::platform
