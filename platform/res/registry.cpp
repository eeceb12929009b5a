// The resource registry: every resource the program knows, keyed by (type, name, language).
//
// Entries are never freed once handed out: a replaced entry moves to a graveyard so that an HRSRC, a
// template pointer or a string pointer taken earlier stays valid. Image pixels are decoded on first use
// and shared, because the owner-draw code loads each bitmap anew on every paint.
#include <QByteArray>
#include <QImage>

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>

#include "res/compiled.h"
#include "res/resources.h"
#include "win/cstring.h"

namespace zephal::res {
namespace {

constexpr LANGID kEnglish = 1033;
constexpr LANGID kChinese = 2052;

// Integer names and types become "#<n>" (the original platform treats the string "#12" as id 12);
// string ones are compared without ASCII case.
std::u16string KeyOf(LPCWSTR p)
{
    if (IS_INTRESOURCE(p)) {
        std::string digits = std::to_string(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(p)));
        return u"#" + std::u16string(digits.begin(), digits.end());
    }
    std::u16string s(p);
    for (auto& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return s;
}

std::u16string IdKey(UINT id) { return KeyOf(MAKEINTRESOURCE(id)); }

struct Entry {
    std::u16string type;
    LANGID lang = 0;
    // Bytes: owned, or borrowed from the program image (compiled assets), or a template object.
    std::vector<uint8_t> owned;
    const void* borrowed = nullptr;
    size_t borrowedSize = 0;
    // Generated bitmaps start as pixels; their file form is encoded when someone asks for the bytes.
    std::once_flag encodeOnce;
    std::once_flag decodeOnce;
    std::shared_ptr<const BitmapPixels> pixels;

    const void* Data() const { return borrowed ? borrowed : static_cast<const void*>(owned.data()); }
    size_t Size() const { return borrowed ? borrowedSize : owned.size(); }
};

using Key = std::tuple<std::u16string, std::u16string, LANGID>;  // type, name, language

struct Registry {
    std::shared_mutex mutex;
    std::map<Key, std::shared_ptr<Entry>> entries;
    std::map<std::pair<UINT, LANGID>, std::unique_ptr<DialogTemplate>> dialogs;
    std::map<std::pair<UINT, LANGID>, std::unique_ptr<MenuTemplate>> menus;
    std::map<std::pair<UINT, LANGID>, std::unique_ptr<std::u16string>> strings;
    // Replaced objects, kept so that pointers handed out before stay valid.
    std::vector<std::shared_ptr<Entry>> retiredEntries;
    std::vector<std::unique_ptr<DialogTemplate>> retiredDialogs;
    std::vector<std::unique_ptr<MenuTemplate>> retiredMenus;
    std::vector<std::unique_ptr<std::u16string>> retiredStrings;
};

Registry& TheRegistry()
{
    static Registry* r = new Registry;  // never destroyed: worker threads may read it during exit
    return *r;
}

template <typename Map, typename Retired, typename Value>
void Replace(Map& map, Retired& retired, typename Map::key_type key, Value value)
{
    auto& slot = map[key];
    if (slot)
        retired.push_back(std::move(slot));
    slot = std::move(value);
}

Entry* PutEntry(const std::u16string& type, const std::u16string& name, LANGID lang, std::shared_ptr<Entry> e)
{
    e->type = type;
    e->lang = lang;
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    Entry* raw = e.get();
    Replace(r.entries, r.retiredEntries, Key{type, name, lang}, std::move(e));
    return raw;
}

// Tries the request, then the fallback chain; returns the first language `has` accepts, or -1.
template <typename Has>
int Resolve(LANGID lang, Has has)
{
    if (lang == 0)
        lang = GetThreadUILanguage();
    if (has(lang))
        return lang;
    for (LANGID l : FallbackLanguages(lang))
        if (has(l))
            return l;
    return -1;
}

Entry* FindEntry(const std::u16string& type, const std::u16string& name, LANGID lang, DWORD* error)
{
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    int found = Resolve(lang, [&](LANGID l) { return r.entries.count(Key{type, name, l}) != 0; });
    if (found < 0) {
        // Say which part was missing, as the original platform does.
        auto it = r.entries.lower_bound(Key{type, u"", 0});
        bool typeKnown = it != r.entries.end() && std::get<0>(it->first) == type;
        *error = typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
        return nullptr;
    }
    return r.entries.find(Key{type, name, static_cast<LANGID>(found)})->second.get();
}

// A bottom-up 32-bit BMP file of the pixels, so that generated bitmaps read like compiled ones.
std::vector<uint8_t> EncodeBmp(const BitmapPixels& px)
{
    const uint32_t imageBytes = static_cast<uint32_t>(px.width) * static_cast<uint32_t>(px.height) * 4;
    const uint32_t headerBytes = 14 + 40;
    std::vector<uint8_t> out(headerBytes + imageBytes);
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(out.data() + at, &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, headerBytes + imageBytes);
    put32(10, headerBytes);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(px.width));
    put32(22, static_cast<uint32_t>(px.height));
    put16(26, 1);   // planes
    put16(28, 32);  // bits per pixel
    put32(30, 0);   // BI_RGB
    put32(34, imageBytes);
    put32(38, 3780);  // 96 DPI in pixels per metre
    put32(42, 3780);
    for (int y = 0; y < px.height; ++y)
        std::memcpy(out.data() + headerBytes + static_cast<size_t>(px.height - 1 - y) * px.width * 4,
                    px.argb.data() + static_cast<size_t>(y) * px.width, static_cast<size_t>(px.width) * 4);
    return out;
}

std::shared_ptr<const BitmapPixels> Decode(const void* data, size_t size)
{
    QImage img;
    if (size == 0 || !img.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size)))
        return nullptr;
    img = img.convertToFormat(QImage::Format_ARGB32);
    auto px = std::make_shared<BitmapPixels>();
    px->width = img.width();
    px->height = img.height();
    px->argb.resize(static_cast<size_t>(px->width) * px->height);
    for (int y = 0; y < px->height; ++y)
        std::memcpy(px->argb.data() + static_cast<size_t>(y) * px->width, img.constScanLine(y),
                    static_cast<size_t>(px->width) * 4);
    return px;
}

