#include "v_seamrows.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "dt_norm.h"

#include <algorithm>
#include <cmath>

int32_t SeamTableRowCount(int32_t types)
{
    return std::clamp(types, SeamTableMinRows, MaxSeamSegments);
}

QString SeamTableOpName(const QString &name)
{
    constexpr qsizetype Shown = 42;
    return name.size() > Shown ? name.left(Shown) + QStringLiteral("..") : name;
}

std::array<QString, 3> SeamRowTexts(const Seams &seams, int32_t r)
{
    if (r < 1 || r > MaxSeamSegments)
        return {};
    const auto &row = seams.s[size_t(r)];
    return {FloatToShortText(row[1]), FloatToShortText(row[2]), FloatToShortText(row[4])};
}

bool SeamCellValid(const QString &text, int32_t col)
{
    float x = 0;
    if (!TextToSingle(text, x))
        return false;
    return x >= 0 && x <= (col == 0 ? 100000.0f : 100.0f);
}

float SeamCellValue(const QString &text)
{
    // Held as the technology file keeps it, so that Write and Read give back what the table showed.
    return KeptThousandth(SingleDecimal(ParseFloat(text)));
}

int32_t FillSeamRowsFromSums(Seams &seams, const std::vector<TSegmentSums> &sums)
{
    seams.ns = 0;
    for (int32_t r = 1; r <= MaxSeamSegments; ++r) {
        seams.s[size_t(r)][1] = 0;
        seams.s[size_t(r)][2] = 1.0f;
    }
    int32_t filled = 0;
    for (const TSegmentSums &t : sums) {
        if (t.len <= 0.1f)
            continue;
        if (filled >= MaxSeamSegments)
            break;
        auto &row = seams.s[size_t(++filled)];
        row[1] = RoundToDecimals(t.len * 0.1f, 2);
        // Like with like: the lengths and the chords of the same pieces, neither counted by fold or number,
        // so that a straight segment stays at 1 however often its piece is cut.
        const float chord = std::max(t.chord, 0.01f);
        row[2] = KeptThousandth(std::min(1.3f, std::sqrt(std::max(chord, t.plain) / chord)));
    }
    return filled;
}
