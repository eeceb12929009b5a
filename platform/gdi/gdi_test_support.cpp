// Test surfaces: each lives for the rest of the test program, so DCs on it may be deleted in any order.
#include "gdi/gdi_test_support.h"

#include <map>
#include <memory>

#include "gdi/gdi_internal.h"

namespace zephal::gdi::testing {

namespace {

std::map<HDC, QImage*>& SurfaceOf()
{
    static auto& map = *new std::map<HDC, QImage*>;
    return map;
}

QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

}  // namespace

HDC CreateSurfaceForTest(int width, int height, POINT origin, RECT clip)
{
    auto* image = new QImage(width, height, QImage::Format_RGB32);
    image->fill(Qt::white);
    HDC dc = CreateSurfaceDC(image, QPoint(origin.x, origin.y), ToQRect(clip), nullptr);
    SurfaceOf()[dc] = image;
    return dc;
}

HDC CreateSurfaceForTest(HDC sameSurfaceAs, POINT origin, RECT clip)
{
    auto it = SurfaceOf().find(sameSurfaceAs);
    if (it == SurfaceOf().end())
        return nullptr;
    HDC dc = CreateSurfaceDC(it->second, QPoint(origin.x, origin.y), ToQRect(clip), nullptr);
    SurfaceOf()[dc] = it->second;
    return dc;
}

COLORREF SurfacePixel(HDC hdc, int x, int y)
{
    auto it = SurfaceOf().find(hdc);
    if (it == SurfaceOf().end() || !it->second->rect().contains(x, y))
        return CLR_INVALID;
    return FromQRgb(it->second->pixel(x, y));
}

RECT DeleteSurfaceForTest(HDC hdc)
{
    const QRect r = DeleteSurfaceDC(hdc);
    SurfaceOf().erase(hdc);
    if (r.isEmpty())
        return RECT{0, 0, 0, 0};
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

bool HasTarget(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr && TargetOf(dc) != nullptr;
}

}  // namespace zephal::gdi::testing
