/*
 * Turns the parameters of the automatic division into the text of one file and back. Building and
 * parsing walk the same blocks in the same order, so a change to one side needs the matching
 * change in the other. Loading writes straight into the caller's fields, which must therefore hold
 * their defaults beforehand. Saving asks first whether the file may be written over, then hands
 * the complete bytes to the safe save.
 */
#include "dl_params.h"

#include "d_damaged.h"
#include "d_msg.h"
#include "dt_datafile.h"
#include "dt_folders.h"
#include "p_path.h"
#include "p_safesave.h"

namespace
{
constexpr int32_t Width = 8;

void ValueLine(TDataWriter &out, int32_t v)
{
    out.I(v, Width).I(0, Width).I(0, Width).I(0, Width).Ln();
}

// One line of values; false (and the reader failed) when a value is missing or not a number.
template <typename... T> bool ReadLine(TDataReader &in, T &...values)
{
    in.NumLine();
    // A field is assigned only while the reader has not failed, so a bad number leaves its old
    // value standing. The fold below runs from left to right, which keeps the values in file
    // order.
    const auto take = [&in](auto &v) {
        using V = std::remove_reference_t<decltype(v)>;
        const V read = std::is_same_v<V, float> ? V(in.Real()) : V(in.Int());
        if (!in.Failed())
            v = read;
    };
    (take(values), ...);
    return !in.Failed();
}
} // namespace

QString DivisionParamsFileName()
{
    return TechDBFolder + QStringLiteral("dData.lg1");
}

QByteArray BuildDivisionParams(const TAutoDivision &d)
{
    TDataWriter out(false);
    out.EmptyLines(2);
    for (int32_t k = 0; k <= 5; ++k)
        ValueLine(out, d.TypeOpRecs[std::size_t(k)].NumWrk);
    // The column is the outer loop here and in the parser: the second value of the block is
    // MatrixT[1][0], not MatrixT[0][1].
    for (std::size_t c = 0; c <= 5; ++c)
        for (std::size_t r = 0; r <= 5; ++r)
            ValueLine(out, d.MatrixT[r][c]);
    const sops1 &o = d.Calc1Options;
    out.R(d.DeltaTakt.PlusTakt, 9, 3).R(d.DeltaTakt.MinusTakt, 9, 3).I(0, Width).I(0, Width).Ln();
    out.I(o.NumberOpsForvard, Width).I(o.NTypeOrgOp, Width).I(o.NumCir, Width).I(0, Width).Ln();
    for (std::size_t c = 0; c <= 7; ++c)
        for (std::size_t r = 0; r <= 7; ++r)
            ValueLine(out, d.MatrixPO[r][c]);
    out.I(o.NTypeOrgOpPO, Width).I(o.KoefTime, Width).I(o.KoefMx1, Width).I(o.KoefMx2, Width).Ln();
    return out.Bytes();
}

bool ParseDivisionParams(const QByteArray &bytes, TAutoDivision &d)
{
    TDataReader in(bytes);
    in.Skip(2);
    for (int32_t k = 0; k <= 5; ++k)
        if (!ReadLine(in, d.TypeOpRecs[std::size_t(k)].NumWrk))
            return false;
    for (std::size_t c = 0; c <= 5; ++c)
        for (std::size_t r = 0; r <= 5; ++r)
            if (!ReadLine(in, d.MatrixT[r][c]))
                return false;
    if (!ReadLine(in, d.DeltaTakt.PlusTakt, d.DeltaTakt.MinusTakt))
        return false;
    sops1 &o = d.Calc1Options;
    // The end is tested before the next ReadLine, because a missing value would count as a failure
    // there.
    if (in.Eof())
        return true;
    if (!ReadLine(in, o.NumberOpsForvard, o.NTypeOrgOp, o.NumCir))
        return false;
    if (in.Eof())
        return true;
    for (std::size_t c = 0; c <= 7; ++c)
        for (std::size_t r = 0; r <= 7; ++r)
            if (!ReadLine(in, d.MatrixPO[r][c]))
                return false;
    if (in.Eof())
        return true;
    return ReadLine(in, o.NTypeOrgOpPO, o.KoefTime, o.KoefMx1, o.KoefMx2);
}

void LoadDivisionParams(TAutoDivision &d)
{
    QByteArray bytes;
    bool missing = false;
    // What was read before the damage stays, as older programs had it; the damage itself is said.
    if (TDataReader::ReadExistingFile(DivisionParamsFileName(), bytes, missing) &&
        !ParseDivisionParams(bytes, d))
        ShowReadError(DivisionParamsFileName());
}

bool SaveDivisionParams(const TAutoDivision &d)
{
    const QString name = DivisionParamsFileName();
    // A refusal ends the save before any bytes are built, and without the write error.
    if (!MayWriteOver(name))
        return false;
    if (SafeSave(ResolveCase(name), BuildDivisionParams(d)))
        return true;
    ShowWriteError(name);
    return false;
}
