#pragma once

#include <cstdint>

namespace tr {

/// Smooth value noise that tiles across the map edges: a lattice of random values with a whole
/// number of cells per map side, blended with a smoothstep. noise(x, z) == noise(x ± map size, z)
/// == noise(x, z ± map size). Uses integer hashing and arithmetic only (no library trigonometry),
/// so a seed gives the same field on every machine.
class PeriodicNoise {
public:
    /// `cellsPerMap` cells along each side of the map (at least 1); `seed` picks the lattice.
    PeriodicNoise(std::uint64_t seed, int cellsPerMap);

    /// Noise at world (x, z), metres; result in [-1, 1].
    double Sample(double x, double z) const;
    /// Sum of `octaves` layers, each with twice the cells and `gain` times the amplitude of the
    /// previous one, normalised back to [-1, 1].
    static double Fractal(std::uint64_t seed, int baseCells, int octaves, double gain, double x, double z);

private:
    double Lattice(int i, int j) const;

    std::uint64_t seed_;
    int cells_;
    double cellSize_;
};

}  // namespace tr
