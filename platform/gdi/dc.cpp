// Device contexts: memory DCs, window DCs over the backing image (the seam with the window system),
// object selection, attributes, clipping, saved states and the per-DC painter.
#include <QGuiApplication>
#include <QScreen>

#include <unordered_map>
#include <unordered_set>

#include "gdi/dc_surface.h"
#include "gdi/gdi_internal.h"

namespace zephal::gdi {

namespace {

// One QPainter may be open on an image at a time; the DC that holds it is recorded here so that
// another DC drawing on the same image (a window DC beside a paint DC) can take it over.
std::unordered_map<const QImage*, DC*>& PainterOwners()
{
    static std::unordered_map<const QImage*, DC*> owners;
    return owners;
}

// The window DCs alive, for the image they draw on to be taken from them when it goes.
std::unordered_set<DC*>& SurfaceDCs()
{
    static std::unordered_set<DC*> dcs;
    return dcs;
}

void RefState(const DCState& s)
{
    Ref(s.pen);
    Ref(s.brush);
    Ref(s.font);
    Ref(s.bitmap);
}

void UnrefState(const DCState& s)
{
    Unref(s.pen);
    Unref(s.brush);
    Unref(s.font);
    Unref(s.bitmap);
}

DC* NewDC(bool memory)
{
    auto* dc = new DC;
    dc->memory = memory;
    dc->st.pen = StockPen(BLACK_PEN);
    dc->st.brush = StockBrush(WHITE_BRUSH);
    dc->st.font = StockFont(SYSTEM_FONT);
    dc->st.bitmap = memory ? StockBitmap() : nullptr;
    RefState(dc->st);
    Register(dc);
    return dc;
}

void FreeDC(DC* dc)
{
    EndPainter(dc);
    SurfaceDCs().erase(dc);
    if (dc->st.bitmap != nullptr && dc->st.bitmap->selectedInto == dc)
        dc->st.bitmap->selectedInto = nullptr;
    Unregister(dc);
    // Unref after unregistering: objects whose deletion waited for this DC go now.
    for (const DCState& s : dc->saved)
        UnrefState(s);
    UnrefState(dc->st);
    delete dc;
}

void SetCurrentBitmap(DC* dc, Bitmap* b)
{
    if (dc->st.bitmap == b)
        return;
    EndPainter(dc);
    if (dc->st.bitmap != nullptr && dc->st.bitmap->selectedInto == dc)
        dc->st.bitmap->selectedInto = nullptr;
    Ref(b);
    Bitmap* old = dc->st.bitmap;
    dc->st.bitmap = b;
    if (b != nullptr && !b->stock)
        b->selectedInto = dc;
    Unref(old);
}

}  // namespace

QImage* TargetOf(DC* dc)
{
    if (!dc->memory)
        return dc->surface;
    if (dc->st.bitmap == nullptr || dc->st.bitmap->stock)
        return nullptr;
    return &dc->st.bitmap->image;
}

QRect ClipOf(DC* dc)
{
    QImage* t = TargetOf(dc);
    if (t == nullptr)
        return QRect();
    QRect clip = dc->memory ? t->rect() : (dc->baseClip & t->rect());
    if (dc->st.hasUserClip)
        clip &= dc->st.userClip.translated(dc->origin);
    return clip;
}

void ApplyClip(DC* dc)
{
    QPainter* p = dc->painter.get();
    if (p == nullptr)
        return;
    p->resetTransform();
    if (dc->memory && !dc->st.hasUserClip) {
        p->setClipping(false);
    } else {
        // An empty clip must draw nothing, and setClipRect with an empty rectangle does exactly that.
        p->setClipRect(ClipOf(dc));
    }
    p->translate(dc->origin);
}

QPainter* Painter(DC* dc)
{
    if (dc->painter)
        return dc->painter.get();
    QImage* t = TargetOf(dc);
    if (t == nullptr || t->isNull())
        return nullptr;
    auto& owners = PainterOwners();
    auto it = owners.find(t);
    if (it != owners.end() && it->second != dc)
        EndPainter(it->second);
    auto p = std::make_unique<QPainter>();
    if (!p->begin(t))
        return nullptr;
    dc->painter = std::move(p);
    dc->painterTarget = t;
    dc->painterFont = nullptr;
    owners[t] = dc;
    ApplyClip(dc);
    return dc->painter.get();
}

void EndPainter(DC* dc)
{
    if (!dc->painter)
        return;
    dc->painter->end();
    dc->painter.reset();
    auto& owners = PainterOwners();
    auto it = owners.find(dc->painterTarget);
    if (it != owners.end() && it->second == dc)
        owners.erase(it);
    dc->painterTarget = nullptr;
    dc->painterFont = nullptr;
}

void Touch(DC* dc, const QRect& logical)
{
    if (dc->memory)
        return;
    dc->drawn |= logical.normalized().translated(dc->origin) & ClipOf(dc);
}

Font* CurrentFont(DC* dc) { return Built(dc->st.font != nullptr ? dc->st.font : StockFont(SYSTEM_FONT)); }

// ---- the seam with the window system ---------------------------------------------------------------

HDC CreateSurfaceDC(QImage* surface, QPoint origin, QRect clip, HWND owner)
{
    DC* dc = NewDC(false);
    dc->surface = surface;
    dc->origin = origin;
    dc->baseClip = surface != nullptr ? (clip & surface->rect()) : QRect();
    dc->owner = owner;
    SurfaceDCs().insert(dc);
    return reinterpret_cast<HDC>(static_cast<Object*>(dc));
}

QRect DeleteSurfaceDC(HDC hdc)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return QRect();
    const QRect drawn = dc->drawn;
    FreeDC(dc);
    return drawn;
}

