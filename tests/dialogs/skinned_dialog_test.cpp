// The shared skin: images chosen by DPI, the background dragging the dialog while controls keep their
// clicks, the stretched background, owner-drawn buttons and the colour answers.
#include "dialogs/skinned_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

TEST(SkinImages, CloseButtonAndComboArrowByDpiAtEveryBound)
{
    struct Case {
        int dpi;
        UINT pressed;
        UINT normal;
        UINT arrow;
    };
    const Case cases[] = {
        {96, 300, 301, 202},  {109, 300, 301, 202}, {110, 393, 396, 316}, {131, 393, 396, 316},
        {132, 394, 397, 690}, {157, 394, 397, 690}, {158, 609, 608, 690}, {167, 609, 608, 690},
        {168, 609, 608, 689}, {187, 609, 608, 689}, {188, 395, 398, 689}, {288, 395, 398, 689},
    };
    for (const Case& c : cases) {
        const ButtonBitmaps close = CloseButtonBitmaps(c.dpi);
        EXPECT_EQ(close.pressed, c.pressed) << "dpi " << c.dpi;
        EXPECT_EQ(close.normal, c.normal) << "dpi " << c.dpi;
        EXPECT_EQ(ComboArrowImage(c.dpi), c.arrow) << "dpi " << c.dpi;
    }
}

}  // namespace

namespace {

using dialogtest::ControlRect;
using dialogtest::RunModal;
using dialogtest::UiScope;

// Images of this test's own, solid colours so a pixel tells which one was drawn.
constexpr UINT kQuadrantBackground = 0xF101;
constexpr UINT kOkPressed = 0xF102;
constexpr UINT kOkNormal = 0xF103;
constexpr COLORREF kTopLeft = RGB(200, 30, 30);
constexpr COLORREF kTopRight = RGB(30, 200, 30);
constexpr COLORREF kBottomLeft = RGB(30, 30, 200);
constexpr COLORREF kBottomRight = RGB(200, 200, 30);
constexpr COLORREF kStaticText = RGB(0xFA, 0xFB, 0xFC);
constexpr COLORREF kEditText = RGB(0xEE, 0xB7, 0x00);
constexpr COLORREF kEditBack = RGB(1, 2, 3);
constexpr COLORREF kLabelText = RGB(0x99, 0x99, 0x99);
constexpr COLORREF kLabelBack = RGB(4, 5, 6);

using zephal::test::Argb;
using zephal::test::RegisterSolid;

// 20 x 12 pixels in four quadrants: a stretched copy keeps them in the client area's quadrants.
void RegisterQuadrants()
{
    const int w = 20;
    const int h = 12;
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y * w + x)] = Argb(
                y < h / 2 ? (x < w / 2 ? kTopLeft : kTopRight) : (x < w / 2 ? kBottomLeft : kBottomRight));
    ASSERT_TRUE(zephal::res::RegisterBitmapPixels(kQuadrantBackground, 0, w, h, std::move(pixels)));
}

// The close-button images of every tier, each its own colour.
COLORREF TierColour(UINT id)
{
    return RGB(id % 251, (id * 7) % 253, (id * 13) % 255);
}

void RegisterSkin()
{
    RegisterQuadrants();
    RegisterSolid(kOkPressed, 84, 18, RGB(10, 10, 10));
    RegisterSolid(kOkNormal, 84, 18, RGB(240, 240, 240));
    for (const ButtonBitmaps& tier : kCloseButtonBitmaps) {
        RegisterSolid(tier.pressed, 40, 22, TierColour(tier.pressed));
        RegisterSolid(tier.normal, 40, 22, TierColour(tier.normal));
    }
}

