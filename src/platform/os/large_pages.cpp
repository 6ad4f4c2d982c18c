#include "platform/os/large_pages.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
constexpr const char *kTunable = "glibc.malloc.hugetlb=1";
constexpr const char *kMarker = "QRX_LARGE_PAGES";
}  // namespace

void RestartWithLargePages(int argc, char **argv) {
    (void)argc;
    if (std::getenv(kMarker))
        return;  // already restarted (or the user chose the settings): never loop
    setenv(kMarker, "1", 1);
    const char *current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, "glibc.malloc.hugetlb"))
        return;
    std::string tunables = current && *current ? std::string(current) + ":" + kTunable : kTunable;
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    execv("/proc/self/exe", argv);
    // The restart failed: go on without large pages.
}