void ReleaseSurfacePainters(const QImage* surface)
{
    auto& owners = PainterOwners();
    auto it = owners.find(surface);
    if (it != owners.end())
        EndPainter(it->second);
}

void ForgetSurface(const QImage* surface)
{
    ReleaseSurfacePainters(surface);
    for (DC* dc : SurfaceDCs())
        if (dc->surface == surface) {
            dc->surface = nullptr;
            dc->baseClip = QRect();
        }
}

QPainter* PainterOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return nullptr;
    QPainter* p = Painter(dc);
    if (p != nullptr && !dc->memory)
        dc->drawn |= ClipOf(dc);
    return p;
}

QFont QFontOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? CurrentFont(dc)->qfont : QFontOf(static_cast<HFONT>(nullptr));
}

COLORREF TextColorOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? dc->st.textColor : RGB(0, 0, 0);
}

COLORREF BkColorOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? dc->st.bkColor : RGB(255, 255, 255);
}

int BkModeOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? dc->st.bkMode : OPAQUE;
}

HBRUSH CurrentBrushOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? reinterpret_cast<HBRUSH>(static_cast<Object*>(dc->st.brush)) : nullptr;
}

QPoint OriginOf(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? dc->origin : QPoint();
}

}  // namespace zephal::gdi

using namespace zephal::gdi;

HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc != nullptr && AsDC(hdc) == nullptr)
        return nullptr;
    return Handle<HDC>(NewDC(true));
}

BOOL DeleteDC(HDC hdc)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    FreeDC(dc);
    return TRUE;
}

HWND WindowFromDC(HDC hdc)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? dc->owner : nullptr;
}

HGDIOBJ SelectObject(HDC hdc, GdiObjectRef ref)
{
    const HGDIOBJ obj = ref.handle;
    DC* dc = AsDC(hdc);
    Object* o = Lookup(obj);
    if (dc == nullptr || o == nullptr)
        return nullptr;
    auto swap = [](auto*& slot, auto* now) {
        auto* old = slot;
        Ref(now);
        slot = now;
        Unref(old);  // may free a pending-delete object: its handle is still a valid return value
        return Handle<HGDIOBJ>(old);
    };
    switch (o->kind) {
    case Kind::Pen:
        return swap(dc->st.pen, static_cast<Pen*>(o));
    case Kind::Brush:
        return swap(dc->st.brush, static_cast<Brush*>(o));
    case Kind::Font:
        return swap(dc->st.font, static_cast<Font*>(o));
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        if (!dc->memory || (b->selectedInto != nullptr && b->selectedInto != dc))
            return nullptr;
        Bitmap* old = dc->st.bitmap;
        SetCurrentBitmap(dc, b);
        return Handle<HGDIOBJ>(old);
    }
    case Kind::Region:
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(obj))));
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return Handle<HGDIOBJ>(dc->st.pen);
    case OBJ_BRUSH:
        return Handle<HGDIOBJ>(dc->st.brush);
    case OBJ_FONT:
        return Handle<HGDIOBJ>(dc->st.font);
    case OBJ_BITMAP:
        return Handle<HGDIOBJ>(dc->st.bitmap);
    default:
        return nullptr;
    }
}

