/*
 * Holds one process-wide reachability value in an atomic, starting as local area network until Set
 * replaces it.
 */
#include "platform/sdk/NetworkReachability.h"

#include <atomic>

namespace tr {
namespace {
std::atomic<Reachability> current{Reachability::ReachableViaLocalAreaNetwork};
}

Reachability NetworkReachability::Current() { return current.load(); }
void NetworkReachability::Set(Reachability reachability) { current.store(reachability); }

}  // namespace tr
