/*
 * Follows the dark or light preference on Linux through the desktop portal on the session bus. The
 * constructor reads the value once and then listens for change signals, and both paths use
 * preferenceOf() to interpret it. Where the portal gives no clear answer, the fallback taken from
 * the application's palette decides.
 */
#include "runner/colour_scheme.h"
#include "runner/portal_colour_scheme.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace bv::runner {
namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString ColourSchemeKey = QStringLiteral("color-scheme");

// Returns nothing when the bus is not connected, the call fails or times out, or the value states
// no preference. The caller then uses its fallback.
std::optional<bool> readPortal(QDBusConnection bus)
{
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    call << AppearanceGroup << ColourSchemeKey;
    // A short wait: a desktop without the portal must not delay the first window.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return PortalColourScheme::preferenceOf(reply.arguments().constFirst());
}

} // namespace

PortalColourScheme::PortalColourScheme(const QDBusConnection& bus, bool fallbackDark, QObject* parent)
    : ColourScheme(readPortal(bus).value_or(fallbackDark), parent)
    , m_fallbackDark(fallbackDark)
{
    if (bus.isConnected()) {
        // Qt's D-Bus signals connect only by signature text; the slot's signature is fixed above.
        QDBusConnection(bus).connect(PortalService,
                                     PortalPath,
                                     SettingsInterface,
                                     QStringLiteral("SettingChanged"),
                                     this,
                                     SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
}

std::optional<bool> PortalColourScheme::preferenceOf(const QVariant& value)
{
    QVariant inner = value;
    // A value can arrive wrapped in several variants, so unwrapping goes on until a plain value is
    // left.
    while (inner.canConvert<QDBusVariant>()) {
        inner = inner.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    // Only 1 (dark) and 2 (light) state a preference. For example, 0, 7 and text that is no number
    // all give an empty result.
    if (!ok || (scheme != 1 && scheme != 2)) {
        return std::nullopt;
    }
    return scheme == 1;
}

void PortalColourScheme::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != AppearanceGroup || key != ColourSchemeKey) {
        return;
    }
    // A change to "no preference" returns to the fallback instead of keeping the last value.
    setPrefersDark(preferenceOf(value.variant()).value_or(m_fallbackDark));
}

std::unique_ptr<ColourScheme> followDesktopColourScheme(QObject* parent)
{
    // Lightness runs from 0 to 255, so a window background in the darker half counts as dark. This
    // needs an existing QGuiApplication.
    const bool paletteDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return std::make_unique<PortalColourScheme>(QDBusConnection::sessionBus(), paletteDark, parent);
}

void applyTitleBarTheme(QWidget& window, bool dark)
{
    Q_UNUSED(window);
    Q_UNUSED(dark);
}

} // namespace bv::runner
