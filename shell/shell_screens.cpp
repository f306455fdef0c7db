/*
 * Finds the registered factory for a section or page and returns a pointer into the hash, valid
 * only until that hash changes, or null when there is none.
 */
#include "shell/shell_screens.h"

#include "shell/workspace_routes.h"

namespace bv::shell {

const ShellScreens::SectionFactory* ShellScreens::section(SectionScreen screen) const
{
    const auto it = m_sections.constFind(int(screen));
    return it == m_sections.constEnd() ? nullptr : &*it;
}

const ShellScreens::PageFactory* ShellScreens::page(const QString& path) const
{
    // Pages are stored by route pattern, so different paths of one route share a factory.
    const std::optional<RouteDefinition> route = findRoute(path);
    if (!route) {
        return nullptr;
    }
    const auto it = m_pages.constFind(route->pattern);
    return it == m_pages.constEnd() ? nullptr : &*it;
}

} // namespace bv::shell
