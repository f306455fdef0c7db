#pragma once

#include <QUrl>

namespace bv::platform {

// Opens links in the external browser.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    // False when nothing opened the link.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The desktop's handler of web links. Needs a QGuiApplication.
class DesktopUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace bv::platform