bool IsTemplateType(const std::u16string& type) { return type == KeyOf(RT_DIALOG) || type == KeyOf(RT_MENU); }

}  // namespace

std::vector<LANGID> FallbackLanguages(LANGID lang)
{
    std::vector<LANGID> out;
    auto add = [&](LANGID l) {
        if (l != lang && std::find(out.begin(), out.end(), l) == out.end())
            out.push_back(l);
    };
    if (PRIMARYLANGID(lang) == LANG_CHINESE)
        add(kChinese);
    add(kEnglish);
    add(kChinese);
    add(0);
    return out;
}

void RegisterResource(LPCWSTR type, UINT id, LANGID lang, std::vector<uint8_t> bytes)
{
    auto e = std::make_shared<Entry>();
    e->owned = std::move(bytes);
    PutEntry(KeyOf(type), IdKey(id), lang, std::move(e));
}

void RegisterStaticResource(LPCWSTR type, UINT id, LANGID lang, const uint8_t* bytes, size_t size)
{
    auto e = std::make_shared<Entry>();
    e->borrowed = bytes;
    e->borrowedSize = size;
    PutEntry(KeyOf(type), IdKey(id), lang, std::move(e));
}

bool RegisterBitmapPixels(UINT id, LANGID lang, int width, int height, std::vector<uint32_t> argb, LPCWSTR type)
{
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto px = std::make_shared<BitmapPixels>();
    px->width = width;
    px->height = height;
    px->argb = std::move(argb);
    auto e = std::make_shared<Entry>();
    e->pixels = std::move(px);
    std::call_once(e->decodeOnce, [] {});  // already decoded
    PutEntry(KeyOf(type), IdKey(id), lang, std::move(e));
    return true;
}

