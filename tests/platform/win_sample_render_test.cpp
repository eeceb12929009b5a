// The layer's sample dialog driven like a user would (drag, typing, a click through the input path)
// and rendered headless to PNG files in English and Chinese. The files are read back through the
// resource decoder and judged by their size and a few colours the skin guarantees, never by glyphs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "layer.h"
#include "sample_dialog.h"
#include "test/test_hooks.h"

namespace {

using namespace layer_sample;
namespace fs = std::filesystem;

// What the responder saw while the dialog was up, in the images' coordinates (window origin).
struct Observed {
    bool ran = false;
    CSize windowSize;
    CRect button;
    CRect slider;
    CRect label;
    CRect combo;
    std::u16string labelText;
    std::u16string editAfterDrag;
    std::u16string editAfterTyping;
    std::u16string counterText;
    int sliderAfterApply = -1;
    int progressAfterApply = -1;
    int clicks = -1;
};

std::u16string TextOf(HWND h)
{
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s.str();
}

CRect RectInWindow(HWND dialog, HWND control)
{
    CRect outer, rc;
    ::GetWindowRect(dialog, &outer);
    ::GetWindowRect(control, &rc);
    rc.OffsetRect(-outer.left, -outer.top);
    return rc;
}

// A PNG decoded by the layer's own image reader (each file under a resource id of its own).
std::shared_ptr<const zephal::res::BitmapPixels> ReadPng(const fs::path& file, UINT id)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    zephal::res::RegisterImage(u"PNG", id, 0, std::move(bytes));
    return zephal::res::LoadImagePixels(u"PNG", id, 0);
}

COLORREF PixelAt(const zephal::res::BitmapPixels& img, int x, int y)
{
    const uint32_t v = img.argb[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool AnyPixelIn(const zephal::res::BitmapPixels& img, const CRect& area, bool (*pred)(COLORREF))
{
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, img.height); ++y)
        for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, img.width); ++x)
            if (pred(PixelAt(img, x, y)))
                return true;
    return false;
}

double BackgroundShare(const zephal::res::BitmapPixels& img)
{
    size_t same = 0;
    for (uint32_t v : img.argb)
        same += RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) == kBackground;
    return static_cast<double>(same) / static_cast<double>(img.argb.size());
}

// A point of the button's rounded face, left of its centred caption.
CPoint FacePoint(const CRect& button)
{
    return CPoint(button.left + button.Height() / 2, button.top + button.Height() / 2);
}

class SampleRender : public testing::Test {
protected:
    void TearDown() override
    {
        zephal::test::ResetScripts();
        SetThreadUILanguage(0);
    }

