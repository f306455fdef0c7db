#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace bv::platform {
class FileDialogs;
class Printing;
class SecureStore;
} // namespace bv::platform

namespace bv::store {
class DocumentDb;
}

namespace bv::app {

class Host;

// What the start-up takes from its surroundings; the defaults are the real ones, tests replace them.
struct StartupOptions
{
    // The per-user application-support folder; empty when the platform reports none.
    std::function<QString()> applicationSupportFolder;
    // The service base address (the build setting, or the address of this run in the test builds).
    QString serviceAddress;
    std::function<std::unique_ptr<platform::SecureStore>()> secureStore;
    QString assetsFolder;
    // The desktop's light or dark preference, for the "system" theme mode.
    std::function<bool()> prefersDark = [] { return false; };
    // Opens a link in the external browser; false when nothing opened it.
    std::function<bool(const QUrl&)> openUrl = [](const QUrl&) { return false; };
    // The maker's public web site (a build setting by default).
    QString websiteAddress = QStringLiteral(BREVANTO_WEBSITE_URL);
    // Calls the function, while context lives, each time that preference changes.
    std::function<void(QObject* context, std::function<void()> changed)> watchPreference =
        [](QObject*, std::function<void()>) {};
    // Test seams: the save dialog and the printing service of the PDF reports; none gives the
    // desktop's own dialogs over the window in use.
    std::shared_ptr<platform::FileDialogs> reportDialogs;
    std::shared_ptr<platform::Printing> reportPrinting;

    static StartupOptions defaults();
};

// Opens, creating it when missing, "brevanto.db" in the application-support folder. Throws
// LoadError when the platform reports no such folder or the file cannot be opened or read.
std::unique_ptr<store::DocumentDb> openWorkspaceDatabase(const QString& applicationSupportFolder);

// The start-up: registers the licence notices, opens the workspace database, builds the repository
// and the controller, waits for the first load, and gives the view the main window shows. When any
// step from the opening on fails, the view is the storage-error page with the failure's own text,
// and the database file is left as it was. The host's form gives no view at all (null) when the
// service address given for this run is refused; the sentence is written on standard error.
QWidget* createRootView(Host& host);
QWidget* createRootView(const StartupOptions& options);

} // namespace bv::app
