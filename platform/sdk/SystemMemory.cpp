/*
 * Takes one snapshot of memory figures from three separate sources: sysinfo, the address-space
 * limit and /proc/self/statm. A source that fails leaves the figures it alone supplies at -1, and
 * the others are still read.
 */
#include "platform/sdk/SystemMemory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>

namespace tr {

MemoryFigures SystemMemory::Read() {
    MemoryFigures figures;
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        // The counts come in blocks of mem_unit bytes, so each is widened to 64 bits before it is
        // scaled.
        const auto unit = static_cast<std::int64_t>(info.mem_unit);
        figures.total = static_cast<std::int64_t>(info.totalram) * unit;
        figures.free = static_cast<std::int64_t>(info.freeram) * unit;
        figures.available = static_cast<std::int64_t>(info.freeram + info.bufferram) * unit;
        figures.max = figures.total;
    }
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto cap = static_cast<std::int64_t>(limit.rlim_cur);
        // A negative max means sysinfo gave nothing, so the limit stands alone. Otherwise the
        // smaller wins: a 4 GiB limit on a 16 GiB machine gives 4 GiB.
        if (figures.max < 0 || cap < figures.max) figures.max = cap;
    }
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long long sizePages = 0;
        long long residentPages = 0;
        if (std::fscanf(statm, "%lld %lld", &sizePages, &residentPages) == 2) {
            figures.used = residentPages * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
        }
        std::fclose(statm);
    }
    return figures;
}

}  // namespace tr
