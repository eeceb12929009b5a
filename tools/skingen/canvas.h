// A small software rasteriser for the skin art: an opaque RGB image, shapes given as inside-tests on
// continuous coordinates, and coverage taken from a 4x4 grid of samples per pixel so that round edges
// and diagonal strokes come out smooth at the small sizes of the lowest DPI tier.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace skingen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// a at t = 0, b at t = 1.
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Lighten(Rgb c, double t)
{
    return Mix(c, {255, 255, 255}, t);
}
inline Rgb Darken(Rgb c, double t)
{
    return Mix(c, {0, 0, 0}, t);
}

// Pixel (x, y) covers [x, x + 1) x [y, y + 1); shapes answer for any point of that square.
using Shape = std::function<bool(double x, double y)>;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgb fill);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgb At(int x, int y) const { return m_px[static_cast<size_t>(y) * m_width + x]; }
    void Set(int x, int y, Rgb c) { m_px[static_cast<size_t>(y) * m_width + x] = c; }

    // Whole pixels, end exclusive, clipped to the image.
    void FillRect(int x0, int y0, int x1, int y1, Rgb c);
    // Any shape inside the box, blended by its coverage of each pixel.
    void Fill(const Box& box, const Shape& inside, Rgb c, double opacity = 1.0);
    // The common case, fast: pixels wholly inside skip the sampling.
    void FillRoundRect(double x0, double y0, double x1, double y1, double radius, Rgb c,
                       double opacity = 1.0);
    // A round rectangle of colour `edge` with a fill inset by `width`: a panel with a 1 px rim.
    void Panel(double x0, double y0, double x1, double y1, double radius, Rgb fill, Rgb edge,
               double width = 1.0);
    // The image resized into w x h by averaging (for contact sheets) or nearest sampling (to enlarge).
    Image Scaled(int w, int h) const;
    // Copies `src` with its top-left corner at (x, y), clipped.
    void Blit(const Image& src, int x, int y);

private:
    void Blend(int x, int y, Rgb c, double a);

    int m_width = 0;
    int m_height = 0;
    std::vector<Rgb> m_px;
};

// Shapes.
Shape RoundRect(double x0, double y0, double x1, double y1, double radius);
Shape Circle(double cx, double cy, double r);
Shape Ring(double cx, double cy, double rOuter, double rInner);
// All points within `halfWidth` of the segment a-b.
Shape Capsule(double ax, double ay, double bx, double by, double halfWidth);
// The band |distance to centre - r| <= halfWidth between the angles a0..a1 (radians, 0 = +x, y down,
// so -pi/2 points up).
Shape Arc(double cx, double cy, double r, double halfWidth, double a0, double a1);
struct Pt {
    double x, y;
};
Shape Polygon(std::vector<Pt> pts);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);

}  // namespace skingen
