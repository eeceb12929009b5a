// The main window's own frame, driven through the layer's input as a user would: keys that must not end
// it, the buttons and commands that close or minimise it, dragging by the skin, the About box, and what
// the paint and the colour handler put on the screen (source-label dimming, system-volume ticks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/about_dialog.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::ClientRectOf;
using zephal::test::RunMainWindow;
using zephal::test::Settle;

class WindowChrome : public zephal::test::BareMainWindowTest {
protected:
    void TearDown() override
    {
        BareMainWindowTest::TearDown();
        zephal::test::SetDpiOverride(0);
        SetThreadUILanguage(1033);
    }
};

void ClickControl(CZephal_ConsoleDlg& dlg, int id)
{
    const CPoint centre = ClientRectOf(dlg, id).CenterPoint();
    zephal::test::SimulateClick(dlg.GetSafeHwnd(), centre.x, centre.y);
}

bool Ended(HWND dlg)
{
    return !::IsWindow(dlg) || zephal::win::IsDialogEnded(dlg) || !::IsWindowVisible(dlg);
}

// A client point of the dialog that no visible child covers, with room around it for a drag.
CPoint BarePoint(CZephal_ConsoleDlg& dlg)
{
    CRect client;
    dlg.GetClientRect(&client);
    for (int y = 40; y < client.bottom - 40; y += 7) {
        for (int x = 40; x < client.right - 40; x += 7) {
            bool covered = false;
            for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr && !covered;
                 child = child->GetWindow(GW_HWNDNEXT)) {
                if (!child->IsWindowVisible())
                    continue;
                CRect r;
                child->GetWindowRect(&r);
                dlg.ScreenToClient(&r);
                r.InflateRect(2, 2);
                covered = r.PtInRect(CPoint(x, y)) != FALSE;
            }
            if (!covered)
                return CPoint(x, y);
        }
    }
    ADD_FAILURE() << "no bare point on the window";
    return CPoint(0, 0);
}

// ---- keys and inert commands ----

struct InertInput {
    const char* name;
    std::function<void(CZephal_ConsoleDlg&)> act;
};

TEST_F(WindowChrome, EnterEscapeAndTheInertCommandsLeaveTheWindowOpen)
{
    const std::vector<InertInput> inputs = {
        {"Enter", [](CZephal_ConsoleDlg&) { zephal::test::SimulateKey(VK_RETURN); }},
        {"Escape", [](CZephal_ConsoleDlg&) { zephal::test::SimulateKey(VK_ESCAPE); }},
        // Enter in a dialog whose default command is OK.
        {"IDOK",
         [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }},
        {"IDCANCEL",
         [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }},
        {"command 32817", [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_COMMAND, 32817, 0); }},
        {"CH1 delay changed",
         [](CZephal_ConsoleDlg& dlg) {
             dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kDelayEditIds[0], EN_CHANGE),
                             reinterpret_cast<LPARAM>(dlg.GetDlgItem(kDelayEditIds[0])->GetSafeHwnd()));
         }},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        Settle();
        for (const InertInput& input : inputs) {
            input.act(dlg);
            zephal::test::PumpFor(30);
            ASSERT_FALSE(Ended(dlg.GetSafeHwnd())) << input.name << " ended the main window";
        }
    });
}

// ---- closing and minimising ----

struct CloseWay {
    const char* name;
    std::function<void(CZephal_ConsoleDlg&)> act;
};

class WindowClosing : public WindowChrome, public testing::WithParamInterface<CloseWay> {};

