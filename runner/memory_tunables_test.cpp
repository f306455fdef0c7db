#include "runner/memory_tunables.h"

#include <gtest/gtest.h>

#include <vector>

namespace bv::runner {
namespace {

TEST(MemoryTunables, asksForHugePagesUnlessTheSettingIsNamedAlready)
{
    struct Case
    {
        const char* current;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // Another setting whose name only begins like it is another setting.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        // Named already, by the user or by the start before this one: left as it is.
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
        {"glibc.malloc.hugetlb", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tunablesWithHugePages(c.current), c.expected) << (c.current ? c.current : "(unset)");
    }
}

} // namespace
} // namespace bv::runner
