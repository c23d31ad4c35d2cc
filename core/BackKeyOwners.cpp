#include "core/BackKeyOwners.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/EngineLocal.h"

namespace tr {
namespace {

struct Owners {
    std::vector<const void*> open;
    /// Frame in which the last owner let go; the press that closed it belongs to it too.
    std::int64_t releasedFrame = -1;
};

EngineLocal<Owners> gOwners;

}  // namespace

void BackKeyOwners::Take(const void* owner) {
    Owners& owners = gOwners;
    if (std::find(owners.open.begin(), owners.open.end(), owner) == owners.open.end())
        owners.open.push_back(owner);
}

void BackKeyOwners::Release(const void* owner) {
    Owners& owners = gOwners;
    if (std::erase(owners.open, owner) > 0) owners.releasedFrame = Time::FrameCount();
}

bool BackKeyOwners::Taken() {
    const Owners& owners = gOwners;
    return !owners.open.empty() || owners.releasedFrame == Time::FrameCount();
}

}  // namespace tr