std::shared_ptr<const BitmapPixels> LoadImagePixels(LPCWSTR type, UINT id, LANGID lang)
{
    DWORD error = 0;
    Entry* e = FindEntry(KeyOf(type), IdKey(id), lang, &error);
    if (!e) {
        SetLastError(error);
        return nullptr;
    }
    if (IsTemplateType(e->type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    std::call_once(e->decodeOnce, [e] { e->pixels = Decode(e->Data(), e->Size()); });
    if (!e->pixels)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return e->pixels;
}

void RegisterString(UINT id, LANGID lang, std::u16string text)
{
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    Replace(r.strings, r.retiredStrings, {id, lang}, std::make_unique<std::u16string>(std::move(text)));
}

const std::u16string* FindString(UINT id, LANGID lang)
{
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    int found = Resolve(lang, [&](LANGID l) { return r.strings.count({id, l}) != 0; });
    if (found < 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return r.strings.find({id, static_cast<LANGID>(found)})->second.get();
}

void RegisterDialogTemplate(DialogTemplate t)
{
    const UINT id = t.id;
    const LANGID lang = t.lang;
    auto owned = std::make_unique<DialogTemplate>(std::move(t));
    auto e = std::make_shared<Entry>();
    e->borrowed = owned.get();
    e->borrowedSize = sizeof(DialogTemplate);
    {
        Registry& r = TheRegistry();
        std::unique_lock lock(r.mutex);
        Replace(r.dialogs, r.retiredDialogs, {id, lang}, std::move(owned));
    }
    PutEntry(KeyOf(RT_DIALOG), IdKey(id), lang, std::move(e));
}

void RegisterMenuTemplate(MenuTemplate t)
{
    const UINT id = t.id;
    const LANGID lang = t.lang;
    auto owned = std::make_unique<MenuTemplate>(std::move(t));
    auto e = std::make_shared<Entry>();
    e->borrowed = owned.get();
    e->borrowedSize = sizeof(MenuTemplate);
    {
        Registry& r = TheRegistry();
        std::unique_lock lock(r.mutex);
        Replace(r.menus, r.retiredMenus, {id, lang}, std::move(owned));
    }
    PutEntry(KeyOf(RT_MENU), IdKey(id), lang, std::move(e));
}

const DialogTemplate* FindDialogTemplate(UINT id, LANGID lang)
{
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    int found = Resolve(lang, [&](LANGID l) { return r.dialogs.count({id, l}) != 0; });
    if (found < 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return r.dialogs.find({id, static_cast<LANGID>(found)})->second.get();
}

const MenuTemplate* FindMenuTemplate(UINT id, LANGID lang)
{
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    int found = Resolve(lang, [&](LANGID l) { return r.menus.count({id, l}) != 0; });
    if (found < 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return r.menus.find({id, static_cast<LANGID>(found)})->second.get();
}

int ResolvedLanguage(LPCWSTR type, UINT id, LANGID lang)
{
    const std::u16string t = KeyOf(type);
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    if (t == KeyOf(RT_STRING))
        return Resolve(lang, [&](LANGID l) { return r.strings.count({id, l}) != 0; });
    const std::u16string name = IdKey(id);
    return Resolve(lang, [&](LANGID l) { return r.entries.count(Key{t, name, l}) != 0; });
}

// ---- compiled modules ---------------------------------------------------------------------------

namespace compiled {

namespace {
std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

// Rebuilds the tree from the flat list: an item at depth d belongs to the last item at depth d - 1.
void BuildMenu(const MenuItem* items, size_t count, size_t& i, int depth, std::vector<MenuItemTemplate>& out)
{
    while (i < count && items[i].depth == depth) {
        MenuItemTemplate item;
        item.id = items[i].id;
        item.flags = items[i].flags;
        item.text = Text(items[i].text);
        ++i;
        if (i < count && items[i].depth > depth)
            BuildMenu(items, count, i, depth + 1, item.children);
        out.push_back(std::move(item));
    }
}
}  // namespace

bool Register(const Module& m)
{
    for (size_t d = 0; d < m.dialogCount; ++d) {
        const Dialog& src = m.dialogs[d];
        DialogTemplate t;
        t.id = src.id;
        t.lang = src.lang;
        t.style = src.style;
        t.exStyle = src.exStyle;
        t.x = src.x;
        t.y = src.y;
        t.cx = src.cx;
        t.cy = src.cy;
        t.caption = Text(src.caption);
        t.fontName = Text(src.fontName);
        t.fontPointSize = src.fontPointSize;
        t.controls.reserve(src.controlCount);
        for (size_t c = 0; c < src.controlCount; ++c) {
            const Control& cs = src.controls[c];
            t.controls.push_back(ControlTemplate{cs.id, Text(cs.className), Text(cs.text), cs.style, cs.exStyle,
                                                 cs.x, cs.y, cs.cx, cs.cy});
        }
        RegisterDialogTemplate(std::move(t));
    }
    for (size_t k = 0; k < m.menuCount; ++k) {
        MenuTemplate t;
        t.id = m.menus[k].id;
        t.lang = m.menus[k].lang;
        size_t i = 0;
        BuildMenu(m.menus[k].items, m.menus[k].itemCount, i, 0, t.items);
        RegisterMenuTemplate(std::move(t));
    }
    for (size_t s = 0; s < m.stringCount; ++s)
        RegisterString(m.strings[s].id, m.strings[s].lang, std::u16string(m.strings[s].text, m.strings[s].length));
    for (size_t b = 0; b < m.blobCount; ++b) {
        const Blob& blob = m.blobs[b];
        LPCWSTR type = blob.typeName ? blob.typeName : MAKEINTRESOURCE(blob.typeId);
        RegisterStaticResource(type, blob.id, blob.lang, blob.bytes, blob.size);
    }
    return true;
}

}  // namespace compiled
}  // namespace zephal::res

// ---- the calls of the original platform ---------------------------------------------------------

using namespace zephal::res;

HRSRC FindResourceExW(HMODULE, LPCWSTR type, LPCWSTR name, WORD lang)
{
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD error = 0;
    Entry* e = FindEntry(KeyOf(type), KeyOf(name), lang, &error);
    if (!e)
        SetLastError(error);
    return reinterpret_cast<HRSRC>(e);
}

HRSRC FindResourceW(HMODULE h, LPCWSTR name, LPCWSTR type) { return FindResourceExW(h, type, name, 0); }

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo)
{
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* e = reinterpret_cast<Entry*>(hResInfo);
    std::call_once(e->encodeOnce, [e] {
        if (e->pixels && e->owned.empty() && !e->borrowed)
            e->owned = EncodeBmp(*e->pixels);
    });
    return const_cast<void*>(e->Data());
}

DWORD SizeofResource(HMODULE h, HRSRC hResInfo)
{
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    LoadResource(h, hResInfo);  // generated bitmaps get their file form here
    return static_cast<DWORD>(reinterpret_cast<Entry*>(hResInfo)->Size());
}

// The handle from LoadResource already is the address of the bytes.
LPVOID LockResource(HGLOBAL hResData) { return hResData; }

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE, UINT id, LPWSTR buf, int n)
{
    if (!buf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string* s = FindString(id);
    if (!s) {
        if (n > 0)
            buf[0] = 0;
        return 0;
    }
    if (n == 0) {
        *reinterpret_cast<LPCWSTR*>(buf) = s->c_str();
        return static_cast<int>(s->size());
    }
    const int count = std::min(static_cast<int>(s->size()), n - 1);
    std::copy_n(s->data(), count, buf);
    buf[count] = 0;
    return count;
}

BOOL CString::LoadString(UINT nID) { return LoadString(nullptr, nID, 0); }

BOOL CString::LoadString(HINSTANCE, UINT nID, LANGID langId)
{
    const std::u16string* s = FindString(nID, langId);
    if (!s)
        return FALSE;
    m_s = *s;
    return TRUE;
}
