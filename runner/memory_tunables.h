#pragma once

#include <optional>
#include <string>

namespace bv::runner {

// The setting of the GNU C library (GLIBC_TUNABLES, read only when a program starts) that lets its
// allocator put the heaps in transparent huge pages where the system gives them on request. Opening
// a large workspace fills many megabytes of new memory, and each small page of it costs a fault of
// its own; on a virtual machine a fault costs several times more than on bare metal.
inline constexpr char HugePageTunable[] = "glibc.malloc.hugetlb";

// The value GLIBC_TUNABLES must take to ask for huge pages, given its value now (null when unset);
// none when it names the setting already, whatever value it gives it (a user's own choice stays).
std::optional<std::string> tunablesWithHugePages(const char* current);

} // namespace bv::runner