TEST_P(WindowClosing, EndsTheWindowAfterItsCleanUp)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        Settle();
        // What the clean-up must undo: a drag hook on the response display and both firmware buffers.
        CRect plot;
        dlg.m_spectrum.GetClientRect(&plot);
        ASSERT_TRUE(
            InstallDragMouseHook(dlg.m_spectrum.GetSafeHwnd(), plot.left, plot.top, plot.right, plot.bottom));
        const uint8_t image[4] = {1, 2, 3, 6};
        ASSERT_TRUE(InstallFirmwareImage(CString(u"fw.img"), image, sizeof image));
        {
            std::lock_guard lock(g_LinkLock);
            g_NetFirmwareFrame = new uint8_t[NET_FW_FRAME_SIZE]();
        }

        GetParam().act(dlg);
        zephal::test::PumpFor(30);

        EXPECT_TRUE(Ended(dlg.GetSafeHwnd()));
        EXPECT_EQ(g_hDragHook, nullptr);
        EXPECT_FALSE(FirmwareImageChosen());
        std::lock_guard lock(g_LinkLock);
        EXPECT_EQ(g_FirmwareImage, nullptr);
        EXPECT_EQ(g_NetFirmwareFrame, nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowClosing,
    testing::Values(CloseWay{"CloseButton",
                             [](CZephal_ConsoleDlg& dlg) { ClickControl(dlg, IDC_CLOSE_BUTTON); }},
                    CloseWay{"WmClose", [](CZephal_ConsoleDlg& dlg) { dlg.PostMessage(WM_CLOSE, 0, 0); }},
                    CloseWay{"SystemClose",
                             [](CZephal_ConsoleDlg& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

TEST_F(WindowChrome, MinimiseButtonMinimisesAndTheIconStandsForTheWindow)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        Settle();
        ASSERT_FALSE(dlg.IsIconic());
        ClickControl(dlg, IDC_MINIMISE_BUTTON);
        Settle();
        EXPECT_TRUE(dlg.IsIconic());
        EXPECT_FALSE(Ended(dlg.GetSafeHwnd()));
        EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dlg.m_hIcon));
        dlg.ShowWindow(SW_RESTORE);
    });
}

// ---- dragging ----

TEST_F(WindowChrome, DraggingTheSkinMovesTheWindowAndAPressOnAControlDoesNot)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        Settle();
        const HWND hwnd = dlg.GetSafeHwnd();
        const CPoint bare = BarePoint(dlg);
        CRect before;
        dlg.GetWindowRect(&before);

        zephal::test::SimulateMouseDown(hwnd, bare.x, bare.y);
        zephal::test::SimulateMouseMove(hwnd, bare.x + 40, bare.y + 25);
        zephal::test::SimulateMouseUp(hwnd, bare.x + 40, bare.y + 25);
        CRect moved;
        dlg.GetWindowRect(&moved);
        EXPECT_EQ(moved.left - before.left, 40);
        EXPECT_EQ(moved.top - before.top, 25);
        EXPECT_EQ(moved.Size(), before.Size());

        // A value field takes the press for itself.
        const CPoint field = ClientRectOf(dlg, kBandGainEditIds[5]).CenterPoint();
        zephal::test::SimulateMouseDown(hwnd, field.x, field.y);
        zephal::test::SimulateMouseMove(hwnd, field.x + 40, field.y + 25);
        zephal::test::SimulateMouseUp(hwnd, field.x + 40, field.y + 25);
        CRect after;
        dlg.GetWindowRect(&after);
        EXPECT_EQ(after, moved);
    });
}

// ---- the About box ----

struct AboutCase {
    const char* name;
    char deviceVersion[14];
    uint8_t mediaReceived;
    char mediaVersion[11];
    std::u16string mcu;
    bool mediaShown;
    std::u16string media;
    bool fromSystemMenu;  // else command 32810
};

class AboutBox : public WindowChrome, public testing::WithParamInterface<AboutCase> {};

TEST_P(AboutBox, ShowsTheVersionsAsTheProcessorSentThem)
{
    const AboutCase& c = GetParam();
    std::memcpy(g_DeviceVersion, c.deviceVersion, sizeof g_DeviceVersion);
    std::memcpy(g_MediaVersion, c.mediaVersion, sizeof g_MediaVersion);
    g_MediaVersionReceived = c.mediaReceived;
    bool shown = false;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        zephal::test::SetModalResponder([&](HWND about, UINT templateId) {
            if (templateId != IDD_ABOUTBOX)
                return false;
            shown = true;
            auto text = [about](int id) {
                char16_t buffer[64] = {};
                ::GetWindowTextW(::GetDlgItem(about, id), buffer, 64);
                return std::u16string(buffer);
            };
            EXPECT_EQ(text(IDC_APP_VERSION), u"TarskL_221217V1");
            EXPECT_EQ(text(IDC_MCU_VERSION), c.mcu);
            EXPECT_EQ(::IsWindowVisible(::GetDlgItem(about, IDC_MEDIA_LABEL)) != FALSE, c.mediaShown);
            EXPECT_EQ(::IsWindowVisible(::GetDlgItem(about, IDC_MEDIA_VERSION)) != FALSE, c.mediaShown);
            if (c.mediaShown)
                EXPECT_EQ(text(IDC_MEDIA_VERSION), c.media);
            ::EndDialog(about, IDOK);
            return true;
        });
        if (c.fromSystemMenu)
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        else
            dlg.SendMessage(WM_COMMAND, 32810, 0);
        EXPECT_FALSE(Ended(dlg.GetSafeHwnd()));
    });
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, AboutBox,
    testing::Values(AboutCase{"NeverConnected", {}, 0, {}, u"", false, u"", true},
                    AboutCase{"FullRecordWithoutTerminator",
                              {'D', 'S', 'P', '8', 'C', '4', '2', '2', '1', '2', '1', '7', 'A', 'B'},
                              0,
                              {},
                              u"DSP8C4221217AB",
                              false,
                              u"",
                              true},
                    AboutCase{"StopsAtTheFirstZero",
                              {'D', 'S', 'P', '8', '6', 0, '2', '2', '1', '2', '1', '7', 'A', 'B'},
                              0,
                              {},
                              u"DSP86",
                              false,
                              u"",
                              false},
                    AboutCase{"MediaOnceReceived",
                              {'D', 'S', 'P', 'C', '8', 'X', '2', '3', '0', '1', '0', '2', 'V', '1'},
                              1,
                              {'M', 'E', 'D', 'I', 'A', '-', '0', '4', 0, 'x', 'x'},
                              u"DSPC8X230102V1",
                              true,
                              u"MEDIA-04",
                              false},
                    AboutCase{"MediaRecordWithoutTerminator",
                              {},
                              1,
                              {'M', 'D', '2', '3', '0', '1', '0', '2', 'A', 'B', 'C'},
                              u"",
                              true,
                              u"MD230102ABC",
                              true}),
    [](const testing::TestParamInfo<AboutCase>& info) { return std::string(info.param.name); });

