/*
 * Combines three sources into the values in effect: overrides, the chosen settings and, for
 * motion, the desktop's wish. The constructor reads the environment and, without a motion
 * override, asks the desktop over D-Bus and starts watching it. After that the setters and
 * attach() change the members through update(), which compares the values in effect before and
 * after and so decides whether changed() is emitted. An attached repository is written before the
 * member changes.
 */
#include "shell/theme/display_settings.h"

#include "store/workspace_repository.h"

#include <QLoggingCategory>
#include <QtGlobal>

#ifdef BV_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include <algorithm>
#include <cmath>

namespace bv::theme {
namespace {

Q_LOGGING_CATEGORY(lcDisplay, "bv.theme.display")

const QString TextScaleKey = QStringLiteral("textScale");
const QString ReduceMotionKey = QStringLiteral("reduceMotion");
// The bounds are used in two ways: a stored scale outside them is rejected, while one that is set
// or overridden is clamped. A stored 4 is ignored, but setTextScale(4) gives 3.
constexpr qreal MinScale = 0.5;
constexpr qreal MaxScale = 3.0;

#ifdef BV_HAVE_DBUS
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString InterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString AnimationsKey = QStringLiteral("enable-animations");

// "enable-animations" as the portal sends it: a boolean, possibly wrapped in variants.
std::optional<bool> animationsDisabled(QVariant value)
{
    // Unwraps as many layers as there are, since a reply can hold a variant inside a variant.
    while (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    // Checked by exact type, because toBool() would also convert numbers and strings. The result
    // is inverted: animations enabled (true) means do not reduce (false).
    if (value.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return !value.toBool();
}

// Gives none when there is no session bus, no proper reply within 250 ms or no boolean in it;
// reduceMotion() counts none as no wish.
std::optional<bool> desktopDisablesAnimations()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, PortalSettings, QStringLiteral("Read"));
    call << InterfaceNamespace << AnimationsKey;
    // A short wait: a desktop without the portal must not delay the first window.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return animationsDisabled(reply.arguments().constFirst());
}

// Follows the desktop's animation setting while the program runs.
class DesktopMotionWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit DesktopMotionWatcher(DisplaySettings& settings)
        : QObject(&settings)
        , m_settings(settings)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            // The slot is matched by its text at run time, so renaming it or changing its
            // parameter types breaks the connection without a compile error.
            bus.connect(PortalService,
                        PortalPath,
                        PortalSettings,
                        QStringLiteral("SettingChanged"),
                        this,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        }
    }

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
    {
        // The signal also reports other settings, hence the filter. A value that is not a boolean
        // leaves the last known wish in place.
        if (nameSpace == InterfaceNamespace && key == AnimationsKey) {
            if (const std::optional<bool> disabled = animationsDisabled(value.variant())) {
                m_settings.setDesktopReducesMotion(*disabled);
            }
        }
    }

private:
    DisplaySettings& m_settings;
};
#endif

std::optional<qreal> scaleOverride()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("BREVANTO_TEXT_SCALE").toDouble(&ok);
    // An unset variable is an empty string and fails to parse. The finite check is needed because
    // "nan" parses, and clamp would let it through. A value of "9" becomes 3.
    if (!ok || !std::isfinite(scale)) {
        return std::nullopt;
    }
    return std::clamp<qreal>(scale, MinScale, MaxScale);
}

std::optional<bool> motionOverride()
{
    const QString reduce = qEnvironmentVariable("BREVANTO_REDUCE_MOTION");
    // Just these two texts count; "true", for example, is no override.
    if (reduce == QLatin1String("1") || reduce == QLatin1String("0")) {
        return reduce == QLatin1String("1");
    }
    return std::nullopt;
}

} // namespace

DisplaySettings& DisplaySettings::instance()
{
    static DisplaySettings settings;
    return settings;
}

DisplaySettings::DisplaySettings()
    : m_scaleOverride(scaleOverride())
    , m_motionOverride(motionOverride())
{
#ifdef BV_HAVE_DBUS
    // With an override the desktop is not asked: tests and hand runs start at once.
    if (!m_motionOverride) {
        m_desktopReduces = desktopDisablesAnimations();
        // Passes *this instead of calling instance(), which is still constructing its static at
        // this point and must not be entered again. The settings object, as parent, owns the
        // watcher.
        new DesktopMotionWatcher(*this);
    }
#endif
}

