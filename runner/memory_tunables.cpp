/*
 * Scans the settings for the huge page name and appends it only when absent.
 */
#include "runner/memory_tunables.h"

#include <algorithm>
#include <string_view>

namespace bv::runner {

std::optional<std::string> tunablesWithHugePages(const char* current)
{
    const std::string_view tunables = current ? current : "";
    // Settings are "name=value" pairs joined by colons.
    for (std::size_t start = 0; start <= tunables.size();) {
        // For the last item find() gives npos, cut to the length; start then passes the end and
        // the loop stops.
        const std::size_t end = std::min(tunables.find(':', start), tunables.size());
        const std::string_view item = tunables.substr(start, end - start);
        // Without '=' the whole item is the name.
        if (item.substr(0, item.find('=')) == HugePageTunable) {
            return std::nullopt;
        }
        start = end + 1;
    }
    std::string value(tunables);
    if (!value.empty()) {
        value += ':';
    }
    return value + HugePageTunable + "=1";
}

} // namespace bv::runner