TEST(VersionRecordText, NeverReadsPastTheRecord)
{
    // The record's 14 bytes are followed by bytes that are not its own.
    const char memory[20] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                             'K', 'L', 'M', 'N', 'z', 'z', 'z', 'z', 'z', 0};
    EXPECT_EQ(std::u16string(VersionRecordText(memory, 14).GetString()), u"ABCDEFGHIJKLMN");
    EXPECT_EQ(std::u16string(VersionRecordText(memory, 11).GetString()), u"ABCDEFGHIJK");
}

// ---- what the paint and the colour handler show ----

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDimmed = RGB(0x69, 0x69, 0x69);

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool IsWhitish(COLORREF c)
{
    return GetRValue(c) >= 0xE8 && GetGValue(c) >= 0xE8 && GetBValue(c) >= 0xE8;
}

// The input groups of the routing-mask bits, and the inputs model 7 lacks (its labels stay dimmed whatever
// the source).
enum Group { kHigh, kLow, kOptical, kSwitched };
constexpr Group kGroupOfBit[20] = {kHigh, kHigh,    kHigh,    kHigh,     kHigh,     kHigh, kLow,
                                   kLow,  kOptical, kOptical, kSwitched, kSwitched, kHigh, kHigh,
                                   kLow,  kLow,     kHigh,    kHigh,     kHigh,     kHigh};
constexpr bool kAbsentOnModel7[20] = {false, false, true, true, true, true, false, false, false, false,
                                      false, false, true, true, true, true, false, false, false, false};

bool GroupPlays(Group group, int source)
{
    switch (group) {
        case kHigh:
            return source == 1;
        case kLow:
            return source == 2;
        case kOptical:
            return source == 5;
        case kSwitched:
            return source == 3 || source == 9;
    }
    return false;
}

struct LabelCase {
    int model;
    int source;
};

class SourceLabelColours : public WindowChrome, public testing::WithParamInterface<LabelCase> {};

TEST_P(SourceLabelColours, OnlyTheGroupTheSourcePlaysIsWhite)
{
    const LabelCase& c = GetParam();
    zephal::test::SetDpiOverride(144);
    g_ModelCode = c.model;
    g_AudioSource = c.source;
    g_ShownAudioSource = c.source;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        dlg.Invalidate(TRUE);
        Settle();
        const HWND hwnd = dlg.GetSafeHwnd();
        int checked = 0;
        for (int bit = 0; bit < 20; ++bit) {
            CWnd* label = dlg.GetDlgItem(kSourceLabelIds[0][bit]);
            if (!label->IsWindowVisible())
                continue;
            ++checked;
            const bool white =
                !(c.model == 7 && kAbsentOnModel7[bit]) && GroupPlays(kGroupOfBit[bit], c.source);
            const CRect area = ClientRectOf(dlg, kSourceLabelIds[0][bit]);
            const bool anyWhite = zephal::test::AnyPixel(hwnd, area, IsWhitish);
            const bool anyDimmed =
                zephal::test::AnyPixel(hwnd, area, [](COLORREF p) { return Near(p, kDimmed, 4); });
            if (white) {
                EXPECT_TRUE(anyWhite) << "label of bit " << bit << " should be white";
            } else {
                EXPECT_FALSE(anyWhite) << "label of bit " << bit << " should be dimmed";
                EXPECT_TRUE(anyDimmed) << "label of bit " << bit << " should be dimmed";
            }
        }
        EXPECT_GE(checked, 16);
        // The system volume's caption stays white whatever the source.
        EXPECT_TRUE(zephal::test::AnyPixel(hwnd, ClientRectOf(dlg, IDC_SYSTEM_VOLUME_CAPTION), IsWhitish));
    });
}

