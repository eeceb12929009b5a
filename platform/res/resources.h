// Resources compiled into the program (dialog templates, string tables, menus, bitmaps, PNGs, icons) and
// images registered at run time, looked up by (type, id, language) in the calling thread's UI language.
//
// Language fallback, used by every lookup here: the exact language, then the main variant of the same
// primary language (2052 for any Chinese, 1033 for any English), then English 1033, then Chinese 2052,
// then language-neutral (0) resources. So a resource that exists in one language only is found from
// the other, and a language with no resources of its own reads English.
//
// No Qt here: console code (which must not include Qt) registers generated art through this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "res/dialog_template.h"
#include "win/wintypes.h"

// ---- resource types (integer types as on the original platform) ---------------------------------
#ifndef RT_CURSOR
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#endif

// ---- thread UI language ---------------------------------------------------------------------------
// Per thread; a thread starts with GetSystemDefaultLangID(). SetThreadUILanguage(0) returns the thread
// to the system default. Returns the language now in effect.
LANGID SetThreadUILanguage(LANGID lang);
LANGID GetThreadUILanguage();
// The pre-Vista way: the locale's language decides resource lookups too. Always succeeds.
BOOL SetThreadLocale(LCID locale);
LCID GetThreadLocale();
// 2052 when the system's primary language is Chinese, else 1033 (defined in platform/sys).
LANGID GetSystemDefaultLangID();

// ---- resource handles -----------------------------------------------------------------------------
// `hModule` is ignored (the program is one module); NULL and AfxGetResourceHandle() both work.
// `name` is MAKEINTRESOURCE(id) or a string name; `type` is an RT_* value or a string type such as u"PNG"
// (string names and types compare case-insensitively, as on the original platform).
// Missing: nullptr and ERROR_RESOURCE_TYPE_NOT_FOUND / ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR name, LPCWSTR type);
// Exact language first, then the fallback above (ERROR_RESOURCE_LANG_NOT_FOUND when no variant at all
// fits, which the fallback makes rare).
HRSRC FindResourceExW(HMODULE hModule, LPCWSTR type, LPCWSTR name, WORD lang);
// LockResource(LoadResource(h)) is the resource's bytes, SizeofResource(h) their count. The bytes are
// read-only and live as long as the process. RT_BITMAP data is the bitmap file as registered (BMP, PNG,
// ...); generated pixel bitmaps read as a 32-bit BMP file. RT_DIALOG / RT_MENU data is the
// zephal::res::DialogTemplate / MenuTemplate object.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
BOOL FreeResource(HGLOBAL hResData);  // nothing to free; FALSE as on the original platform

inline HRSRC FindResource(HMODULE h, LPCWSTR name, LPCWSTR type) { return FindResourceW(h, name, type); }
inline HRSRC FindResourceEx(HMODULE h, LPCWSTR type, LPCWSTR name, WORD lang)
{
    return FindResourceExW(h, type, name, lang);
}

// ---- string table ---------------------------------------------------------------------------------
// Copies string `id` (thread UI language, with fallback) into buf, truncated to n - 1 units and always
// terminated; returns the units copied (0 and ERROR_RESOURCE_NAME_NOT_FOUND when missing). With n == 0,
// *(LPCWSTR*)buf receives a read-only pointer to the string (not terminated by the table: it is, here)
// and the return value is its length.
int LoadStringW(HINSTANCE hInstance, UINT id, LPWSTR buf, int n);

// ---- global memory and streams --------------------------------------------------------------------
// GMEM_FIXED blocks: the handle is the pointer. GMEM_MOVEABLE blocks: GlobalLock gives the pointer
// (the block never actually moves).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);   // FALSE with ERROR_SUCCESS when the lock count reaches zero
HGLOBAL GlobalFree(HGLOBAL h);  // NULL on success, h on failure
SIZE_T GlobalSize(HGLOBAL h);

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)

struct STATSTG {
    LPWSTR pwcsName;        // always NULL here
    DWORD type;             // 2 = stream
    ULARGE_INTEGER cbSize;
};

// The subset of the stream interface the image loader reads through. Reference counted: the creator
// holds one reference; Release at zero deletes the stream (and its block when it owns it).
struct IStream {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Reads up to cb bytes; *pcbRead (optional) gets the count. S_FALSE when fewer than cb were read.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    // Writes at the position, growing the block as needed.
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    virtual ~IStream() = default;
};
using LPSTREAM = IStream*;

// A stream over a global block (hGlobal NULL: a new empty block). With fDeleteOnRelease the stream owns
// the block and frees it on its last Release. The stream's size is GlobalSize(hGlobal).
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal);

// ---- the registry -------------------------------------------------------------------------------
namespace zephal::res {

// Decoded image pixels: width * height values, row by row from the top, each 0xAARRGGBB in a native
// uint32_t (bytes B, G, R, A in memory on this little-endian machine), alpha not premultiplied.
// A QImage can wrap them as QImage::Format_ARGB32 without conversion.
struct BitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// Registers encoded bytes of any resource type (PNG, BMP or any image Qt decodes for image types; raw
// data for others). A second registration of the same (type, id, lang) replaces the first; handles and
// pixels handed out earlier stay valid. Registration is thread-safe but meant for start-up.
void RegisterResource(LPCWSTR type, UINT id, LANGID lang, std::vector<uint8_t> bytes);
inline void RegisterImage(LPCWSTR type, UINT id, LANGID lang, std::vector<uint8_t> encodedBytes)
{
    RegisterResource(type, id, lang, std::move(encodedBytes));
}
// Registers bytes that live as long as the process (the compiled-in assets) without copying them.
void RegisterStaticResource(LPCWSTR type, UINT id, LANGID lang, const uint8_t* bytes, size_t size);

// Registers a generated bitmap from raw pixels (see BitmapPixels; argb.size() must be width * height,
// else the call is ignored and returns false). Type RT_BITMAP unless given.
bool RegisterBitmapPixels(UINT id, LANGID lang, int width, int height, std::vector<uint32_t> argb,
                          LPCWSTR type = RT_BITMAP);

// Pixels of an image resource, decoded once and shared: the result is immutable, copy it to change it.
// lang 0 = the calling thread's UI language. nullptr (and SetLastError) when the id is missing or the
// bytes do not decode. Cheap after the first call for the same resource.
std::shared_ptr<const BitmapPixels> LoadImagePixels(LPCWSTR type, UINT id, LANGID lang = 0);
inline std::shared_ptr<const BitmapPixels> LoadBitmapPixels(UINT id, LANGID lang = 0)
{
    return LoadImagePixels(RT_BITMAP, id, lang);
}
// Icons are registered as images under RT_GROUP_ICON.
inline std::shared_ptr<const BitmapPixels> LoadIconPixels(UINT id, LANGID lang = 0)
{
    return LoadImagePixels(RT_GROUP_ICON, id, lang);
}

// String table.
void RegisterString(UINT id, LANGID lang, std::u16string text);
// nullptr + ERROR_RESOURCE_NAME_NOT_FOUND when missing. Valid until the same (id, lang) is registered
// again (never, in the program).
const std::u16string* FindString(UINT id, LANGID lang = 0);

// The language actually used for (type, id) when asked for `lang` (0 = thread UI language), or -1 when
// the resource is missing in every language (0 is a language-neutral resource). For tests and diagnostics.
int ResolvedLanguage(LPCWSTR type, UINT id, LANGID lang = 0);

// The languages tried, in order, for a request in `lang` (after the exact language).
std::vector<LANGID> FallbackLanguages(LANGID lang);

}  // namespace zephal::res
