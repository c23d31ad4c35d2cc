#include "content/world/PeriodicNoise.h"

#include <cmath>

#include "content/world/WorldConstants.h"

namespace tr {

namespace {

std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

double Smooth(double f) { return f * f * (3.0 - 2.0 * f); }

}  // namespace

PeriodicNoise::PeriodicNoise(std::uint64_t seed, int cellsPerMap)
    : seed_(seed), cells_(cellsPerMap < 1 ? 1 : cellsPerMap), cellSize_(kWorldMapSize / cells_) {}

double PeriodicNoise::Lattice(int i, int j) const {
    const auto wrapI = static_cast<std::uint64_t>(((i % cells_) + cells_) % cells_);
    const auto wrapJ = static_cast<std::uint64_t>(((j % cells_) + cells_) % cells_);
    const std::uint64_t hash = Mix(seed_ ^ Mix(wrapI * 0x632BE59BD9B4E019ull + wrapJ));
    return static_cast<double>(hash >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double PeriodicNoise::Sample(double x, double z) const {
    // why: wrapping first makes the lattice cell and the fraction of x and x + map size identical.
    const double u = (WrapWorldCoordinate(x) + kWorldHalfMap) / cellSize_;
    const double v = (WrapWorldCoordinate(z) + kWorldHalfMap) / cellSize_;
    const double fi = std::floor(u);
    const double fj = std::floor(v);
    const int i = static_cast<int>(fi);
    const int j = static_cast<int>(fj);
    const double fu = Smooth(u - fi);
    const double fv = Smooth(v - fj);
    const double a = Lattice(i, j) + (Lattice(i + 1, j) - Lattice(i, j)) * fu;
    const double b = Lattice(i, j + 1) + (Lattice(i + 1, j + 1) - Lattice(i, j + 1)) * fu;
    return a + (b - a) * fv;
}

double PeriodicNoise::Fractal(std::uint64_t seed, int baseCells, int octaves, double gain, double x,
                              double z) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    int cells = baseCells;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * PeriodicNoise(Mix(seed + static_cast<std::uint64_t>(octave)), cells).Sample(x, z);
        total += amplitude;
        amplitude *= gain;
        cells *= 2;
    }
    return total > 0.0 ? sum / total : 0.0;
}

}  // namespace tr
