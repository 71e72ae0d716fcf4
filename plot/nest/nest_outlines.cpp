#include "nest_outlines.h"

#include <libnest2d/libnest2d.hpp>

#include <cmath>

namespace
{

// The nester counts in micrometres.
constexpr double Scale = 1000.0;

ClipperLib::cInt Units(double mm)
{
    return static_cast<ClipperLib::cInt>(std::llround(mm * Scale));
}

} // namespace

bool NestOutlines(std::vector<NestOutline> &pieces, double width, double length, double spacing)
{
    using namespace libnest2d;
    std::vector<Item> items;
    items.reserve(pieces.size());
    for (const NestOutline &p : pieces) {
        ClipperLib::Path path;
        for (size_t k = 0; k < p.x.size(); ++k)
            path.push_back({Units(p.x[k]), Units(p.y[k])});
        if (path.size() < 3)
            return false;
        // The library takes clockwise outlines, closed by a copy of their first point.
        if (ClipperLib::Orientation(path))
            ClipperLib::ReversePath(path);
        if (!(path.front() == path.back()))
            path.push_back(path.front());
        Item item(ClipperLib::Polygon(std::move(path)));
        if (p.fixed) {
            item.translation({Units(p.left), Units(p.bottom)});
            item.markAsFixedInBin(0);
        }
        items.push_back(std::move(item));
    }
    // The bottom-left placer slides each piece down and left against the others: moves only, no turning.
    NestConfig<BottomLeftPlacer, FirstFitSelection> config;
    config.placer_config.allow_rotations = false;
    const Box bin({0, 0}, {Units(length), Units(width)});
    try {
        nest<BottomLeftPlacer, FirstFitSelection>(items, bin, Units(spacing), config);
    } catch (const std::exception &) {
        return false;
    }
    for (const Item &item : items)
        if (item.binId() != 0)
            return false;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].fixed)
            continue;
        // The placed outline's box gives the new place; the caller checks it against the strip.
        const auto box = items[k].boundingBox();
        pieces[k].left = double(getX(box.minCorner())) / Scale;
        pieces[k].bottom = double(getY(box.minCorner())) / Scale;
    }
    return true;
}
