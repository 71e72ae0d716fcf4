// The fabric check: two families of parallel stripe lines over a piece or a marker (pattern model store).
#pragma once

#include <array>
#include <cstdint>

// One stripe of a family: its spacing to the next line and the direction of its lines; the vectors are worked
// out when the check is placed over a piece or a marker box.
struct stripe {
    uint16_t step = 0;
    int16_t ang10 = 0; // hundredths of a degree
    float vx = 0;
    float vy = 0;
    float dx = 0;
    float dy = 0;
};

constexpr int32_t KareStripeSlots = 10;

struct kare {
    bool kareup = false;
    uint16_t NstpX = 0;
    uint16_t NstpY = 0;
    std::array<stripe, KareStripeSlots + 1> StpX{}; // [1..10]
    std::array<stripe, KareStripeSlots + 1> StpY{}; // [1..10]
    uint16_t StpAX = 0;
    uint16_t StpAY = 0;
    bool KXL = false;
    bool KXR = false;
    bool KYL = false;
    bool KYR = false;
};
