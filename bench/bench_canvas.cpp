// Thin solid lines as the model window draws them: short piece outlines (polylines of 2-10 pixel segments) and
// notch ticks (single short lines) on a 1600 x 1000 backing image, through the canvas and, for comparison,
// through QPainter itself.
#include "p_canvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
struct Figures {
    std::vector<std::vector<QPoint>> outlines; // as many as a graded repaint of 192 pieces in five sizes draws
    std::vector<std::pair<QPoint, QPoint>> ticks;
    Figures()
    {
        std::mt19937 random(1600);
        const auto between = [&random](int lo, int hi) {
            return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1));
        };
        for (int k = 0; k < 11520; ++k) {
            std::vector<QPoint> f{{between(100, 1500), between(100, 900)}};
            for (int i = 0; i < 9; ++i)
                f.push_back(f.back() + QPoint(between(-10, 10), between(-10, 10)));
            outlines.push_back(f);
        }
        for (int k = 0; k < 21120; ++k) {
            const QPoint a(between(20, 1580), between(20, 980));
            ticks.emplace_back(a, a + QPoint(between(-8, 8), between(-8, 8)));
        }
    }
};

const Figures &TheFigures()
{
    static const Figures figures;
    return figures;
}

QImage Backing()
{
    QImage img(1600, 1000, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

void BM_CanvasOutlines(benchmark::State &state)
{
    const Figures &f = TheFigures();
    QImage img = Backing();
    TCanvas c(&img);
    c.Pen = {0x203040, 1, TPenStyle::psSolid};
    for (auto _ : state)
        for (const std::vector<QPoint> &o : f.outlines)
            c.Polyline(o);
}
BENCHMARK(BM_CanvasOutlines)->Unit(benchmark::kMillisecond);

// The pen the canvas sets for the same colour.
void UseThinPen(QPainter &p)
{
    QPen pen(QColor(0x40, 0x30, 0x20));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
}

void BM_QtOutlines(benchmark::State &state)
{
    const Figures &f = TheFigures();
    QImage img = Backing();
    QPainter p(&img);
    UseThinPen(p);
    for (auto _ : state)
        for (const std::vector<QPoint> &o : f.outlines)
            p.drawPolyline(o.data(), static_cast<int>(o.size()));
}
BENCHMARK(BM_QtOutlines)->Unit(benchmark::kMillisecond);

void BM_CanvasTicks(benchmark::State &state)
{
    const Figures &f = TheFigures();
    QImage img = Backing();
    TCanvas c(&img);
    c.Pen = {0x203040, 1, TPenStyle::psSolid};
    for (auto _ : state)
        for (const auto &[a, b] : f.ticks) {
            c.MoveTo(a.x(), a.y());
            c.LineTo(b.x(), b.y());
        }
}
BENCHMARK(BM_CanvasTicks)->Unit(benchmark::kMillisecond);

void BM_QtTicks(benchmark::State &state)
{
    const Figures &f = TheFigures();
    QImage img = Backing();
    QPainter p(&img);
    UseThinPen(p);
    for (auto _ : state)
        for (const auto &[a, b] : f.ticks)
            p.drawLine(a, b);
}
BENCHMARK(BM_QtTicks)->Unit(benchmark::kMillisecond);
} // namespace
