#pragma once

#include "runner/colour_scheme.h"

#include <QDBusConnection>

#include <optional>

class QDBusVariant;
class QVariant;

namespace bv::runner {

// The freedesktop portal's "color-scheme" in "org.freedesktop.appearance", read once at start and
// then followed through the portal's SettingChanged signal. Where the portal is missing or states
// no preference, the given fallback (the palette's lightness at start) decides.
class PortalColourScheme final : public ColourScheme
{
    Q_OBJECT

public:
    PortalColourScheme(const QDBusConnection& bus, bool fallbackDark, QObject* parent = nullptr);

    // The preference a portal value states: the value arrives wrapped in one or two variants
    // depending on the portal's version; 1 prefers dark, 2 prefers light, 0 and anything else none.
    static std::optional<bool> preferenceOf(const QVariant& value);

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    bool m_fallbackDark = false;
};

} // namespace bv::runner
