#pragma once

#include <QByteArray>
#include <QFuture>
#include <QIcon>
#include <QString>
#include <QUrl>

#include <functional>

namespace bv::shell {

// What the shell takes from the platform: the browser, the desktop's colour preference, reduced
// motion, the icons and flags. Tests give fakes.
struct ShellPlatform
{
    // Opens a link in the external browser; false when nothing opened it.
    std::function<bool(const QUrl& url)> openUrl;
    std::function<bool()> prefersDark;
    std::function<bool()> reduceMotion;
    // An icon by its Material Symbols name ("folder_open", "folder-fill"); a null icon when absent.
    std::function<QIcon(const QString& name)> icon;
    std::function<QIcon(const QString& federation)> flag;
    // The maker's public web site ("https://brevanto.app"), for tutorials and legal pages.
    QString websiteAddress;
    // Puts a text on the clipboard; false when that failed.
    std::function<bool(const QString& text)> copyText;
    // Reads an asset of the application by its key ("assets/docs/user-manual.md").
    std::function<QFuture<QByteArray>(const QString& key)> readAsset;
};

} // namespace bv::shell
