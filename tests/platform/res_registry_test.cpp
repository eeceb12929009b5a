// The resource registry against the layer's compiled sample (res/layer_sample.res.txt): language
// choice and fallback, missing ids, templates, strings, images and the stream the image loader reads.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "res/resources.h"
#include "win/cstring.h"

using namespace zephal::res;

namespace {

constexpr UINT kSampleDialog = 9000;
constexpr UINT kSampleMenu = 9006;
constexpr UINT kArrowPng = 9001;
constexpr UINT kBandBitmap = 9002;
constexpr LANGID kEn = 1033, kZh = 2052;

// Each test starts from a known thread language and leaves it as it found it.
class ResRegistry : public ::testing::Test {
protected:
    void SetUp() override { SetThreadUILanguage(kEn); }
    void TearDown() override { SetThreadUILanguage(0); }
};

CString Load(UINT id)
{
    CString s;
    if (!s.LoadString(id))
        return u"<missing>";
    return s;
}

}  // namespace

TEST_F(ResRegistry, StringsFollowTheThreadLanguageAndFallBackToTheOther)
{
    struct Case {
        LANGID thread;
        UINT id;
        const char16_t* expected;
    };
    const Case cases[] = {
        {kEn, 9002, u"Apply"},
        {kZh, 9002, u"应用"},
        {kEn, 9005, u"仅中文"},        // Chinese only
        {kZh, 9004, u"Front left"},    // English only
        {0x0407, 9002, u"Apply"},      // German: no resources of its own, reads English
        {0x0404, 9002, u"应用"},       // another Chinese variant reads the Chinese table
        {kZh, 9003, u" 数值必须在 %d 与 %d 之间。"},  // leading blank and full-width text kept
    };
    for (const Case& c : cases) {
        SetThreadUILanguage(c.thread);
        EXPECT_EQ(Load(c.id), CString(c.expected)) << "thread language " << c.thread << ", id " << c.id;
    }
}

TEST_F(ResRegistry, ExplicitLanguageOverridesTheThreadLanguage)
{
    SetThreadUILanguage(kZh);
    CString s;
    ASSERT_TRUE(s.LoadString(nullptr, 9001, kEn));
    EXPECT_EQ(s, CString(u"Gain (dB):"));
    ASSERT_TRUE(s.LoadString(nullptr, 9004, kZh));  // English only: falls back
    EXPECT_EQ(s, CString(u"Front left"));
}

TEST_F(ResRegistry, ThreadLanguageIsPerThreadAndStartsAtTheSystemDefault)
{
    SetThreadUILanguage(kZh);
    LANGID seen = 0;
    CString text;
    std::thread([&] {
        seen = GetThreadUILanguage();
        SetThreadLocale(MAKELCID(kZh, SORT_DEFAULT));  // the pre-Vista way decides lookups too
        text.LoadString(9002);
    }).join();
    EXPECT_EQ(seen, GetSystemDefaultLangID());
    EXPECT_EQ(text, CString(u"应用"));
    EXPECT_EQ(GetThreadUILanguage(), kZh);
    EXPECT_EQ(SetThreadUILanguage(0), GetSystemDefaultLangID());
}

TEST_F(ResRegistry, LoadStringWTruncatesTerminatesAndLendsAPointer)
{
    char16_t buf[4];
    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(LoadStringW(nullptr, 9002, buf, 4), 3);
    EXPECT_EQ(std::u16string(buf), u"App");

    LPCWSTR direct = nullptr;
    EXPECT_EQ(LoadStringW(nullptr, 9002, reinterpret_cast<LPWSTR>(&direct), 0), 5);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, 5), u"Apply");
}

TEST_F(ResRegistry, MissingIdsFailCleanlyWithAnError)
{
    SetLastError(0);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(65001), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(kArrowPng), u"NOSUCHTYPE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResourceW(nullptr, nullptr, RT_BITMAP), nullptr);

    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);

    char16_t buf[8] = u"junk";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, 65002, buf, 8), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

    CString s(u"kept");
    EXPECT_FALSE(s.LoadString(65002));
    EXPECT_EQ(s, CString(u"kept"));

    SetLastError(0);
    EXPECT_EQ(FindDialogTemplate(65003), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindMenuTemplate(65003), nullptr);
    EXPECT_EQ(LoadBitmapPixels(65004), nullptr);
    EXPECT_EQ(ResolvedLanguage(RT_BITMAP, 65004), -1);
}

