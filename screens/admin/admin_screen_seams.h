#pragma once

// What the administrator dashboard's screens take from the application: the platform's save
// dialog, clipboard and browser, the snackbar, reduced motion and the address of App Store
// Connect's trends page (a setting). Tests give fakes.

#include "core/delay_timer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace bv::platform {
class FileDialogs;
}

namespace bv::admin {

// Where the downloads card sends an administrator for Apple's own download figures.
inline constexpr char DefaultAppStoreTrendsUrl[] = "https://appstoreconnect.apple.com/trends";

struct AdminScreenSeams
{
    std::shared_ptr<platform::FileDialogs> dialogs;
    // Puts a text on the clipboard; false when that failed.
    std::function<bool(const QString& text)> copyText;
    // Opens a link in the external browser; false when nothing opened it.
    std::function<bool(const QUrl& url)> openUrl;
    // Shows the snackbar for 4 s.
    std::function<void(const QString& text)> showMessage;
    std::function<bool()> reduceMotion;
    QUrl appStoreTrendsUrl = QUrl(QString::fromLatin1(DefaultAppStoreTrendsUrl));
    // Test seam: the search delay of the accounts list; none runs it on the event loop.
    std::function<std::unique_ptr<core::DelayTimer>()> searchTimer;
};

} // namespace bv::admin
