// GDI objects: the handle table, stock objects, pens, brushes, fonts (with the face substitution
// table), bitmaps and icons from resources.
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "gdi/dc_surface.h"
#include "gdi/gdi_internal.h"
#include "res/resources.h"
#include "sys/settings.h"

namespace zephal::gdi {

namespace {

std::mutex& TableMutex()
{
    static std::mutex m;
    return m;
}
std::unordered_set<const void*>& Live()
{
    static std::unordered_set<const void*> live;
    return live;
}

}  // namespace

void Register(Object* o)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    Live().insert(o);
}

void Unregister(Object* o)
{
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        Live().erase(o);
    }
    ForgetTemporaries(o);
}

Object* Lookup(const void* handle)
{
    if (handle == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(TableMutex());
    return Live().count(handle) ? static_cast<Object*>(const_cast<void*>(handle)) : nullptr;
}

void Ref(Object* o)
{
    if (o != nullptr)
        ++o->refs;
}

void Unref(Object* o)
{
    if (o == nullptr)
        return;
    if (--o->refs <= 0 && o->deletePending && !o->stock) {
        Unregister(o);
        delete o;
    }
}

void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "zephal";
    static char* argv[] = {name, nullptr};
    // A widgets application, so that the window system can still use widgets once it starts.
    new QApplication(argc, argv);
}

int LayerDpi()
{
    const long set = GetSettingInt("ZEPHAL_DPI", 0);
    if (set > 0)
        return static_cast<int>(set);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    }
    return 96;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// ---- stock objects --------------------------------------------------------------------------------

namespace {

template <class T>
T* MakeStock()
{
    T* o = new T;
    o->stock = true;
    Register(o);
    return o;
}

Pen* NewStockPen(int style, COLORREF color)
{
    Pen* p = MakeStock<Pen>();
    p->style = style;
    p->color = color;
    return p;
}

Brush* NewStockBrush(bool null, COLORREF color)
{
    Brush* b = MakeStock<Brush>();
    b->null = null;
    b->color = color;
    return b;
}

void SetFace(LOGFONTW* lf, const char16_t* face)
{
    int i = 0;
    for (; face != nullptr && face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        lf->lfFaceName[i] = face[i];
    lf->lfFaceName[i] = 0;
}

Font* NewStockFont(int height96, int weight, const char16_t* face)
{
    Font* f = MakeStock<Font>();
    f->scalesWithDpi = true;
    f->baseHeight = height96;
    f->lf.lfHeight = height96;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = DEFAULT_CHARSET;
    SetFace(&f->lf, face);
    return f;
}

}  // namespace

Pen* StockPen(int index)
{
    static Pen* white = NewStockPen(PS_SOLID, RGB(255, 255, 255));
    static Pen* black = NewStockPen(PS_SOLID, RGB(0, 0, 0));
    static Pen* null = NewStockPen(PS_NULL, 0);
    switch (index) {
    case WHITE_PEN:
        return white;
    case BLACK_PEN:
        return black;
    case NULL_PEN:
        return null;
    default:
        return nullptr;
    }
}

Brush* StockBrush(int index)
{
    static Brush* brushes[] = {
        NewStockBrush(false, RGB(255, 255, 255)), NewStockBrush(false, RGB(192, 192, 192)),
        NewStockBrush(false, RGB(128, 128, 128)), NewStockBrush(false, RGB(64, 64, 64)),
        NewStockBrush(false, RGB(0, 0, 0)),       NewStockBrush(true, 0),
    };
    return (index >= WHITE_BRUSH && index <= NULL_BRUSH) ? brushes[index] : nullptr;
}

// The system font is a bold sans-serif with a 16-pixel cell at 96 DPI, as the one a fresh DC draws
// with on the original platform; the GUI font is the dialog face at 8 points.
Font* StockFont(int index)
{
    static Font* system = NewStockFont(16, FW_BOLD, u"System");
    static Font* gui = NewStockFont(-11, FW_NORMAL, u"MS Shell Dlg");
    static Font* fixed = NewStockFont(16, FW_NORMAL, u"Courier New");
    switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return system;
    case DEFAULT_GUI_FONT:
    case ANSI_VAR_FONT:
        return gui;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
        return fixed;
    default:
        return nullptr;
    }
}

