/*
 * Defines the appearance options and the value type that holds the organizer's choices. Names,
 * labels, allowed values and defaults come from one static table indexed by the enum. withValue is
 * the gate in front of the stored map: it checks a value against that table, and both fromJson and
 * the presets go through it, so neither can store a disallowed value or a default. Reads take the
 * other way through valueOf, which fills in the default where the map has no entry.
 */
#include "shell/theme/workspace_appearance.h"

#include <QHash>

namespace bv::theme {
namespace {

// One row of the table. The first entry of values is the default, so reordering that list changes
// what an unset option means.
struct OptionInfo
{
    QString name;
    QString label;
    QStringList values;
};

const OptionInfo& info(AppearanceOption option)
{
    // Rows are found by the enum's integer value and must stand in the order of AppearanceOption:
    // corners is 5 and takes the sixth row. The value strings are also what the JSON holds and
    // what the colour code compares with, so a renamed value makes an older saved choice fall back
    // to the default.
    static const QList<OptionInfo> table = {
        {QStringLiteral("base"),
         QStringLiteral("Base color"),
         {QStringLiteral("Neutral"), QStringLiteral("Slate"), QStringLiteral("Stone"), QStringLiteral("High contrast")}},
        {QStringLiteral("accent"),
         QStringLiteral("Accent color"),
         {QStringLiteral("Graphite"),
          QStringLiteral("Blue"),
          QStringLiteral("Teal"),
          QStringLiteral("Violet"),
          QStringLiteral("Amber")}},
        {QStringLiteral("chart"),
         QStringLiteral("Chart color"),
         {QStringLiteral("Match accent"),
          QStringLiteral("Blue"),
          QStringLiteral("Teal"),
          QStringLiteral("Violet"),
          QStringLiteral("Amber")}},
        {QStringLiteral("body"),
         QStringLiteral("Interface font"),
         {QStringLiteral("Geist"), QStringLiteral("Manrope"), QStringLiteral("System")}},
        {QStringLiteral("heading"),
         QStringLiteral("Heading font"),
         {QStringLiteral("Match interface"), QStringLiteral("Newsreader")}},
        {QStringLiteral("corners"),
         QStringLiteral("Corners"),
         {QStringLiteral("Soft"), QStringLiteral("Square"), QStringLiteral("Rounded")}},
        {QStringLiteral("spacing"), QStringLiteral("Spacing"), {QStringLiteral("Standard"), QStringLiteral("Comfortable")}},
        {QStringLiteral("menus"), QStringLiteral("Navigation emphasis"), {QStringLiteral("Subtle"), QStringLiteral("Bold")}},
        {QStringLiteral("icons"), QStringLiteral("Navigation icons"), {QStringLiteral("Outline"), QStringLiteral("Solid")}},
    };
    return table[static_cast<int>(option)];
}

} // namespace

const QList<AppearanceOption>& appearanceOptions()
{
    // fromJson and qHash walk this list, so an option left out here would be neither read back nor
    // hashed.
    static const QList<AppearanceOption> options = {AppearanceOption::base,
                                                    AppearanceOption::accent,
                                                    AppearanceOption::chart,
                                                    AppearanceOption::body,
                                                    AppearanceOption::heading,
                                                    AppearanceOption::corners,
                                                    AppearanceOption::spacing,
                                                    AppearanceOption::menus,
                                                    AppearanceOption::icons};
    return options;
}

QString optionName(AppearanceOption option)
{
    return info(option).name;
}

QString optionLabel(AppearanceOption option)
{
    return info(option).label;
}

const QStringList& optionValues(AppearanceOption option)
{
    return info(option).values;
}

QString optionDefault(AppearanceOption option)
{
    // constFirst needs a non-empty list, so every row of the table must hold at least one value.
    return info(option).values.constFirst();
}

QString WorkspaceAppearance::valueOf(AppearanceOption option) const
{
    return m_values.value(option, optionDefault(option));
}

WorkspaceAppearance WorkspaceAppearance::withValue(AppearanceOption option, const QString& value) const
{
    // The match is case-sensitive, so "slate" is refused where "Slate" is allowed. The second test
    // looks at the effective value, so choosing the default for an unset option ends here too.
    if (!optionValues(option).contains(value) || valueOf(option) == value) {
        return *this;
    }
    // The copy shares its map with this object until the write below detaches it, so this object
    // stays as it was.
    WorkspaceAppearance changed = *this;
    // Dropping the entry gives each appearance a single representation. operator== compares the
    // maps, so Blue set back to Graphite has to leave the same empty map as an untouched
    // appearance.
    if (value == optionDefault(option)) {
        changed.m_values.remove(option);
    } else {
        changed.m_values.insert(option, value);
    }
    return changed;
}

core::Json WorkspaceAppearance::toJson() const
{
    core::Json json = core::Json::object();
    // QMap keeps the enum order, which is the declared option order.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        json[core::toStdString(optionName(it.key()))] = core::toStdString(it.value());
    }
    return json;
}

WorkspaceAppearance WorkspaceAppearance::fromJson(const core::Json& data)
{
    WorkspaceAppearance appearance;
    if (!data.is_object()) {
        return appearance;
    }
    // Walking the known options instead of the input's keys is what drops unknown keys.
    for (const AppearanceOption option : appearanceOptions()) {
        const auto entry = data.find(core::toStdString(optionName(option)));
        // The type is tested first because get<std::string>() throws on a value that is not text.
        if (entry != data.end() && entry->is_string()) {
            // A disallowed text returns the appearance unchanged, so one bad entry does not cost
            // the others.
            appearance = appearance.withValue(option, core::toQString(entry->get<std::string>()));
        }
    }
    return appearance;
}

const QList<AppearancePreset>& appearancePresets()
{
    // Built once, on first use. withValue ignores a value it does not know, so a misspelt one here
    // would go missing without an error; the exact JSON in the tests guards against that.
    static const QList<AppearancePreset> presets = [] {
        using O = AppearanceOption;
        const WorkspaceAppearance none;
        return QList<AppearancePreset>{
            {QStringLiteral("Neutral"), none},
            {QStringLiteral("Club"),
             none.withValue(O::base, QStringLiteral("Slate"))
                 .withValue(O::accent, QStringLiteral("Blue"))
                 .withValue(O::corners, QStringLiteral("Rounded"))
                 .withValue(O::icons, QStringLiteral("Solid"))},
            {QStringLiteral("Editorial"),
             none.withValue(O::base, QStringLiteral("Stone"))
                 .withValue(O::accent, QStringLiteral("Teal"))
                 .withValue(O::heading, QStringLiteral("Newsreader"))
                 .withValue(O::chart, QStringLiteral("Amber"))},
            {QStringLiteral("High contrast"),
             none.withValue(O::base, QStringLiteral("High contrast"))
                 .withValue(O::corners, QStringLiteral("Square"))
                 .withValue(O::menus, QStringLiteral("Bold"))
                 .withValue(O::spacing, QStringLiteral("Comfortable"))
                 .withValue(O::icons, QStringLiteral("Solid"))},
        };
    }();
    return presets;
}

size_t qHash(const WorkspaceAppearance& appearance, size_t seed)
{
    // Position matters in the hash: "Teal" as accent and "Teal" as chart fall on different places
    // of the nine-entry list and so count as different input.
    QStringList effective;
    for (AppearanceOption option : appearanceOptions()) {
        effective.append(appearance.valueOf(option));
    }
    return qHashRange(effective.cbegin(), effective.cend(), seed);
}

} // namespace bv::theme
