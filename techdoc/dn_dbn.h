// Thread records: one thread, the thread list and a thread used by a technology (technology document and
// storage).
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// One thread; threads are matched by Tex.
struct YarnR {
    QString Namex;
    QString Tex;
    float Weight = 0;
    int32_t Up = 0;
    int32_t Down = 0;
    int32_t color = 0; // Windows colour value, red in the low byte
    QString colorname;
};

// Entries 0..499.
using YData = std::array<YarnR, 500>;

struct Threads {
    int32_t NumYarnData = 0; // at most 500
    YData YarnData;
};

// A thread used by the technology with its lengths in total and per work place.
struct ThrType {
    YarnR ThreadType;
    float ThreadLen = 0;
    int32_t NPartx = 0;
    std::array<float, 301> LenPartx{}; // work places 1..300; entry 0 unused
};

constexpr int32_t MaxThreadsInList = 500;
constexpr int32_t MaxThreadTypes = 10;