Bitmap* StockBitmap()
{
    static Bitmap* one = [] {
        Bitmap* b = MakeStock<Bitmap>();
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        b->bitsPixel = 1;
        return b;
    }();
    return one;
}

// ---- fonts ----------------------------------------------------------------------------------------

namespace {

struct Substitute {
    const char16_t* face;
    std::array<const char*, 4> families;  // unused slots null
};

// Faces the console names, mapped to fonts a Debian desktop has. The CJK faces all go to one sans
// face with full CJK coverage; the Latin dialog faces keep a CJK fallback so that Chinese captions in
// the dialog font still render.
const std::vector<Substitute>& SubstitutionTable()
{
    static const std::vector<Substitute> table = {
        {u"宋体", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"新宋体", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"SimSun", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"NSimSun", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"黑体", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"SimHei", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"微软雅黑", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"Microsoft YaHei", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"楷体", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"仿宋", {"WenQuanYi Micro Hei", "Droid Sans Fallback"}},
        {u"MS Shell Dlg", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"MS Shell Dlg 2", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"MS Sans Serif", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Microsoft Sans Serif", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Tahoma", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Segoe UI", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Verdana", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"System", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Arial", {"Nimbus Sans", "Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Helvetica", {"Nimbus Sans", "Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei"}},
        {u"Times New Roman", {"Nimbus Roman", "Liberation Serif", "DejaVu Serif", "WenQuanYi Micro Hei"}},
        {u"Courier New", {"Nimbus Mono PS", "Liberation Mono", "DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"}},
    };
    return table;
}

bool SameFace(const char16_t* a, const char16_t* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        char16_t x = *a, y = *b;
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return *a == *b;
}

QStringList FamiliesFor(const LOGFONTW& lf)
{
    const char16_t* face = lf.lfFaceName;
    QStringList families;
    if (face[0] == 0) {
        // No face: the family bits choose, as the font mapper does.
        const int family = lf.lfPitchAndFamily & 0xF0;
        if (family == FF_ROMAN)
            families << "Nimbus Roman" << "DejaVu Serif";
        else if (family == FF_MODERN || (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH)
            families << "DejaVu Sans Mono";
        else
            families << "DejaVu Sans";
        families << "WenQuanYi Micro Hei";
        return families;
    }
    for (const Substitute& s : SubstitutionTable()) {
        if (SameFace(face, s.face)) {
            for (const char* f : s.families)
                if (f != nullptr)
                    families << QString::fromLatin1(f);
            return families;
        }
    }
    families << QString::fromUtf16(face) << "DejaVu Sans" << "WenQuanYi Micro Hei";
    return families;
}

QFont MakeQFont(const LOGFONTW& lf, int pixelSize)
{
    QFont f;
    f.setFamilies(FamiliesFor(lf));
    f.setPixelSize(std::max(1, pixelSize));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight == 0 ? FW_NORMAL : int(lf.lfWeight), 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == 3)  // NONANTIALIASED_QUALITY
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

}  // namespace

Font* Built(Font* f)
{
    const int dpi = f->scalesWithDpi ? LayerDpi() : 96;
    if (f->built && f->builtDpi == dpi)
        return f;
    EnsureGuiApplication();
    if (f->scalesWithDpi)
        f->lf.lfHeight = static_cast<LONG>(std::lround(double(f->baseHeight) * dpi / 96.0));
    const int h = f->lf.lfHeight;
    int px;
    if (h < 0) {
        px = -h;
    } else {
        // A cell height: find the em size whose ascent + descent comes to it.
        const int cell = h == 0 ? 16 : h;
        px = cell;
        for (int i = 0; i < 4; ++i) {
            const QFontMetrics m(MakeQFont(f->lf, px));
            const int got = m.ascent() + m.descent();
            if (got == cell)
                break;
            const int next = std::max(1, static_cast<int>(std::lround(double(px) * cell / std::max(1, got))));
            if (next == px) {
                px = got > cell ? px - 1 : px + 1;
            } else {
                px = next;
            }
        }
        const QFontMetrics m(MakeQFont(f->lf, px));
        if (m.ascent() + m.descent() > cell && px > 1)
            --px;
    }
    f->qfont = MakeQFont(f->lf, px);
    if (f->lf.lfWidth > 0) {
        const int natural = QFontMetrics(f->qfont).averageCharWidth();
        if (natural > 0)
            f->qfont.setStretch(std::clamp(int(f->lf.lfWidth * 100 / natural), 1, 4000));
    }
    f->metrics = std::make_unique<QFontMetrics>(f->qfont);
    const QFontMetrics& m = *f->metrics;
    f->ascent = m.ascent();
    f->descent = m.descent();
    f->leading = std::max(0, m.leading());
    f->emPixels = px;
    f->aveCharWidth = m.averageCharWidth();
    f->maxCharWidth = m.maxWidth();
    f->built = true;
    f->builtDpi = dpi;
    return f;
}

QFont QFontOf(HFONT font)
{
    Font* f = As<Font>(font, Kind::Font);
    if (f == nullptr)
        f = StockFont(SYSTEM_FONT);
    return Built(f)->qfont;
}

HFONT DialogFont(const char16_t* face, int pointSize)
{
    return DialogFont(face, pointSize, LayerDpi());
}

HFONT DialogFont(const char16_t* face, int pointSize, int dpi)
{
    static std::mutex m;
    static auto& fonts = *new std::map<std::pair<std::u16string, int>, Font*>;
    std::lock_guard<std::mutex> lock(m);
    if (dpi <= 0)
        dpi = 96;
    Font*& f = fonts[{std::u16string(face ? face : u"MS Shell Dlg"), pointSize * 1000 + dpi}];
    if (f == nullptr) {
        f = MakeStock<Font>();
        f->lf.lfHeight = -static_cast<LONG>(std::lround(double(pointSize) * dpi / 72.0));
        f->lf.lfWeight = FW_NORMAL;
        f->lf.lfCharSet = DEFAULT_CHARSET;
        SetFace(&f->lf, face ? face : u"MS Shell Dlg");
    }
    return reinterpret_cast<HFONT>(static_cast<Object*>(f));
}

bool BrushColor(HBRUSH brush, COLORREF* color)
{
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (b == nullptr || b->null)
        return false;
    if (color != nullptr)
        *color = b->color;
    return true;
}

// ---- internal image access for the window system and the controls --------------------------------

const QImage* BitmapImageOf(HBITMAP bitmap)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    return b != nullptr ? &b->image : nullptr;
}

QImage IconImageOf(HICON icon)
{
    Icon* i = As<Icon>(icon, Kind::Icon);
    return i != nullptr ? i->image : QImage();
}

namespace {

// Decoded pixels turned into the layer's 32-bit opaque format once per resource; every load after
// that is a shallow copy.
QImage OpaqueImageFor(const std::shared_ptr<const res::BitmapPixels>& px)
{
    static std::mutex m;
    static std::unordered_map<const res::BitmapPixels*, std::pair<std::shared_ptr<const res::BitmapPixels>, QImage>>
        cache;
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(px.get());
    if (it != cache.end())
        return it->second.second;
    QImage img;
    if (px->width > 0 && px->height > 0 && px->argb.size() == size_t(px->width) * size_t(px->height)) {
        bool opaque = true;
        for (uint32_t v : px->argb) {
            if ((v >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
        if (opaque) {
            // The registry keeps the pixels alive for the process, and the cache holds a reference.
            img = QImage(reinterpret_cast<const uchar*>(px->argb.data()), px->width, px->height, px->width * 4,
                         QImage::Format_RGB32);
        } else {
            // GDI ignores alpha in bitmaps: keep the colour, drop the transparency.
            img = QImage(px->width, px->height, QImage::Format_RGB32);
            for (int y = 0; y < px->height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
                const uint32_t* src = px->argb.data() + size_t(y) * px->width;
                for (int x = 0; x < px->width; ++x)
                    row[x] = src[x] | 0xFF000000u;
            }
        }
    }
    cache.emplace(px.get(), std::make_pair(px, img));
    return img;
}

UINT ResourceId(LPCWSTR name)
{
    if (name == nullptr || !IS_INTRESOURCE(name))
        return 0;
    return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
}

}  // namespace

}  // namespace zephal::gdi

using namespace zephal::gdi;

HGDIOBJ GetStockObject(int index)
{
    if (Pen* p = StockPen(index))
        return Handle<HGDIOBJ>(p);
    if (Brush* b = StockBrush(index))
        return Handle<HGDIOBJ>(b);
    if (Font* f = StockFont(index))
        return Handle<HGDIOBJ>(f);
    return nullptr;
}

BOOL DeleteObject(GdiObjectRef ref)
{
    Object* o = Lookup(ref.handle);
    if (o == nullptr || o->kind == Kind::DC || o->kind == Kind::Icon)
        return FALSE;
    if (o->stock)
        return TRUE;
    if (o->refs > 0) {
        // Freed when the last DC lets go of it, so a DC never draws with a dangling object.
        o->deletePending = true;
        return TRUE;
    }
    Unregister(o);
    delete o;
    return TRUE;
}

DWORD GetObjectType(GdiObjectRef ref)
{
    Object* o = Lookup(ref.handle);
    if (o == nullptr)
        return 0;
    switch (o->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::DC:
        return static_cast<DC*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Icon:
        return 0;
    }
    return 0;
}

int GetObjectW(GdiObjectRef ref, int bufferSize, LPVOID buffer)
{
    Object* o = Lookup(ref.handle);
    if (o == nullptr)
        return 0;
    auto copy = [&](const void* src, int size) {
        if (buffer == nullptr)
            return size;
        const int n = std::min(size, bufferSize);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, src, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        bm.bmBits = b->dibBits;
        return copy(&bm, sizeof bm);
    }
    case Kind::Font: {
        auto* f = static_cast<Font*>(o);
        if (f->scalesWithDpi)
            Built(f);
        return copy(&f->lf, sizeof f->lf);
    }
    case Kind::Pen: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return copy(&lp, sizeof lp);
    }
    case Kind::Brush: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{static_cast<UINT>(b->null ? BS_NULL : BS_SOLID), b->color, 0};
        return copy(&lb, sizeof lb);
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    auto* p = new Pen;
    p->style = style;
    p->width = std::max(0, width);
    p->color = color & 0x00FFFFFFu;
    Register(p);
    return Handle<HPEN>(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = new Brush;
    b->color = color & 0x00FFFFFFu;
    Register(b);
    return Handle<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (lb == nullptr)
        return nullptr;
    if (lb->lbStyle == BS_NULL)
        return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    return CreateSolidBrush(lb->lbColor);
}

HFONT CreateFontIndirectW(const LOGFONTW* lf)
{
    if (lf == nullptr)
        return nullptr;
    auto* f = new Font;
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    Register(f);
    return Handle<HFONT>(f);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    SetFace(&lf, face);
    return CreateFontIndirectW(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    if (width < 0 || height < 0 || (hdc != nullptr && AsDC(hdc) == nullptr))
        return nullptr;
    auto* b = new Bitmap;
    b->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (width == 0 || height == 0)
        b->image = QImage(1, 1, QImage::Format_RGB32);
    b->image.fill(Qt::black);
    Register(b);
    return Handle<HBITMAP>(b);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1)
        return nullptr;
    auto* b = new Bitmap;
    b->bitsPixel = static_cast<int>(bitsPerPixel);
    b->image = QImage(width, height, QImage::Format_RGB32);
    b->image.fill(Qt::black);
    if (bits != nullptr && bitsPerPixel == 32) {
        const auto* src = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(b->image.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = src[size_t(y) * width + x] | 0xFF000000u;
        }
    } else if (bits != nullptr && bitsPerPixel == 1) {
        const int stride = ((width + 15) / 16) * 2;
        const auto* src = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(b->image.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = (src[y * stride + x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    Register(b);
    return Handle<HBITMAP>(b);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    if (bits != nullptr)
        *bits = nullptr;
    if (info == nullptr || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB ||
        info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight >= 0 || section != nullptr)
        return nullptr;
    const int w = info->bmiHeader.biWidth;
    const int h = std::abs(info->bmiHeader.biHeight);
    auto* b = new Bitmap;
    b->dibBuffer.assign(size_t(w) * size_t(h), 0xFF000000u);
    b->image = QImage(reinterpret_cast<uchar*>(b->dibBuffer.data()), w, h, w * 4, QImage::Format_RGB32);
    b->dibBits = b->dibBuffer.data();
    if (bits != nullptr)
        *bits = b->dibBits;
    Register(b);
    return Handle<HBITMAP>(b);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto* r = new Region;
    r->rect = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                    QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    Register(r);
    return Handle<HRGN>(r);
}

HRGN CreateRectRgnIndirect(const RECT* rc)
{
    return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

int GetRgnBox(HRGN rgn, LPRECT rc)
{
    Region* r = As<Region>(rgn, Kind::Region);
    if (r == nullptr || rc == nullptr)
        return RGN_ERROR;
    *rc = RECT{r->rect.left(), r->rect.top(), r->rect.right() + 1, r->rect.bottom() + 1};
    return r->rect.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    Region* d = As<Region>(dst, Kind::Region);
    Region* ra = As<Region>(a, Kind::Region);
    Region* rb = As<Region>(b, Kind::Region);
    if (d == nullptr || ra == nullptr)
        return RGN_ERROR;
    switch (mode) {
    case RGN_COPY:
        d->rect = ra->rect;
        break;
    case RGN_AND:
        if (rb == nullptr)
            return RGN_ERROR;
        d->rect = ra->rect & rb->rect;
        break;
    case RGN_OR:
        if (rb == nullptr)
            return RGN_ERROR;
        d->rect = ra->rect | rb->rect;
        break;
    default:
        return RGN_ERROR;
    }
    return d->rect.isEmpty() ? NULLREGION : SIMPLEREGION;
}

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR name)
{
    const UINT id = ResourceId(name);
    if (id == 0)
        return nullptr;
    std::shared_ptr<const zephal::res::BitmapPixels> px = zephal::res::LoadBitmapPixels(id);
    if (!px)
        return nullptr;
    QImage img = OpaqueImageFor(px);
    if (img.isNull())
        return nullptr;
    auto* b = new Bitmap;
    b->image = img;
    Register(b);
    return Handle<HBITMAP>(b);
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR name)
{
    const UINT id = ResourceId(name);
    if (id == 0)
        return nullptr;
    static std::mutex m;
    static auto& icons = *new std::map<UINT, Icon*>;  // shared icons live as long as the process
    std::lock_guard<std::mutex> lock(m);
    auto it = icons.find(id);
    if (it != icons.end())
        return Handle<HICON>(it->second);
    std::shared_ptr<const zephal::res::BitmapPixels> px = zephal::res::LoadIconPixels(id);
    if (!px || px->width <= 0 || px->height <= 0 ||
        px->argb.size() != size_t(px->width) * size_t(px->height))
        return nullptr;
    auto* icon = new Icon;
    icon->stock = true;
    icon->image = QImage(reinterpret_cast<const uchar*>(px->argb.data()), px->width, px->height, px->width * 4,
                         QImage::Format_ARGB32)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Register(icon);
    icons[id] = icon;
    return Handle<HICON>(icon);
}

BOOL DestroyIcon(HICON icon) { return Lookup(icon) != nullptr ? TRUE : FALSE; }
