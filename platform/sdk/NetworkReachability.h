#pragma once

#include <cstdint>

namespace tr {

/// Whether the device can reach the network, and how.
enum class Reachability : std::uint8_t {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

/// The device's network reachability as the platform reports it. Desktop builds report the local
/// area network; tests (and a platform backend) set what they need. Safe from any thread.
class NetworkReachability {
public:
    static Reachability Current();
    static void Set(Reachability reachability);
    static bool IsReachable() { return Current() != Reachability::NotReachable; }
};

}  // namespace tr
