#pragma once

#include <cstdint>
#include <vector>

namespace tr {

/// Smooth value noise that tiles across the map edges: lattices of random values with a whole
/// number of cells per map side, blended with a smoothstep, summed over octaves (each with twice
/// the cells and `gain` times the amplitude of the one before). noise(x, z) == noise(x ± map size,
/// z) == noise(x, z ± map size). Uses integer hashing and arithmetic only (no library
/// trigonometry), so a seed gives the same field on every machine.
class PeriodicNoise {
public:
    /// `cellsPerMap` cells along each side of the map in the first octave (1 to 4096).
    PeriodicNoise(std::uint64_t seed, int cellsPerMap, int octaves = 1, double gain = 0.5);

    /// Noise at world (x, z), metres; result in [-1, 1].
    double Sample(double x, double z) const;

private:
    struct Octave {
        int cells = 1;
        double cellSize = 1.0;
        double amplitude = 1.0;
        std::vector<double> lattice;
    };
    static double SampleOctave(const Octave& octave, double u, double v);

    std::vector<Octave> octaves_;
    double total_ = 1.0;
};

}  // namespace tr
