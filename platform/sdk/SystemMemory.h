#pragma once

#include <cstdint>

namespace tr {

/// Memory figures of the machine and the game's process, bytes; -1 where unknown.
struct MemoryFigures {
    /// Memory the machine can still hand out.
    std::int64_t available = -1;
    /// Memory the game's process uses (resident set).
    std::int64_t used = -1;
    /// The machine's physical memory.
    std::int64_t total = -1;
    /// Most the process may use (its address-space limit, or the physical memory).
    std::int64_t max = -1;
    /// Memory nobody uses at all.
    std::int64_t free = -1;
};

/// Reads the memory figures from the operating system.
class SystemMemory {
public:
    static MemoryFigures Read();
};

}  // namespace tr
