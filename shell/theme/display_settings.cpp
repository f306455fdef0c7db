#include "shell/theme/display_settings.h"

#include <QtGlobal>

#ifdef BV_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include <algorithm>
#include <optional>

namespace bv::theme {
namespace {

std::optional<bool> desktopDisablesAnimations()
{
#ifdef BV_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // A short wait: a desktop without the portal must not delay the first window.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    QVariant value = reply.arguments().constFirst();
    while (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    if (value.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return !value.toBool();
#else
    return std::nullopt;
#endif
}

} // namespace

DisplaySettings& DisplaySettings::instance()
{
    static DisplaySettings settings;
    return settings;
}

DisplaySettings::DisplaySettings()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("BREVANTO_TEXT_SCALE").toDouble(&ok);
    if (ok) {
        m_textScale = std::clamp(scale, 0.5, 3.0);
    }
    const QString reduce = qEnvironmentVariable("BREVANTO_REDUCE_MOTION");
    if (reduce == QLatin1String("1") || reduce == QLatin1String("0")) {
        m_reduceMotion = reduce == QLatin1String("1");
    } else {
        m_reduceMotion = desktopDisablesAnimations().value_or(false);
    }
}

void DisplaySettings::setTextScale(qreal scale)
{
    scale = std::clamp(scale, 0.5, 3.0);
    if (!qFuzzyCompare(scale, m_textScale)) {
        m_textScale = scale;
        emit changed();
    }
}

void DisplaySettings::setReduceMotion(bool reduce)
{
    if (reduce != m_reduceMotion) {
        m_reduceMotion = reduce;
        emit changed();
    }
}

} // namespace bv::theme
