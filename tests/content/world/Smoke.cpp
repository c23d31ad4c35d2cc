/*
 * Measures both maps at their default seeds and prints the descriptions, asserting nothing.
 */
#include <gtest/gtest.h>
#include "content/world/MapStats.h"
#include "content/world/MapGenerator.h"
#include <cstdio>
TEST(Smoke, Gen) {
  for (int m = 0; m < 2; ++m) {
    auto s = tr::MapStats::Measure(m, tr::MapGenerator::DefaultSeed(m));
    std::puts(s.Describe(m).c_str());
  }
}