    // Runs the dialog in `lang`, drives it and saves `<stem>.png` and `<stem>-pressed.png`.
    static Observed Run(LANGID lang, const fs::path& plain, const fs::path& pressed)
    {
        SetThreadUILanguage(lang);
        CSampleDialog dlg;
        Observed seen;
        zephal::test::SetModalResponder([&](HWND h, UINT templateId) {
            seen.ran = templateId == kDialogId;
            for (int id : {kButtonId, kEditId, kComboId, kSliderId, kLabelId, kProgressId, kCounterId})
                EXPECT_NE(::GetDlgItem(h, id), nullptr) << "control " << id;
            EXPECT_EQ(dlg.GetDlgItem(kButtonId), &dlg.m_apply);
            EXPECT_EQ(dlg.GetDlgItem(kComboId), &dlg.m_channel);
            EXPECT_EQ(dlg.GetDlgItem(kSliderId), &dlg.m_slider);
            EXPECT_EQ(dlg.m_slider.GetRangeMax(), kSliderMax);

            CRect outer;
            ::GetWindowRect(h, &outer);
            seen.windowSize = outer.Size();
            seen.button = RectInWindow(h, dlg.m_apply);
            seen.slider = RectInWindow(h, dlg.m_slider);
            seen.label = RectInWindow(h, ::GetDlgItem(h, kLabelId));
            seen.combo = RectInWindow(h, dlg.m_channel);
            seen.labelText = TextOf(::GetDlgItem(h, kLabelId));

            // Drag the thumb past the channel's far end: the field follows the slider.
            CRect thumb, channel;
            dlg.m_slider.GetThumbRect(thumb);
            dlg.m_slider.GetChannelRect(channel);
            const CPoint grip = thumb.CenterPoint();
            zephal::test::SimulateMouseDown(dlg.m_slider, grip.x, grip.y);
            zephal::test::SimulateMouseMove(dlg.m_slider, grip.x, channel.bottom + 40);
            zephal::test::SimulateMouseUp(dlg.m_slider, grip.x, channel.bottom + 40);
            seen.editAfterDrag = TextOf(dlg.m_value);

            // Replace the field's text by typing.
            CRect edit;
            dlg.m_value.GetClientRect(edit);
            zephal::test::SimulateClick(dlg.m_value, 4, edit.Height() / 2);
            zephal::test::SimulateKey('A', zephal::test::kCtrl);
            zephal::test::SimulateText(u"450");
            seen.editAfterTyping = TextOf(dlg.m_value);

            // Press the button, picture it held down, then release it: that is the click.
            CRect face;
            dlg.m_apply.GetClientRect(face);
            const CPoint mid = face.CenterPoint();
            zephal::test::SimulateMouseDown(dlg.m_apply, mid.x, mid.y);
            EXPECT_TRUE(zephal::test::SaveWindowImage(h, pressed.string()));
            zephal::test::SimulateMouseUp(dlg.m_apply, mid.x, mid.y);
            seen.clicks = dlg.m_clicks;
            seen.counterText = TextOf(dlg.m_counter);
            seen.sliderAfterApply = dlg.m_slider.GetPos();
            seen.progressAfterApply = dlg.m_progress.GetPos();

            EXPECT_TRUE(zephal::test::SaveWindowImage(h, plain.string()));
            dlg.EndDialog(IDCANCEL);
            return true;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        return seen;
    }

    static void CheckImages(const Observed& seen, const fs::path& plain, const fs::path& pressed, UINT firstId)
    {
        ASSERT_TRUE(fs::exists(plain)) << plain;
        ASSERT_TRUE(fs::exists(pressed)) << pressed;
        auto img = ReadPng(plain, firstId);
        auto held = ReadPng(pressed, firstId + 1);
        ASSERT_TRUE(img && held) << "the PNG files do not decode";
        EXPECT_EQ(img->width, seen.windowSize.cx);
        EXPECT_EQ(img->height, seen.windowSize.cy);
        EXPECT_EQ(held->width, seen.windowSize.cx);
        EXPECT_EQ(held->height, seen.windowSize.cy);

        // The skin's background covers most of the dialog; the controls draw over the rest.
        const double share = BackgroundShare(*img);
        EXPECT_GT(share, 0.5);
        EXPECT_LT(share, 0.95);

        // The owner-drawn button shows its state.
        const CPoint face = FacePoint(seen.button);
        EXPECT_EQ(PixelAt(*img, face.x, face.y), kAccent);
        EXPECT_EQ(PixelAt(*held, face.x, face.y), kAccentPressed);
        EXPECT_EQ(PixelAt(*img, seen.button.left, seen.button.top), kBackground) << "rounded corner";

        // The owner-drawn combo drew its current item's swatch; the label's light text and the
        // trackbar's channel and thumb stand out from the background.
        EXPECT_TRUE(AnyPixelIn(*img, seen.combo, [](COLORREF c) { return c == RGB(0xE0, 0x5A, 0x47); }));
        EXPECT_TRUE(AnyPixelIn(*img, seen.label, [](COLORREF c) { return GetGValue(c) > 0xA0; }));
        EXPECT_TRUE(AnyPixelIn(*img, seen.slider, [](COLORREF c) { return c != kBackground; }));
    }
};

TEST_F(SampleRender, DrivenAndRenderedInEnglishAndChinese)
{
    const fs::path dir = fs::path(ZEPHAL_BINARY_DIR) / "layer_sample";
    fs::create_directories(dir);
    struct Case {
        LANGID lang;
        const char* stem;
        std::u16string label;
        std::u16string counter;
    };
    const Case cases[] = {
        {1033, "sample-en", u"Gain (dB):", u"Clicks: 1"},
        {2052, "sample-zh", u"增益（dB）：", u"点击次数：1"},
    };
    UINT imageId = 0x7A00;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const fs::path plain = dir / (std::string(c.stem) + ".png");
        const fs::path pressed = dir / (std::string(c.stem) + "-pressed.png");
        fs::remove(plain);
        fs::remove(pressed);

        const Observed seen = Run(c.lang, plain, pressed);
        ASSERT_TRUE(seen.ran) << "the sample dialog never reached its modal loop";
        EXPECT_EQ(seen.labelText, c.label) << "the template of the thread's UI language";
        EXPECT_EQ(seen.editAfterDrag, u"600") << "WM_VSCROLL shows the slider's position";
        EXPECT_EQ(seen.editAfterTyping, u"450");
        EXPECT_EQ(seen.clicks, 1);
        EXPECT_EQ(seen.counterText, c.counter);
        EXPECT_EQ(seen.sliderAfterApply, 450) << "Apply moves the slider to the typed value";
        EXPECT_EQ(seen.progressAfterApply, 450);

        CheckImages(seen, plain, pressed, imageId);
        imageId += 2;
    }
}

}  // namespace
