#include "runner/colour_scheme.h"
#include "win32/colour_setting.h"
#include "win32/title_bar.h"

#include <QMetaObject>
#include <QWidget>

namespace bv::runner {
namespace {

bool settingPrefersDark()
{
    // Without the value Windows shows its light look.
    return !win32::appsUseLightTheme().value_or(true);
}

// Reads the user's setting at start and again whenever Windows writes it. The registry's own change
// notice is used rather than Qt's theme change event, which Qt sends only in some of its dark-mode
// settings.
class RegistryColourScheme final : public ColourScheme
{
public:
    explicit RegistryColourScheme(QObject* parent)
        : ColourScheme(settingPrefersDark(), parent)
        // The watch calls on a thread of its own; the setting is read again on the UI thread. As a
        // member, the watch ends before the scheme's QObject does, and a call still queued for the
        // scheme is dropped with it.
        , m_watch([this] {
            QMetaObject::invokeMethod(
                this, [this] { setPrefersDark(settingPrefersDark()); }, Qt::QueuedConnection);
        })
    {
    }

private:
    win32::ColourSettingWatch m_watch;
};

} // namespace

std::unique_ptr<ColourScheme> followDesktopColourScheme(QObject* parent)
{
    return std::make_unique<RegistryColourScheme>(parent);
}

void applyTitleBarTheme(QWidget& window, bool dark)
{
    win32::setDarkTitleBar(reinterpret_cast<void*>(window.winId()), dark);
}

} // namespace bv::runner