TEST_F(ResRegistry, SampleDialogTemplateInBothLanguages)
{
    const DialogTemplate* en = FindDialogTemplate(kSampleDialog, kEn);
    const DialogTemplate* zh = FindDialogTemplate(kSampleDialog, kZh);
    ASSERT_NE(en, nullptr);
    ASSERT_NE(zh, nullptr);
    EXPECT_EQ(en->lang, kEn);
    EXPECT_EQ(zh->lang, kZh);
    EXPECT_EQ(en->style, static_cast<DWORD>(WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME));
    EXPECT_EQ(en->fontName, u"MS Shell Dlg");
    EXPECT_EQ(en->fontPointSize, 8);
    EXPECT_EQ(zh->caption, u"示例对话框");

    struct Expected {
        int id;
        const char16_t* cls;
        DWORD style;
    };
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const Expected controls[] = {
        {9014, u"Static", child | SS_LEFT | SS_NOTIFY},
        {9011, u"Edit", child | ES_AUTOHSCROLL | WS_TABSTOP},
        {9012, u"ComboBox", child | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP},
        {9013, u"msctls_trackbar32", child | TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP},
        {9010, u"Button", child | BS_OWNERDRAW | WS_TABSTOP},
        {9015, u"msctls_progress32", child},
        {IDOK, u"Button", WS_CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP},  // ~WS_VISIBLE cleared the default
    };
    for (const DialogTemplate* t : {en, zh}) {
        ASSERT_EQ(t->controls.size(), std::size(controls));
        for (size_t i = 0; i < std::size(controls); ++i) {
            EXPECT_EQ(t->controls[i].id, controls[i].id) << i;
            EXPECT_EQ(t->controls[i].className, controls[i].cls) << i;
            EXPECT_EQ(t->controls[i].style, controls[i].style) << i;
        }
    }
    EXPECT_EQ(en->controls[1].exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(en->controls[4].text, u"Apply");
    EXPECT_EQ(zh->controls[4].text, u"应用");
    EXPECT_EQ(en->controls[0].x, 10);
    EXPECT_EQ(en->controls[0].cx, 60);

    // Thread language picks the variant; an unknown language reads English.
    SetThreadUILanguage(kZh);
    EXPECT_EQ(FindDialogTemplate(kSampleDialog), zh);
    SetThreadUILanguage(0x040C);
    EXPECT_EQ(FindDialogTemplate(kSampleDialog), en);
    // FindResource sees the template as a resource of type RT_DIALOG.
    HRSRC h = FindResourceW(nullptr, MAKEINTRESOURCE(kSampleDialog), RT_DIALOG);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LockResource(LoadResource(nullptr, h)), en);
}

TEST_F(ResRegistry, ChineseOnlyMenuIsFoundFromEnglishWithItsTree)
{
    const MenuTemplate* m = FindMenuTemplate(kSampleMenu);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->lang, kZh);
    ASSERT_EQ(m->items.size(), 2u);
    const MenuItemTemplate& popup = m->items[0];
    EXPECT_EQ(popup.flags, static_cast<UINT>(MF_POPUP));
    EXPECT_EQ(popup.text, u"文件");
    ASSERT_EQ(popup.children.size(), 4u);
    EXPECT_EQ(popup.children[0].id, 9020u);
    EXPECT_EQ(popup.children[2].flags, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(popup.children[3].flags, static_cast<UINT>(MF_STRING | MF_GRAYED));
    EXPECT_EQ(m->items[1].id, 9023u);
    EXPECT_TRUE(m->items[1].children.empty());
}

// The image loader's path: FindResource, LoadResource, SizeofResource, LockResource, a moveable global
// block, a stream that owns it.
TEST_F(ResRegistry, PngResourceReadsBackThroughAStreamOnAGlobalBlock)
{
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCE(kArrowPng), u"png");  // type names ignore case
    ASSERT_NE(res, nullptr);
    const DWORD size = SizeofResource(nullptr, res);
    const void* data = LockResource(LoadResource(nullptr, res));
    ASSERT_NE(data, nullptr);
    ASSERT_GT(size, 8u);
    EXPECT_EQ(std::memcmp(data, "\x89PNG\r\n\x1a\n", 8), 0);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), size);
    void* dst = GlobalLock(block);
    ASSERT_NE(dst, nullptr);
    std::memcpy(dst, data, size);
    GlobalUnlock(block);

    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    STATSTG st{};
    ASSERT_EQ(stream->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, size);

    // Read the header, skip back, read everything plus one: short read reports S_FALSE.
    unsigned char head[8];
    ULONG got = 0;
    EXPECT_EQ(stream->Read(head, 8, &got), S_OK);
    EXPECT_EQ(got, 8u);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER pos{};
    EXPECT_EQ(stream->Seek(zero, STREAM_SEEK_SET, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 0u);
    std::vector<unsigned char> all(size + 1);
    EXPECT_EQ(stream->Read(all.data(), size + 1, &got), S_FALSE);
    EXPECT_EQ(got, size);
    EXPECT_EQ(std::memcmp(all.data(), data, size), 0);
    LARGE_INTEGER back{};
    back.QuadPart = -4;
    EXPECT_EQ(stream->Seek(back, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, size - 4u);
    back.QuadPart = -1;
    EXPECT_NE(stream->Seek(back, STREAM_SEEK_SET, nullptr), S_OK);

    stream->AddRef();
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);  // owned the block: it is gone now
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // The same bytes decode to the 20 x 17 arrow: opaque in the middle, transparent in the corner.
    auto px = LoadImagePixels(u"PNG", kArrowPng);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->width, 20);
    EXPECT_EQ(px->height, 17);
    EXPECT_EQ(px->argb[6 * 20 + 10] >> 24, 0xFFu);
    EXPECT_EQ(px->argb[0] >> 24, 0u);
}