INSTANTIATE_TEST_SUITE_P(KindsBySource, SourceLabelColours,
                         testing::Values(LabelCase{9, 1}, LabelCase{9, 2}, LabelCase{9, 3}, LabelCase{9, 4},
                                         LabelCase{9, 5}, LabelCase{9, 9}, LabelCase{7, 1}, LabelCase{7, 2}),
                         [](const testing::TestParamInfo<LabelCase>& info) {
                             return "model" + std::to_string(info.param.model) + "_source" +
                                    std::to_string(info.param.source);
                         });

// The system-volume scale, as the paint draws it over the background: two columns of 16 ticks.
struct TickScale {
    int dpi;
    int y0;
    int pitch;
    int thickness;
    int leftLong;  // first x of a long tick of the left column (the short ones start at leftShort)
    int leftShort;
    int leftEnd;     // both end here
    int rightStart;  // both start here
    int rightShortEnd;
    int rightLongEnd;
};

class SystemVolumeTicks : public WindowChrome, public testing::WithParamInterface<TickScale> {};

TEST_P(SystemVolumeTicks, EveryPaintDrawsThemOverTheBackground)
{
    const TickScale& t = GetParam();
    zephal::test::SetDpiOverride(t.dpi);
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        Settle();
        // A whole repaint paints the background over everything drawn before it.
        dlg.Invalidate(TRUE);
        Settle();
        const HWND hwnd = dlg.GetSafeHwnd();
        auto white = [hwnd](int x, int y) { return zephal::test::PixelAt(hwnd, x, y) == kWhite; };
        // The slider between the two columns paints over the left column's last pixel.
        CRect slider;
        dlg.GetDlgItem(IDC_SYSTEM_VOLUME_SLIDER)->GetWindowRect(&slider);
        dlg.ScreenToClient(&slider);
        const int leftEnd = std::min<int>(t.leftEnd, slider.left - 1);
        for (int k = 0; k < 16; ++k) {
            const bool isLong = k % 5 == 0;
            const int y = t.y0 + t.pitch * k;
            for (int row = 0; row < t.thickness; ++row) {
                const int leftStart = isLong ? t.leftLong : t.leftShort;
                const int rightEnd = isLong ? t.rightLongEnd : t.rightShortEnd;
                EXPECT_TRUE(white(leftStart, y + row) && white(leftEnd, y + row)) << "left tick " << k;
                EXPECT_TRUE(white(t.rightStart, y + row) && white(rightEnd, y + row)) << "right tick " << k;
                EXPECT_FALSE(white(rightEnd + 1, y + row)) << "right tick " << k << " too long";
                if (!isLong) {
                    EXPECT_FALSE(white(t.leftLong, y + row)) << "short left tick " << k << " drawn long";
                    EXPECT_FALSE(white(t.rightLongEnd, y + row)) << "short right tick " << k << " drawn long";
                }
            }
            EXPECT_FALSE(white(leftEnd, y + t.thickness)) << "left tick " << k << " too thick";
        }

        // A repaint elsewhere on the window leaves the slider as it painted itself.
        const std::vector<COLORREF> sliderPixels = zephal::test::Pixels(hwnd, slider);
        CRect elsewhere = ClientRectOf(dlg, kChannelButtonIds[0]);
        dlg.InvalidateRect(&elsewhere, TRUE);
        Settle();
        EXPECT_TRUE(zephal::test::Pixels(hwnd, slider) == sliderPixels) << "ticks drawn over the slider";
    });
}

INSTANTIATE_TEST_SUITE_P(LowestAndHighestTier, SystemVolumeTicks,
                         testing::Values(TickScale{96, 72, 8, 2, 1194, 1198, 1203, 1223, 1228, 1232},
                                         TickScale{192, 145, 15, 4, 2214, 2220, 2234, 2274, 2288, 2294}),
                         [](const testing::TestParamInfo<TickScale>& info) {
                             return "dpi" + std::to_string(info.param.dpi);
                         });

}  // namespace