qreal DisplaySettings::textScale() const
{
    return m_scaleOverride.value_or(m_textScale);
}

bool DisplaySettings::reduceMotion() const
{
    if (m_motionOverride) {
        return *m_motionOverride;
    }
    return m_reduceMotion || m_desktopReduces.value_or(false);
}

template <typename Change>
void DisplaySettings::update(Change change)
{
    // Compares what callers see, not the members: with an override of 2, a change of the stored
    // scale from 1 to 1.25 stays 2 before and after, so nothing is emitted.
    const qreal scale = textScale();
    const bool reduce = reduceMotion();
    change();
    // qFuzzyCompare is unreliable around zero, which cannot occur here as scales are at least 0.5.
    if (!qFuzzyCompare(scale, textScale()) || reduce != reduceMotion()) {
        emit changed();
    }
}

void DisplaySettings::attach(store::WorkspaceRepository* repository)
{
    m_repository = repository;
    if (repository == nullptr) {
        return;
    }
    // Starts from the current values, so a missing or unusable entry keeps what was in effect.
    qreal scale = m_textScale;
    bool reduce = m_reduceMotion;
    if (const std::optional<core::Json> stored = repository->setting(TextScaleKey)) {
        if (stored->is_number() && std::isfinite(stored->get<double>()) && stored->get<double>() >= MinScale
            && stored->get<double>() <= MaxScale) {
            scale = stored->get<double>();
        } else {
            qCWarning(lcDisplay) << "Ignoring the stored text scale, which is not a number from 0.5 to 3.";
        }
    }
    if (const std::optional<core::Json> stored = repository->setting(ReduceMotionKey)) {
        if (stored->is_boolean()) {
            reduce = stored->get<bool>();
        } else {
            qCWarning(lcDisplay) << "Ignoring the stored reduce-motion setting, which is not true or false.";
        }
    }
    // Both members change in one update, so listeners get one signal at most. The setters would
    // write the values just read back to the repository.
    update([&] {
        m_textScale = scale;
        m_reduceMotion = reduce;
    });
}

void DisplaySettings::setTextScale(qreal scale)
{
    // Must come before the clamp, which would pass NaN on into the member and the repository.
    if (!std::isfinite(scale)) {
        return;
    }
    scale = std::clamp<qreal>(scale, MinScale, MaxScale);
    // Written even while an override hides the setting. The write stands before update(), so an
    // exception from it leaves the member untouched.
    if (m_repository != nullptr) {
        m_repository->writeSetting(TextScaleKey, core::Json(static_cast<double>(scale)));
    }
    update([&] { m_textScale = scale; });
}

void DisplaySettings::setReduceMotion(bool reduce)
{
    if (m_repository != nullptr) {
        m_repository->writeSetting(ReduceMotionKey, core::Json(reduce));
    }
    update([&] { m_reduceMotion = reduce; });
}

void DisplaySettings::setOverrides(std::optional<qreal> textScale, std::optional<bool> reduceMotion)
{
    update([&] {
        // Clamped like a chosen scale, so code that reads textScale() can rely on 0.5 to 3 here
        // too.
        m_scaleOverride =
            textScale ? std::optional<qreal>(std::clamp<qreal>(*textScale, MinScale, MaxScale)) : std::nullopt;
        m_motionOverride = reduceMotion;
    });
}

void DisplaySettings::setDesktopReducesMotion(std::optional<bool> reduce)
{
    update([&] { m_desktopReduces = reduce; });
}

QFont scaledFont(QFont base, qreal pixels)
{
    // 13 pixels at scale 1.5 are 19.5 and round to 20. The lower limit of 1 is there because QFont
    // needs a pixel size above zero.
    base.setPixelSize(qMax(1, qRound(pixels * textScale())));
    return base;
}

} // namespace bv::theme

#ifdef BV_HAVE_DBUS
#include "display_settings.moc"
#endif
