#pragma once

// The organizer's appearance choices (base colour, accent, fonts, corners, spacing, navigation
// style) as an immutable value, its JSON form stored under "workspaceAppearance", and the presets
// that the appearance screen offers.

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace bv::theme {

// The nine appearance options, in their declared order (the order of the JSON form).
enum class AppearanceOption
{
    base,
    accent,
    chart,
    body,
    heading,
    corners,
    spacing,
    menus,
    icons,
};

// Every option in declared order.
const QList<AppearanceOption>& appearanceOptions();
// The JSON key ("base", "accent", ...).
QString optionName(AppearanceOption option);
// The label shown on screen ("Base color", ...).
QString optionLabel(AppearanceOption option);
// The allowed values, default first.
const QStringList& optionValues(AppearanceOption option);
QString optionDefault(AppearanceOption option);

// The chosen value of each option. Only values that differ from the option's default are held,
// so the all-defaults appearance is empty. Every change gives a new value.
class WorkspaceAppearance final
{
public:
    WorkspaceAppearance() = default;

    // The stored value, else the option's default.
    QString valueOf(AppearanceOption option) const;
    // The appearance with the option set; the same appearance when the value is not allowed or
    // already chosen. Setting the default removes the option.
    WorkspaceAppearance withValue(AppearanceOption option, const QString& value) const;
    // The options whose value differs from the default, with their values.
    const QMap<AppearanceOption, QString>& values() const { return m_values; }
    bool isDefault() const { return m_values.isEmpty(); }

    // The JSON object of the non-default values, keys in declared option order.
    core::Json toJson() const;
    // Reads any JSON value: a non-object gives the defaults; unknown keys, non-text and
    // disallowed values are ignored. Never throws.
    static WorkspaceAppearance fromJson(const core::Json& data);

    friend bool operator==(const WorkspaceAppearance&, const WorkspaceAppearance&) = default;

private:
    QMap<AppearanceOption, QString> m_values;
};

// The combined hash of the effective values of the nine options in declared order (defaults
// included), so that equal appearances hash alike.
size_t qHash(const WorkspaceAppearance& appearance, size_t seed = 0);

struct AppearancePreset
{
    QString name;
    WorkspaceAppearance appearance;
};

// "Neutral", "Club", "Editorial", "High contrast", in this order.
const QList<AppearancePreset>& appearancePresets();

} // namespace bv::theme
