#include "engine/render/FrameStats.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

TEST(FrameStats, MedianAndTailOfFrameTimes) {
    FrameStats s;
    EXPECT_EQ(s.Median(), 0.0);
    // 98 frames of 10 ms, one of 20 ms, one of 50 ms (in shuffled order).
    for (int i = 0; i < 100; ++i) s.Add(i == 30 ? 0.050 : i == 70 ? 0.020 : 0.010);
    EXPECT_DOUBLE_EQ(s.Median(), 0.010);
    EXPECT_DOUBLE_EQ(s.Percentile(0.99), 0.020);
    EXPECT_DOUBLE_EQ(s.Percentile(1.0), 0.050);
    EXPECT_NEAR(s.FramesPerSecond(), 100.0 / 1.05, 1e-9);
    EXPECT_NE(s.Summary().find("p99 20.00 ms"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
