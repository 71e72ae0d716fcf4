// Capacity limits of the data model that every part of the program checks before adding (application base).
#pragma once

#include <cstdint>

// The tables behind these limits are larger, so that a 1-based index at the limit still fits.
constexpr int32_t MaxModelComponents = 48;
constexpr int32_t MaxSizeCount = 450;
constexpr int32_t MaxDetMarks = 30;
constexpr int32_t MaxMarkerPieces = 500;
constexpr int32_t MaxModelPieces = 192;
constexpr int32_t MaxDetPoints = 1150;
constexpr int32_t MaxModelNameLength = 50;
