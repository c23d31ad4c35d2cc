#pragma once

namespace tr {

/// What the bike asks of its rider: fall off when the bike has tipped over, and get back on
/// after a crash. The rider component on the bike implements it and is linked as the bike's
/// `SelfBikeAnimation`.
class RiderLink {
public:
    virtual ~RiderLink() = default;
    virtual void DoCrash() = 0;
    virtual void Respawn() = 0;

protected:
    RiderLink() = default;
};

}  // namespace tr
