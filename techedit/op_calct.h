// The execution-time calculator apart from its window: the twenty values A1..A20 of one operation, their
// formulas, the texts of their boxes and what a typed value recomputes (technology editor).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <cstdint>

// Machine time of the seams in minutes: the part of each segment beyond the zone at speed a1, the zone
// part at a1 x a3; 0 unless a1 and a3 exceed 0.1.
double CalcSeamMinutes(const Seams &seams, float a1, float a2, float a3);
// Average seam complexity of the segments longer than 0.1 cm, weighted by length; 1.0 when there are none.
float CalcSeamComplexity(const Seams &seams);
// The fabric increase of the first segment that has one (above 0.01), else 0.
float FirstFabricIncrease(const Seams &seams);
// Sum of the lengths of segments 1..ns.
float SeamTotalLength(const Seams &seams);

class TCalcTEngine
{
public:
    static constexpr int32_t Count = 20;
    // The decimals of a value shown as its shortest text.
    static constexpr int32_t ShortestText = -1;

    // A[1..20]; slot 0 unused.
    std::array<float, Count + 1> A{};
    // The texts of the boxes of A1..A20 as the form shows them.
    std::array<QString, Count + 1> Text{};
    // The total seam length, with the decimals its segments have (at least one).
    QString LengthText;

    // Opening: the machine's speed, zone and preparatory-final values, the operation's seams and times. An
    // operation without a stored preparatory-final time gets it from the formula here.
    void Load(Op &op, const MashData &machine);
    // A box of A1..A17 or A20 edited by the user. An empty text changes nothing; a number in the box's range
    // becomes the value and what depends on it is recomputed (computed values are taken as they come, never
    // clamped); anything else stays in the box as typed and leaves the value as it was. Once every box typed
    // into reads as the number it was opened with, the values are those of the opening again.
    void Typed(int32_t k, const QString &text);
    // A value set from outside the box (a technique dialog), recomputed as a typed one would be.
    void SetValue(int32_t k, float value, int32_t decimals);
    // OK: the machine's speed and zone, and the operation's times, coefficients and fabric increase.
    void Store(Op &op, MashData &machine) const;
    // Whether a value differs from those the opening gave.
    bool Changed() const;

    // Ranges and decimals of the boxes.
    static float High(int32_t k);
    static int32_t Decimals(int32_t k);

private:
    Seams seams_;
    // A value worked out here is shown rounded to its box's decimals; one kept elsewhere or typed whole.
    std::array<bool, Count + 1> computed_{};
    // The boxes typed into since the opening, and the values, texts and kinds the opening gave.
    std::array<bool, Count + 1> typed_{};
    std::array<float, Count + 1> opened_{};
    std::array<QString, Count + 1> openedText_{};
    std::array<bool, Count + 1> openedComputed_{};
    void Computed(int32_t k);
    void TypedBack();
    void Show(int32_t k, int32_t decimals);
    void ShowShort(int32_t k);
    void ShowOwn(int32_t k);
    void AfterChange(int32_t k);
    void RecalcA4();
    void RecalcA8();
    void RecalcA12();
    void RecalcA13();
    void RecalcA18A19();
};
