#pragma once

namespace tr {

class Scene;

/// The rider demo (`--demo rider`): one bike with its rider on an open plain, ridden by a fixed
/// programme so that a screenshot of a given frame shows one moment: riding straight (frame 150),
/// leaning through a turn (280), a wheelie (400), then into a wall at 80 mph (a crash near 440),
/// the fall (450), the rider on the ground (560) and back on the bike after the rest (780).
class RiderDemo {
public:
    static void Build(Scene& scene);
};

}  // namespace tr