int SaveDC(HDC hdc)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return 0;
    RefState(dc->st);
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    const int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count)
        return FALSE;
    // Later saves are discarded.
    while (static_cast<int>(dc->saved.size()) > level) {
        UnrefState(dc->saved.back());
        dc->saved.pop_back();
    }
    DCState restored = dc->saved.back();
    dc->saved.pop_back();
    Bitmap* oldBitmap = dc->st.bitmap;
    const bool targetChanges = restored.bitmap != oldBitmap;
    if (targetChanges) {
        EndPainter(dc);
        if (oldBitmap != nullptr && oldBitmap->selectedInto == dc)
            oldBitmap->selectedInto = nullptr;
        if (restored.bitmap != nullptr && !restored.bitmap->stock)
            restored.bitmap->selectedInto = dc;
    }
    const DCState old = dc->st;
    dc->st = restored;  // the saved copy already holds its references
    UnrefState(old);
    ApplyClip(dc);
    return TRUE;
}

int SetMapMode(HDC hdc, int mode) { return AsDC(hdc) != nullptr ? MM_TEXT : 0; }
int GetMapMode(HDC hdc) { return AsDC(hdc) != nullptr ? MM_TEXT : 0; }

int GetDeviceCaps(HDC hdc, int index)
{
    const int dpi = LayerDpi();
    QSize screen(1920, 1080);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->geometry().size();
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case HORZRES:
        return screen.width();
    case VERTRES:
        return screen.height();
    case HORZSIZE:
        return screen.width() * 254 / (dpi * 10);
    case VERTSIZE:
        return screen.height() * 254 / (dpi * 10);
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    default:
        return 0;
    }
}

// ---- attributes -----------------------------------------------------------------------------------

#define ZEPHAL_DC_ATTRIBUTE(Set, Get, Type, field, fail)      \
    Type Set(HDC hdc, Type value)                              \
    {                                                          \
        DC* dc = AsDC(hdc);                                    \
        if (dc == nullptr)                                     \
            return fail;                                       \
        const Type old = dc->st.field;                         \
        dc->st.field = value;                                  \
        return old;                                            \
    }                                                          \
    Type Get(HDC hdc)                                          \
    {                                                          \
        DC* dc = AsDC(hdc);                                    \
        return dc != nullptr ? dc->st.field : fail;            \
    }

ZEPHAL_DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
ZEPHAL_DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
ZEPHAL_DC_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, textAlign, GDI_ERROR)
#undef ZEPHAL_DC_ATTRIBUTE

namespace {

// The mode attributes: the setters return the previous mode, and 0 for an unknown DC or a mode
// outside the attribute's values (which leaves the DC as it was).
int SwapMode(HDC hdc, int DCState::*field, int mode, bool valid)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || !valid)
        return 0;
    const int old = dc->st.*field;
    dc->st.*field = mode;
    return old;
}

int ModeOf(HDC hdc, int DCState::*field)
{
    DC* dc = AsDC(hdc);
    return dc != nullptr ? dc->st.*field : 0;
}

}  // namespace

int SetBkMode(HDC hdc, int mode)
{
    return SwapMode(hdc, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE);
}

int GetBkMode(HDC hdc) { return ModeOf(hdc, &DCState::bkMode); }

int SetStretchBltMode(HDC hdc, int mode)
{
    return SwapMode(hdc, &DCState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE);
}

int GetStretchBltMode(HDC hdc) { return ModeOf(hdc, &DCState::stretchMode); }

int SetPolyFillMode(HDC hdc, int mode)
{
    return SwapMode(hdc, &DCState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING);
}

int GetPolyFillMode(HDC hdc) { return ModeOf(hdc, &DCState::polyFillMode); }

// ---- clipping -------------------------------------------------------------------------------------

namespace {

int ClipResult(DC* dc) { return ClipOf(dc).isEmpty() ? NULLREGION : SIMPLEREGION; }

}  // namespace

int SelectClipRgn(HDC hdc, HRGN rgn)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return RGN_ERROR;
    if (rgn == nullptr) {
        dc->st.hasUserClip = false;
    } else {
        Region* r = As<Region>(rgn, Kind::Region);
        if (r == nullptr)
            return RGN_ERROR;
        dc->st.hasUserClip = true;
        dc->st.userClip = r->rect;
    }
    ApplyClip(dc);
    return ClipResult(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return RGN_ERROR;
    const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    dc->st.userClip = dc->st.hasUserClip ? (dc->st.userClip & r) : r;
    if (right <= left || bottom <= top)
        dc->st.userClip = QRect();
    dc->st.hasUserClip = true;
    ApplyClip(dc);
    return ClipResult(dc);
}

int GetClipBox(HDC hdc, LPRECT rc)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || rc == nullptr)
        return RGN_ERROR;
    const QRect c = ClipOf(dc).translated(-dc->origin);
    *rc = c.isEmpty() ? RECT{0, 0, 0, 0} : RECT{c.left(), c.top(), c.right() + 1, c.bottom() + 1};
    return ClipResult(dc);
}
