#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace skingen {

namespace {

constexpr int kGrid = 4;  // samples per pixel side

uint8_t Channel(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t), Channel(a.b + (b.b - a.b) * t)};
}

Image::Image(int width, int height, Rgb fill)
    : m_width(width), m_height(height), m_px(static_cast<size_t>(width) * height, fill)
{
}

void Image::Blend(int x, int y, Rgb c, double a)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || a <= 0)
        return;
    Rgb& d = m_px[static_cast<size_t>(y) * m_width + x];
    d = a >= 1 ? c : Mix(d, c, a);
}

void Image::FillRect(int x0, int y0, int x1, int y1, Rgb c)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width);
    y1 = std::min(y1, m_height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            m_px[static_cast<size_t>(y) * m_width + x] = c;
}

void Image::Fill(const Box& box, const Shape& inside, Rgb c, double opacity)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(box.x1)));
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(box.y1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx)
                    hits += inside(x + (sx + 0.5) / kGrid, y + (sy + 0.5) / kGrid) ? 1 : 0;
            Blend(x, y, c, opacity * hits / (kGrid * kGrid));
        }
    }
}

void Image::FillRoundRect(double x0, double y0, double x1, double y1, double radius, Rgb c, double opacity)
{
    const Shape shape = RoundRect(x0, y0, x1, y1, radius);
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(m_width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(m_height, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            // A pixel clear of the edges and of the corner squares is covered whole.
            const bool inX = x >= x0 && x + 1 <= x1;
            const bool inY = y >= y0 && y + 1 <= y1;
            const bool clearOfCorners =
                (x >= x0 + radius && x + 1 <= x1 - radius) || (y >= y0 + radius && y + 1 <= y1 - radius);
            if (inX && inY && clearOfCorners) {
                Blend(x, y, c, opacity);
                continue;
            }
            int hits = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx)
                    hits += shape(x + (sx + 0.5) / kGrid, y + (sy + 0.5) / kGrid) ? 1 : 0;
            Blend(x, y, c, opacity * hits / (kGrid * kGrid));
        }
    }
}

void Image::Panel(double x0, double y0, double x1, double y1, double radius, Rgb fill, Rgb edge, double width)
{
    FillRoundRect(x0, y0, x1, y1, radius, edge);
    FillRoundRect(x0 + width, y0 + width, x1 - width, y1 - width, std::max(0.0, radius - width), fill);
}

Image Image::Scaled(int w, int h) const
{
    Image out(w, h, {});
    for (int y = 0; y < h; ++y) {
        const int sy0 = y * m_height / h;
        const int sy1 = std::max(sy0 + 1, (y + 1) * m_height / h);
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * m_width / w;
            const int sx1 = std::max(sx0 + 1, (x + 1) * m_width / w);
            double r = 0, g = 0, b = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const Rgb p = At(sx, sy);
                    r += p.r;
                    g += p.g;
                    b += p.b;
                }
            const double n = static_cast<double>(sy1 - sy0) * (sx1 - sx0);
            out.Set(x, y, {Channel(r / n), Channel(g / n), Channel(b / n)});
        }
    }
    return out;
}

void Image::Blit(const Image& src, int x, int y)
{
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx)
            Blend(x + sx, y + sy, src.At(sx, sy), 1.0);
}

Shape RoundRect(double x0, double y0, double x1, double y1, double radius)
{
    const double r = std::max(0.0, std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}));
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        const double cx = std::clamp(x, x0 + r, x1 - r);
        const double cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

Shape Circle(double cx, double cy, double r)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ring(double cx, double cy, double rOuter, double rInner)
{
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= rOuter * rOuter && d >= rInner * rInner;
    };
}

Shape Capsule(double ax, double ay, double bx, double by, double halfWidth)
{
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
}

Shape Arc(double cx, double cy, double r, double halfWidth, double a0, double a1)
{
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (std::abs(d - r) > halfWidth)
            return false;
        const double a = std::atan2(y - cy, x - cx);
        return a >= a0 && a <= a1;
    };
}

Shape Polygon(std::vector<Pt> pts)
{
    return [pts = std::move(pts)](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt& a = pts[i];
            const Pt& b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
}

Shape Union(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

}  // namespace skingen