// A skinned dialog on the rename dialog's template, with every kind of rule the base offers.
class CSkinProbe : public CSkinnedDialog {
public:
    explicit CSkinProbe(bool endAtOnce = false) : CSkinnedDialog(427, nullptr), m_endAtOnce(endAtOnce) {}

protected:
    BOOL OnInitDialog() override
    {
        CSkinnedDialog::OnInitDialog();
        LoadBackground(kQuadrantBackground);
        SetTextColour(kStaticText);
        SetEditColours(kEditText, kEditBack);
        KeepDefaultColours(1237);
        SetControlColours(1537, kLabelText, kLabelBack);
        AddBitmapButton(IDOK, {kOkPressed, kOkNormal});
        AddCloseButton(IDCANCEL);
        if (m_endAtOnce)
            EndDialog(IDCANCEL);
        return TRUE;
    }

private:
    bool m_endAtOnce;
};

class SkinnedDialog : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSkin(); }
    void TearDown() override { zephal::test::ResetScripts(); }
};

using zephal::test::PixelAt;

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(SkinnedDialog, BackgroundIsStretchedOverTheWholeClientArea)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(testing::Message() << "dpi " << dpi);
        UiScope ui(1033, dpi);
        CSkinProbe dlg;
        RunModal(dlg, [&](HWND h) {
            RECT client{};
            ::GetClientRect(h, &client);
            const int w = client.right;
            const int hgt = client.bottom;
            ASSERT_GT(w, 100);
            // Corners, and either side of the middle lines (along the edges, clear of the controls): an
            // unscaled or tiled copy shows other colours there.
            EXPECT_EQ(PixelAt(h, 2, 2), kTopLeft);
            EXPECT_EQ(PixelAt(h, w - 3, 2), kTopRight);
            EXPECT_EQ(PixelAt(h, 2, hgt - 3), kBottomLeft);
            EXPECT_EQ(PixelAt(h, w - 3, hgt - 3), kBottomRight);
            EXPECT_EQ(PixelAt(h, w / 2 - 4, 2), kTopLeft);
            EXPECT_EQ(PixelAt(h, w / 2 + 4, 2), kTopRight);
            EXPECT_EQ(PixelAt(h, 2, hgt / 2 - 4), kTopLeft);
            EXPECT_EQ(PixelAt(h, 2, hgt / 2 + 4), kBottomLeft);
            EXPECT_EQ(dlg.BackgroundHeader().bmWidth, 20);
            EXPECT_EQ(dlg.BackgroundHeader().bmHeight, 12);
        });
    }
}

TEST_F(SkinnedDialog, DraggingTheBackgroundMovesTheDialogButAPressOnAControlDoesNot)
{
    UiScope ui(1033, 96);
    CSkinProbe dlg;
    RunModal(dlg, [&](HWND h) {
        RECT before{};
        ::GetWindowRect(h, &before);
        zephal::test::SimulateMouseDown(h, 10, 120);
        zephal::test::SimulateMouseMove(h, 50, 150);
        zephal::test::SimulateMouseUp(h, 50, 150);
        RECT moved{};
        ::GetWindowRect(h, &moved);
        EXPECT_EQ(moved.left - before.left, 40);
        EXPECT_EQ(moved.top - before.top, 30);
        EXPECT_EQ(moved.right - moved.left, before.right - before.left);

        const POINT edit = Centre(ControlRect(h, 1238));
        zephal::test::SimulateMouseDown(h, edit.x, edit.y);
        zephal::test::SimulateMouseMove(h, edit.x + 40, edit.y + 30);
        zephal::test::SimulateMouseUp(h, edit.x + 40, edit.y + 30);
        RECT after{};
        ::GetWindowRect(h, &after);
        EXPECT_EQ(after.left, moved.left);
        EXPECT_EQ(after.top, moved.top);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, 1238)) << "the press went to the edit";
    });
}

