#include "runner/colour_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace bv::runner {
namespace {

// The freedesktop portal's "color-scheme": 0 no preference, 1 prefers dark, 2 prefers light.
std::optional<bool> portalPrefersDark()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // A short wait: a desktop without the portal must not delay the first window.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    QVariant value = reply.arguments().constFirst();
    // The value arrives wrapped in one or two variants depending on the portal's version.
    while (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme == 0) {
        return std::nullopt;
    }
    return scheme == 1;
}

} // namespace

bool desktopPrefersDark()
{
    if (const std::optional<bool> portal = portalPrefersDark()) {
        return *portal;
    }
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

void applyTitleBarTheme(QWidget& window, bool dark)
{
    Q_UNUSED(window);
    Q_UNUSED(dark);
}

} // namespace bv::runner
