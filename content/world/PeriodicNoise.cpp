/*
 * Fills each octave's table of pseudo-random values in the constructor, so sampling only reads.
 * Sample shifts the wrapped position to count from the map's low edge, SampleOctave blends the
 * four lattice values around it, and the weighted sum is divided by the total amplitude. Lattice
 * indices wrap after the last cell, which is what joins opposite map edges.
 */
#include "content/world/PeriodicNoise.h"

#include <algorithm>
#include <cmath>

#include "content/world/WorldConstants.h"

namespace tr {

namespace {

// Unsigned overflow wraps by definition, so results match everywhere; changing a constant or shift
// changes every generated field.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease; 0.25 gives 0.15625.
double Smooth(double f) { return f * f * (3.0 - 2.0 * f); }

}  // namespace

PeriodicNoise::PeriodicNoise(std::uint64_t seed, int cellsPerMap, int octaves, double gain) {
    int cells = std::clamp(cellsPerMap, 1, 4096);
    double amplitude = 1.0;
    double total = 0.0;
    // At least one octave is built, and doubling stops past 4096 cells: 3000 cells with three
    // octaves requested gives just one.
    for (int o = 0; o < std::max(1, octaves) && cells <= 4096; ++o) {
        Octave octave;
        octave.cells = cells;
        octave.cellSize = kWorldMapSize / cells;
        octave.amplitude = amplitude;
        const std::uint64_t octaveSeed = Mix(seed + static_cast<std::uint64_t>(o));
        octave.lattice.resize(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells));
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                const std::uint64_t hash =
                    Mix(octaveSeed ^ Mix(static_cast<std::uint64_t>(i) * 0x632BE59BD9B4E019ull +
                                         static_cast<std::uint64_t>(j)));
                // The top 53 bits fit a double exactly; dividing by 2^52 gives [0, 2), so values
                // lie in [-1, 1).
                octave.lattice[static_cast<std::size_t>(j) * static_cast<std::size_t>(cells) +
                               static_cast<std::size_t>(i)] =
                    static_cast<double>(hash >> 11) / static_cast<double>(1ull << 52) - 1.0;
            }
        }
        total += amplitude;
        octaves_.push_back(std::move(octave));
        amplitude *= gain;
        cells *= 2;
    }
    total_ = total > 0.0 ? total : 1.0;
}

double PeriodicNoise::SampleOctave(const Octave& octave, double u, double v) {
    const double fu = u / octave.cellSize;
    const double fv = v / octave.cellSize;
    const double iu = std::floor(fu);
    const double iv = std::floor(fv);
    const int n = octave.cells;
    // Needs u and v non-negative, since % keeps the sign; u equal to the map size gives cell n,
    // which folds back to 0.
    const int i0 = static_cast<int>(iu) % n;
    const int j0 = static_cast<int>(iv) % n;
    const int i1 = (i0 + 1) % n;
    const int j1 = (j0 + 1) % n;
    auto at = [&](int i, int j) {
        return octave
            .lattice[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)];
    };
    const double su = Smooth(fu - iu);
    const double sv = Smooth(fv - iv);
    const double a = at(i0, j0) + (at(i1, j0) - at(i0, j0)) * su;
    const double b = at(i0, j1) + (at(i1, j1) - at(i0, j1)) * su;
    return a + (b - a) * sv;
}

double PeriodicNoise::Sample(double x, double z) const {
    // why: wrapping first makes the lattice cell and the fraction of x and x + map size identical.
    const double u = WrapWorldCoordinate(x) + kWorldHalfMap;
    const double v = WrapWorldCoordinate(z) + kWorldHalfMap;
    double sum = 0.0;
    for (const Octave& octave : octaves_)
        sum += octave.amplitude * SampleOctave(octave, u, v);
    return sum / total_;
}

}  // namespace tr
