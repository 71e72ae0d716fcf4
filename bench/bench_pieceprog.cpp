// Piece programs: a generated program of 1400 elements (points, polylines, arcs, a spline per piece) and 75
// pieces, translated from its text into the program's model. The goal is under 0.2 s.
#include "pp_prog.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t Pieces = 75;
constexpr int32_t PointsPerPiece = 15;

// Names of four characters at most, so that every point can be referred to.
QString Name(int32_t n)
{
    return QStringLiteral("p") + QString::number(n, 36);
}

// Per piece: 15 points round an ellipse, a polyline over five of them, an arc and a spline over three
// others (18 elements); 50 loose points make up the 1400.
QStringList BenchProgram()
{
    QStringList text{QStringLiteral(">TITLE"),   QStringLiteral("Bench"),
                     QStringLiteral(">PARAM"),   QStringLiteral("<W> @ Width = 40 \\ 38 ; 30 ; 60"),
                     QStringLiteral("<H< = 25"), QStringLiteral(">MAIN")};
    int32_t n = 0;
    for (int32_t piece = 0; piece < Pieces; ++piece) {
        const int32_t first = n;
        for (int32_t k = 0; k < PointsPerPiece; ++k) {
            const double a = 2 * M_PI * k / PointsPerPiece;
            text << QStringLiteral(".%1. = %2, %3 ! point %4")
                        .arg(Name(n++))
                        .arg(piece * 300 + 100 * std::cos(a), 0, 'f', 2)
                        .arg(60 * std::sin(a), 0, 'f', 2)
                        .arg(k);
        }
        text << QStringLiteral("|%1_%2_%3_%4_%5|")
                    .arg(Name(first), Name(first + 1), Name(first + 2), Name(first + 3), Name(first + 4));
        text << QStringLiteral("(%1_%2) = 120").arg(Name(first + 5), Name(first + 7));
        text << QStringLiteral("~%1_%2_%3~").arg(Name(first + 9), Name(first + 10), Name(first + 11));
    }
    for (int32_t k = 0; k < 50; ++k)
        text << QStringLiteral(".%1. = %2, <W>").arg(Name(n++)).arg(k);
    for (int32_t piece = 0; piece < Pieces; ++piece) {
        const int32_t f = piece * PointsPerPiece;
        text << QStringLiteral(">PIECE")
             << QStringLiteral(".ADD = %1_%2_%3~%4_%5_%6~%7_%8")
                    .arg(Name(f), Name(f + 4), Name(f + 5), Name(f + 7), Name(f + 8), Name(f + 9),
                         Name(f + 11), Name(f + 14))
             << QStringLiteral(".ADD = %1_%2").arg(Name(f + 2), Name(f + 12))
             << QStringLiteral(".NAME = Piece %1").arg(piece + 1) << QStringLiteral(".AMOUNT = 2");
    }
    text << QStringLiteral(">END");
    return text;
}

void BM_TranslateProgram(benchmark::State &state)
{
    const QStringList text = BenchProgram();
    auto data = std::make_unique<TPRGData>();
    for (auto _ : state) {
        data->cprog.prg = text;
        data->TranslateProg();
        if (data->HasErrors) {
            state.SkipWithError("the program did not translate");
            return;
        }
    }
    state.counters["elements"] = data->cprog.nelem;
    state.counters["pieces"] = data->cprog.ovoxy->md.ndet;
}
BENCHMARK(BM_TranslateProgram)->Unit(benchmark::kMillisecond);

} // namespace