TEST_F(ResRegistry, GlobalMemoryRejectsForeignHandles)
{
    int local = 0;
    HGLOBAL bogus = &local;
    EXPECT_EQ(GlobalLock(bogus), nullptr);
    EXPECT_EQ(GlobalFree(bogus), bogus);
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(bogus, TRUE, &s), E_INVALIDARG);
    EXPECT_EQ(s, nullptr);

    // A fixed block's handle is its address.
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    EXPECT_EQ(GlobalFree(fixed), fixed);  // second free: an error, not a crash
}

TEST_F(ResRegistry, CompiledBmpDecodesToItsPixels)
{
    auto px = LoadBitmapPixels(kBandBitmap);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(px->width, 16);
    ASSERT_EQ(px->height, 14);
    EXPECT_EQ(px->argb[0], 0xFFFFFFFFu);           // top row white
    EXPECT_EQ(px->argb[5 * 16 + 2], 0xFFFF0000u);  // left half red
    EXPECT_EQ(px->argb[5 * 16 + 12], 0xFF0000FFu); // right half blue
    // Decoded once, shared after.
    EXPECT_EQ(LoadBitmapPixels(kBandBitmap).get(), px.get());
    // Neutral images serve every language.
    EXPECT_EQ(ResolvedLanguage(RT_BITMAP, kBandBitmap, kZh), 0);
}

TEST_F(ResRegistry, GeneratedPixelsRegisterAndReadAsABitmapFile)
{
    const int w = 3, h = 2;
    const std::vector<uint32_t> pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u,
                                          0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};
    ASSERT_TRUE(RegisterBitmapPixels(64001, kEn, w, h, pixels));
    auto px = LoadBitmapPixels(64001, kZh);  // English only: falls back
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->width, w);
    EXPECT_EQ(px->argb, pixels);

    // Code that reads the resource bytes gets a bitmap file that decodes to the same pixels.
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCE(64001), RT_BITMAP);
    ASSERT_NE(res, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, res)));
    RegisterImage(RT_BITMAP, 64002, kEn, std::vector<uint8_t>(bytes, bytes + SizeofResource(nullptr, res)));
    auto again = LoadBitmapPixels(64002);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->argb, pixels);

    // Wrong pixel count: refused, nothing registered.
    EXPECT_FALSE(RegisterBitmapPixels(64003, kEn, 4, 4, pixels));
    EXPECT_EQ(LoadBitmapPixels(64003), nullptr);
    // Bytes that are no image: found, but no pixels.
    RegisterImage(RT_BITMAP, 64004, kEn, {1, 2, 3});
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCE(64004), RT_BITMAP), nullptr);
    EXPECT_EQ(LoadBitmapPixels(64004), nullptr);
}

TEST_F(ResRegistry, ReplacingAResourceKeepsEarlierHandlesValid)
{
    RegisterResource(u"DATA", 64010, kEn, {1, 2, 3});
    HRSRC first = FindResourceW(nullptr, MAKEINTRESOURCE(64010), u"DATA");
    ASSERT_NE(first, nullptr);
    RegisterResource(u"DATA", 64010, kEn, {9, 9});
    HRSRC second = FindResourceW(nullptr, MAKEINTRESOURCE(64010), u"DATA");
    EXPECT_EQ(SizeofResource(nullptr, first), 3u);
    EXPECT_EQ(SizeofResource(nullptr, second), 2u);
    EXPECT_EQ(static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, first)))[0], 1);

    RegisterString(64011, kZh, u"旧");
    const std::u16string* old = FindString(64011, kZh);
    RegisterString(64011, kZh, u"新");
    EXPECT_EQ(*old, u"旧");
    EXPECT_EQ(*FindString(64011, kZh), u"新");
}