TEST_F(SkinnedDialog, CloseButtonShowsItsTierImagePressedAndNormal)
{
    for (int dpi : {109, 110, 157, 158, 187, 188}) {
        SCOPED_TRACE(testing::Message() << "dpi " << dpi);
        UiScope ui(1033, dpi);
        const ButtonBitmaps expected = CloseButtonBitmaps(dpi);
        CSkinProbe dlg;
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            HWND close = ::GetDlgItem(h, IDCANCEL);
            const POINT inside{4, 4};
            EXPECT_EQ(PixelAt(close, inside.x, inside.y), TierColour(expected.normal));
            zephal::test::SimulateMouseDown(close, inside.x, inside.y);
            EXPECT_EQ(PixelAt(close, inside.x, inside.y), TierColour(expected.pressed));
            // Released off the button: no click.
            zephal::test::SimulateMouseMove(close, -200, -200);
            zephal::test::SimulateMouseUp(close, -200, -200);
            EXPECT_EQ(PixelAt(close, inside.x, inside.y), TierColour(expected.normal));
        });
        EXPECT_EQ(result, dialogtest::kClosedByFixture);
    }
}

TEST_F(SkinnedDialog, BitmapButtonPaintsItsPressedImageOnlyWhileHeld)
{
    UiScope ui(1033, 96);
    CSkinProbe dlg;
    RunModal(dlg, [&](HWND h) {
        HWND ok = ::GetDlgItem(h, IDOK);
        RECT r{};
        ::GetClientRect(ok, &r);
        // The whole item rectangle is covered: its far corner too.
        EXPECT_EQ(PixelAt(ok, r.right - 2, r.bottom - 2), RGB(240, 240, 240));
        zephal::test::SimulateMouseDown(ok, 3, 3);
        EXPECT_EQ(PixelAt(ok, r.right - 2, r.bottom - 2), RGB(10, 10, 10));
        zephal::test::SimulateMouseMove(ok, -200, -200);
        zephal::test::SimulateMouseUp(ok, -200, -200);
    });
}

TEST_F(SkinnedDialog, ColourAnswersFollowTheRules)
{
    UiScope ui(1033, 96);
    CSkinProbe dlg;
    RunModal(dlg, [&](HWND h) {
        const HBRUSH nullBrush = reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        struct Case {
            const char* what;
            UINT message;
            int id;
            bool transparent;
            COLORREF text;
            COLORREF brush;  // colour of the brush answered, when not the null brush
        };
        const Case cases[] = {
            {"static", WM_CTLCOLORSTATIC, 1536, true, kStaticText, 0},
            {"button", WM_CTLCOLORBTN, IDOK, true, kStaticText, 0},
            {"edit", WM_CTLCOLOREDIT, 1238, false, kEditText, kEditBack},
            {"control with its own rule", WM_CTLCOLORSTATIC, 1537, false, kLabelText, kLabelBack},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto answer = dialogtest::AskColours(h, c.message, ::GetDlgItem(h, c.id));
            EXPECT_EQ(answer.text, c.text);
            if (c.transparent) {
                EXPECT_EQ(answer.backgroundMode, TRANSPARENT);
                EXPECT_EQ(answer.brush, nullBrush);
            } else {
                ASSERT_NE(answer.brush, nullptr);
                ASSERT_NE(answer.brush, nullBrush);
                EXPECT_EQ(dialogtest::BrushColour(answer.brush), c.brush);
                EXPECT_EQ(answer.background, c.brush);
            }
        }

        // A control kept on the default colours gets what the plain dialog answers.
        HWND readOnly = ::GetDlgItem(h, 1237);
        HDC dc = ::GetDC(readOnly);
        ::SetTextColor(dc, RGB(7, 7, 7));
        const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(
            h, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(readOnly)));
        EXPECT_NE(::GetTextColor(dc), kStaticText);
        EXPECT_NE(brush, nullBrush);
        ::ReleaseDC(readOnly, dc);
    });
}

TEST_F(SkinnedDialog, EndedDuringInitialisationReturnsAtOnce)
{
    CSkinProbe dlg(true);
    bool ran = true;
    EXPECT_EQ(RunModal(
                  dlg, [](HWND) {}, &ran),
              IDCANCEL);
    EXPECT_FALSE(ran);
}

}  // namespace
