// The drawing calls the console is written against: device contexts, pens, brushes, fonts, bitmaps,
// icons, text and blits, rasterised by the layer into QImages (no Qt in this header). Every constant
// keeps its documented Windows value. COLORREF is 0x00BBGGRR (see RGB in win/wintypes.h).
//
// The class-library wrappers (CDC, CPen, CFont, ...) are in gdi/afx_gdi.h.
#pragma once

#include "win/wintypes.h"

// ---- records --------------------------------------------------------------------------------------
struct LOGFONTW {
    LONG lfHeight;  // > 0: cell height, < 0: em height, in device pixels; 0: a default size
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;
using PLOGFONTW = LOGFONTW*;
using LPLOGFONTW = LOGFONTW*;
using LPLOGFONT = LOGFONTW*;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using PBITMAP = BITMAP*;
using LPBITMAP = BITMAP*;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICW;
using LPTEXTMETRICW = TEXTMETRICW*;
using LPTEXTMETRIC = TEXTMETRICW*;
using LPSIZE = SIZE*;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0: rows bottom-up, < 0: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// ---- constants not in win/wintypes.h ----------------------------------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

#define ALTERNATE 1
#define WINDING 2

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define MM_TEXT 1
#define DSTINVERT 0x00550009u
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_HIDEPREFIX 0x00100000
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_HOT 0x1000
#define DFCS_TRANSPARENT 0x0800
#define HORZSIZE 4
#define VERTSIZE 6
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800
#define CLR_NONE 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// ---- device contexts ------------------------------------------------------------------------------
// A memory DC compatible with the screen (hdc NULL) or with hdc. It starts with a 1x1 stock bitmap (no
// drawing target), the system font, a black 1-pixel pen, a white brush, black text on an opaque white
// background.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// The window a window DC belongs to; null for memory DCs.
HWND WindowFromDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDC);  // savedDC < 0: relative to the latest save
int GetDeviceCaps(HDC hdc, int index);  // LOGPIXELSX/Y, HORZRES, VERTRES, BITSPIXEL, PLANES, RASTERCAPS
int SetMapMode(HDC hdc, int mode);      // only MM_TEXT exists
int GetMapMode(HDC hdc);

// ---- objects --------------------------------------------------------------------------------------
// Any GDI object handle, as the original's untyped HGDIOBJ accepts pens, brushes, fonts, bitmaps and
// regions without a cast.
struct GdiObjectRef {
    GdiObjectRef(HGDIOBJ h) : handle(h) {}  // NOLINT: implicit by design
    GdiObjectRef(HPEN h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}     // NOLINT
    GdiObjectRef(HBRUSH h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}   // NOLINT
    GdiObjectRef(HFONT h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}    // NOLINT
    GdiObjectRef(HBITMAP h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}  // NOLINT
    GdiObjectRef(HRGN h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}     // NOLINT
    GdiObjectRef(void* h) : handle(static_cast<HGDIOBJ>(h)) {}         // NOLINT
    GdiObjectRef(decltype(nullptr)) : handle(nullptr) {}               // NOLINT
    // The class library's wrappers (CPen, CFont, ...) pass as their handle.
    template <class T, class = decltype(static_cast<const T*>(nullptr)->GetSafeHandle())>
    GdiObjectRef(const T& object) : handle(object.GetSafeHandle())  // NOLINT
    {
    }
    HGDIOBJ handle;
};

// Selecting a bitmap into a memory DC makes it the DC's drawing target (a bitmap can be selected into
// one DC at a time). Returns the previously selected object of the same kind, null on failure; for a
// region, the region's type (SIMPLEREGION), as SelectClipRgn.
HGDIOBJ SelectObject(HDC hdc, GdiObjectRef obj);
HGDIOBJ GetStockObject(int index);
// Stock objects are never deleted; an object still selected into a DC is freed when it is deselected.
BOOL DeleteObject(GdiObjectRef obj);
// BITMAP, LOGFONTW, LOGPEN or LOGBRUSH by the object's kind; buffer null: the size needed.
int GetObjectW(GdiObjectRef obj, int bufferSize, LPVOID buffer);
inline int GetObject(GdiObjectRef obj, int bufferSize, LPVOID buffer) { return GetObjectW(obj, bufferSize, buffer); }
DWORD GetObjectType(GdiObjectRef obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

HPEN CreatePen(int style, int width, COLORREF color);  // width 0: a 1-pixel cosmetic pen
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                        DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                       outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
inline HFONT CreateFontIndirect(const LOGFONTW* lf) { return CreateFontIndirectW(lf); }

// 32 bits per pixel, contents black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// bitsPerPixel 1 (rows padded to 16 bits, set bits white) or 32 (BGRA) read from bits when given;
// other depths start black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 32-bit BI_RGB, top-down (negative height) only; *bits points at the pixels, which the drawing
// calls write directly, so reads after drawing see the drawing.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// ---- regions and clipping -------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
int GetRgnBox(HRGN rgn, LPRECT rc);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);  // RGN_AND/RGN_OR (bounding box)/RGN_COPY
// rgn in device coordinates of the DC; null removes the clip set by the program.
int SelectClipRgn(HDC hdc, HRGN rgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, LPRECT rc);

// ---- attributes -----------------------------------------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);  // TRANSPARENT, OPAQUE
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);  // COLORONCOLOR: nearest pixel, HALFTONE: smoothed
int GetStretchBltMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);

// ---- shapes (the right and bottom edges are excluded, as GDI does) --------------------------------
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);  // NULL_BRUSH fills nothing
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt);
BOOL LineTo(HDC hdc, int x, int y);  // the end point itself is not drawn
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the target

// ---- blits ----------------------------------------------------------------------------------------
// SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, DSTINVERT, PATCOPY, BLACKNESS, WHITENESS.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// ---- text -----------------------------------------------------------------------------------------
// count -1: up to the terminator.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// Returns the height of the text drawn (or measured with DT_CALCRECT, which draws nothing).
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm);
int GetTextFaceW(HDC hdc, int count, LPWSTR face);
inline BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) { return TextOutW(hdc, x, y, text, count); }
inline int DrawText(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format)
{
    return DrawTextW(hdc, text, count, rc, format);
}
inline BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32W(hdc, text, count, size);
}
inline BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICW tm) { return GetTextMetricsW(hdc, tm); }

// ---- bitmaps and icons from resources -------------------------------------------------------------
// MAKEINTRESOURCE(id) of an RT_BITMAP resource (thread UI language); null when it is missing. Each call
// gives a new bitmap sharing the decoded pixels until either is drawn on, so loading is cheap.
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR name);
inline HBITMAP LoadBitmap(HINSTANCE hInstance, LPCWSTR name) { return LoadBitmapW(hInstance, name); }
// Icons are shared per id and live as long as the process (DestroyIcon on them does nothing).
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
// Draws the icon scaled to width x height (0: its own size; DI_DEFAULTSIZE: the system icon size),
// blended by its alpha. A null icon draws nothing and fails.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
                UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);  // at the system icon size (32 at 96 DPI)
// DFC_SCROLL arrows (DFCS_SCROLLUP/DOWN/LEFT/RIGHT/COMBOBOX) and DFC_BUTTON push buttons, flat and
// monochrome or raised, pushed with DFCS_PUSHED.
BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state);
