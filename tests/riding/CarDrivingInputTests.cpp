#include <gtest/gtest.h>

#include "riding/CarDrivingInput.h"

namespace tr::test {
namespace {

// How the player's throttle/brake and steering become the car kit's controls, by forward speed.
TEST(CarDrivingInput, ThrottleBrakeAndSteeringBecomeTheKitsControls) {
    struct Row {
        float a, steer, v;
        float throttle, brake, handbrake;
    };
    const Row rows[] = {
        {0.5f, 0.0f, -3.0f, 0.0f, 0.5f, 0.0f},    // rolling back, throttle brakes
        {-0.7f, 0.0f, -3.0f, -0.7f, 0.0f, 0.0f},  // rolling back, brake reverses
        {0.0f, 0.0f, -3.0f, 0.0f, 0.1f, 0.0f},    // rolling back, nothing: a light brake
        {0.8f, 0.0f, 5.0f, 0.8f, 0.0f, 0.0f},     // forwards, throttle
        {0.0f, 0.0f, 5.0f, 0.0f, 0.1f, 0.0f},     // forwards, nothing: a light brake
        {-0.6f, 0.5f, 12.0f, 0.0f, 0.0f, 0.6f},   // a braking turn at 10 m/s or more: handbrake slide
        {-0.6f, 0.05f, 12.0f, 0.0f, 0.6f, 0.0f},  // barely steering: a plain brake
        {-0.6f, 0.5f, 8.0f, 0.0f, 0.6f, 0.0f},    // turning below 10 m/s: a plain brake
        {0.4f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f},     // standing, throttle
        {-0.4f, 0.0f, 0.5f, -0.4f, 0.0f, 0.0f},   // standing, brake reverses
        {0.0f, 0.3f, 0.0f, 0.0f, 1.0f, 1.0f},     // standing, nothing: both brakes hold it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "a " << row.a << " steer " << row.steer << " v " << row.v);
        const CarDrivingInput::Controls c = CarDrivingInput::Decide(row.a, row.steer, row.v);
        EXPECT_FLOAT_EQ(c.throttle, row.throttle);
        EXPECT_FLOAT_EQ(c.brake, row.brake);
        EXPECT_FLOAT_EQ(c.handbrake, row.handbrake);
        EXPECT_FLOAT_EQ(c.steering, row.steer);
    }
}

}  // namespace
}  // namespace tr::test
