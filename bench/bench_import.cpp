// What an AAMA DXF import costs: 40 pieces of 2000 contour vertices each, with grade points, in three sizes,
// read, thinned by the point filter, assembled and given their rules.
#include "d_model.h"
#include "im_aama.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t Pieces = 40;
constexpr int32_t Vertices = 2000;
constexpr int32_t GradePoints = 16;

// Appends one DXF group: the code padded on the left to three columns on a line of its own, then
// the value on the next, so code 0 is written as two spaces and a 0.
void Group(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code).rightJustified(3, ' ');
    out += "\r\n";
    out += value;
    out += "\r\n";
}

// Piece n: an ellipse of 2000 vertices, every 125th a grade point with rule 2 + n % 16.
QByteArray Block(int32_t n)
{
    QByteArray b;
    Group(b, 0, "BLOCK");
    Group(b, 8, "1");
    Group(b, 2, "P" + QByteArray::number(n));
    Group(b, 70, "0");
    Group(b, 0, "POLYLINE");
    Group(b, 8, "1");
    Group(b, 66, "1");
    const double rx = 200 + n;
    const double ry = 300 + 2 * n;
    std::vector<std::pair<double, double>> pts;
    for (int32_t k = 0; k < Vertices; ++k) {
        // Dividing by Vertices - 1 puts the last vertex a full turn from the first. The copy after
        // the loop then makes the two exactly equal, where the sine of 2 pi would leave a tiny
        // remainder.
        const double a = 2 * M_PI * k / (Vertices - 1);
        pts.emplace_back(rx * std::cos(a), ry * std::sin(a));
    }
    pts.back() = pts.front();
    for (const auto &[x, y] : pts) {
        Group(b, 0, "VERTEX");
        Group(b, 8, "1");
        Group(b, 10, QByteArray::number(x, 'f', 3));
        Group(b, 20, QByteArray::number(y, 'f', 3));
    }
    Group(b, 0, "SEQEND");
    Group(b, 8, "1");
    for (int32_t j = 0; j < GradePoints; ++j) {
        // The step is 2000 / 16 = 125, so the indexes run from 0 to 1875. The text takes its
        // coordinates from the vertex itself and formats them alike, so both carry the same
        // digits.
        const auto &[x, y] = pts[size_t(j * (Vertices / GradePoints))];
        Group(b, 0, "TEXT");
        Group(b, 8, "1");
        Group(b, 10, QByteArray::number(x, 'f', 3));
        Group(b, 20, QByteArray::number(y, 'f', 3));
        // The rule number shifts with both piece and point and stays within 2 to 17, the rules
        // written to the rule file. In piece 1 the first point gets 3, the fifteenth 17 and the
        // last 2, so each piece uses all 16 rules once.
        Group(b, 1, "#" + QByteArray::number(2 + (n + j) % 16));
    }
    Group(b, 0, "TEXT");
    Group(b, 8, "1");
    Group(b, 1, "Piece Name: P" + QByteArray::number(n));
    Group(b, 0, "ENDBLK");
    Group(b, 8, "1");
    return b;
}

void BM_ImportAAMAPair(benchmark::State &state)
{
    const QString dir = QDir::homePath() + QStringLiteral("/");
    QByteArray dxf;
    Group(dxf, 0, "SECTION");
    Group(dxf, 2, "BLOCKS");
    for (int32_t n = 1; n <= Pieces; ++n)
        dxf += Block(n);
    Group(dxf, 0, "ENDSEC");
    Group(dxf, 0, "EOF");
    QByteArray rul = "ANSI/AAMA\r\nNUMBER OF SIZES: 3\r\nSIZE LIST: S M L\r\nSAMPLE SIZE: M\r\n";
    // Each rule holds one x,y pair per size in the order of the size list, with zero for the
    // sample size M. Rule 2 reads -2,-1 0,0 3,2.
    for (int32_t r = 2; r <= 17; ++r)
        rul += "RULE: DELTA " + QByteArray::number(r) + "\r\n-" + QByteArray::number(r) + ",-1 0,0 " +
               QByteArray::number(r + 1) + ",2\r\n";
    rul += "END\r\n";
    QFile f(dir + QStringLiteral("bench.dxf"));
    QFile g(dir + QStringLiteral("bench.rul"));
    // A short write counts as a failure too, so a cut-off file is never timed as if it were the
    // whole import.
    if (!f.open(QIODevice::WriteOnly) || f.write(dxf) != dxf.size() || !g.open(QIODevice::WriteOnly) ||
        g.write(rul) != rul.size()) {
        state.SkipWithError("cannot write the pair");
        return;
    }
    // Closing flushes what QFile still buffers; the import opens the files by name and must find
    // them complete.
    f.close();
    g.close();
    auto model = std::make_unique<ModelRec>();
    InitModelRec(*model, false);
    size_t pieces = 0;
    for (auto _ : state) {
        // The import state and the result are new in each iteration, so nothing in them carries
        // over from the last read, and making them is part of the time. The model record is shared
        // by all iterations.
        auto st = std::make_unique<TImportState>();
        st->dxfName = f.fileName();
        st->ruleName = g.fileName();
        ImportUnitFactor = 1.0f;
        TImportedPair pair;
        if (!ReadAAMAPair(*st, *model, 0, pair)) {
            state.SkipWithError("the pair was not read");
            return;
        }
        // Reset each time, so the counter shows the pieces of the last read and not a sum over the
        // iterations.
        pieces = 0;
        for (const auto &d : pair.pieces)
            pieces += d->npoint > 0 ? 1 : 0;
        benchmark::DoNotOptimize(pair.pieces.back()->npoint);
    }
    // Pieces built whole (a placeholder would not count).
    state.counters["pieces"] = double(pieces);
    state.counters["file_MB"] = double(dxf.size()) / 1e6;
}
BENCHMARK(BM_ImportAAMAPair)->Unit(benchmark::kMillisecond);

} // namespace
