// The processor-model picker, driven through the window system's input: preselection by model code,
// picks by button and by label, Enter confirming the model with its default routing, Escape and the
// close button ending the program through the main window, the poll closing the picker once the
// processor has answered, dialogs ended before their loop, the window and buttons sized by DPI tier,
// and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"
#include "tests/harness/main_window.h"

namespace {

using dialogtest::ControlRect;
using dialogtest::RunModal;
using dialogtest::Settle;
using dialogtest::UiScope;
using zephal::test::SimulateClick;
using zephal::test::SimulateKey;

constexpr int kTarskNP = 1764;
constexpr int kTarskQ = 1765;
constexpr int kLabelTarskNP = 1822;
constexpr int kLabelTarskQ = 1823;

// Routing masks no model's default has, so a test sees whether the picker wrote them.
constexpr int kSentinelMask = 0x5A5A5;

using Masks = std::array<int, kChannelCount>;

Masks CurrentMasks()
{
    Masks m{};
    std::copy(g_MixMask, g_MixMask + kChannelCount, m.begin());
    return m;
}

void FillMasks(int value)
{
    std::fill(g_MixMask, g_MixMask + kChannelCount, value);
}

// What ApplyModelDefaultMixMasks gives for `model`, the globals left as they were.
Masks PickerRoutingOf(int model)
{
    const int savedModel = g_ModelCode.load();
    const Masks savedMasks = CurrentMasks();
    g_ModelCode = model;
    ApplyModelDefaultMixMasks();
    const Masks expected = CurrentMasks();
    g_ModelCode = savedModel;
    std::copy(savedMasks.begin(), savedMasks.end(), g_MixMask);
    return expected;
}

COLORREF ToColorRef(uint32_t argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A point where the selected and the not-selected model button images differ, and the colour each
// shows there. The button is exactly the image's size, so its pixels are the image's.
struct SelectionProbe {
    POINT at{};
    COLORREF selected = 0;
    COLORREF normal = 0;
};

SelectionProbe ProbeFor(int dpi)
{
    const LogoBitmaps& b = LogoBitmapsForDpi(dpi);
    auto sel = zephal::res::LoadBitmapPixels(b.modelSelected);
    auto norm = zephal::res::LoadBitmapPixels(b.modelNormal);
    SelectionProbe probe;
    if (!sel || !norm || sel->width != norm->width || sel->height != norm->height)
        return probe;
    // Prefer the centre; fall back to the first pixel that tells the two apart.
    const int cx = sel->width / 2, cy = sel->height / 2;
    auto at = [&](const auto& p, int x, int y) { return p->argb[static_cast<size_t>(y * p->width + x)]; };
    if ((at(sel, cx, cy) & 0xFFFFFF) != (at(norm, cx, cy) & 0xFFFFFF)) {
        probe.at = {cx, cy};
    } else {
        for (int y = 0; y < sel->height && probe.at.x == 0 && probe.at.y == 0; ++y)
            for (int x = 0; x < sel->width; ++x)
                if ((at(sel, x, y) & 0xFFFFFF) != (at(norm, x, y) & 0xFFFFFF)) {
                    probe.at = {x, y};
                    break;
                }
    }
    probe.selected = ToColorRef(at(sel, probe.at.x, probe.at.y));
    probe.normal = ToColorRef(at(norm, probe.at.x, probe.at.y));
    return probe;
}

// Whether button `id` shows the selected image ("sel"), the not-selected one ("off"), or neither.
std::string LookOf(HWND dlg, int id, const SelectionProbe& probe)
{
    Settle();
    HWND button = ::GetDlgItem(dlg, id);
    HDC dc = ::GetDC(button);
    const COLORREF c = ::GetPixel(dc, probe.at.x, probe.at.y);
    ::ReleaseDC(button, dc);
    if (c == probe.selected)
        return "sel";
    if (c == probe.normal)
        return "off";
    return "other";
}

// Clicks the middle of control `id` as the mouse would.
void ClickControl(HWND dlg, int id)
{
    HWND control = ::GetDlgItem(dlg, id);
    ASSERT_NE(control, nullptr);
    RECT r{};
    ::GetClientRect(control, &r);
    SimulateClick(control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

class DialogLogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        FillMasks(kSentinelMask);
    }
    void TearDown() override
    {
        zephal::test::ResetScripts();
        zephal::test::ResetModelToStartValues();
    }
    UiScope m_ui{2052, 96};
};

// ---- preselection, and Enter without a pick ----------------------------------------------------

struct PreselectCase {
    int modelCode;
    bool aux34Hidden;
    int pick;
    const char* lookNP;  // button 1764
    const char* lookQ;   // button 1765
    int modelAfterEnter;
};

TEST_F(DialogLogoTest, PreselectsFromTheModelCodeAndEnterKeepsItWithThatModelsRouting)
{
    const PreselectCase cases[] = {
        {1, false, 6, "off", "off", 1}, {2, false, 3, "off", "off", 2}, {3, false, 9, "off", "off", 3},
        {4, false, 2, "sel", "off", 4}, {4, true, 2, "sel", "off", 4},  {5, false, 1, "off", "off", 5},
        {6, false, 4, "off", "off", 6}, {6, true, 4, "off", "off", 6},  {7, false, 5, "off", "off", 7},
        {8, false, 7, "off", "sel", 8}, {9, false, 8, "off", "off", 9},
        // A code the picker does not know opens on its default pick, which Enter turns into model 4.
        {0, false, 2, "sel", "off", 4}, {12, false, 2, "sel", "off", 4},
    };
    const SelectionProbe probe = ProbeFor(96);
    ASSERT_NE(probe.selected, probe.normal);
    for (const PreselectCase& c : cases) {
        SCOPED_TRACE("model code " + std::to_string(c.modelCode) + (c.aux34Hidden ? ", no AUX-3/4" : ""));
        g_Aux34Hidden = c.aux34Hidden ? 1 : 0;
        const Masks expected = PickerRoutingOf(c.modelAfterEnter);
        ASSERT_NE(expected[0], kSentinelMask);
        g_ModelCode = c.modelCode;
        g_ModelPicked = 0;
        FillMasks(kSentinelMask);

        CDialogLogo dlg;
        int pickShown = -1;
        std::string lookNP, lookQ;
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            pickShown = dlg.GetPick();
            lookNP = LookOf(h, kTarskNP, probe);
            lookQ = LookOf(h, kTarskQ, probe);
            SimulateKey(VK_RETURN);
        });
        EXPECT_EQ(pickShown, c.pick);
        EXPECT_EQ(lookNP, c.lookNP);
        EXPECT_EQ(lookQ, c.lookQ);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(g_ModelCode.load(), c.modelAfterEnter);
        EXPECT_EQ(g_ModelPicked, 1);
        EXPECT_EQ(CurrentMasks(), expected);
    }
}

// ---- picks ---------------------------------------------------------------------------------------

struct ClickCase {
    int startModel;
    int clicked;  // a shown button or label
    int pick;
    const char* lookNP;
    const char* lookQ;
    int modelAfterEnter;
};

TEST_F(DialogLogoTest, AClickOnAButtonOrItsLabelSelectsThatButtonAndEnterSetsItsModel)
{
    const ClickCase cases[] = {
        {4, kLabelTarskQ, 7, "off", "sel", 8},
        {4, kTarskQ, 7, "off", "sel", 8},
        {8, kLabelTarskNP, 2, "sel", "off", 4},
        {8, kTarskNP, 2, "sel", "off", 4},
        // A model neither row stands for: the click still moves the selection to the clicked row.
        {1, kLabelTarskQ, 7, "off", "sel", 8},
    };
    const SelectionProbe probe = ProbeFor(96);
    for (const ClickCase& c : cases) {
        SCOPED_TRACE("from model " + std::to_string(c.startModel) + ", click on " + std::to_string(c.clicked));
        g_ModelCode = c.startModel;
        g_ModelPicked = 0;
        FillMasks(kSentinelMask);
        const Masks expected = PickerRoutingOf(c.modelAfterEnter);

        CDialogLogo dlg;
        int pick = -1;
        std::string lookNP, lookQ;
        bool stillOpen = false;
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            ClickControl(h, c.clicked);
            pick = dlg.GetPick();
            lookNP = LookOf(h, kTarskNP, probe);
            lookQ = LookOf(h, kTarskQ, probe);
            // A pick changes nothing but the picker's own state until it is confirmed.
            stillOpen = !zephal::win::IsDialogEnded(h);
            EXPECT_EQ(g_ModelCode.load(), c.startModel);
            EXPECT_EQ(g_ModelPicked, 0);
            EXPECT_EQ(g_MixMask[0], kSentinelMask);
            SimulateKey(VK_RETURN);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(pick, c.pick);
        EXPECT_EQ(lookNP, c.lookNP);
        EXPECT_EQ(lookQ, c.lookQ);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(g_ModelCode.load(), c.modelAfterEnter);
        EXPECT_EQ(g_ModelPicked, 1);
        EXPECT_EQ(CurrentMasks(), expected);
    }
}

TEST_F(DialogLogoTest, TheEnterButtonConfirmsLikeTheEnterKey)
{
    g_ModelCode = 4;
    const Masks expected = PickerRoutingOf(8);
    CDialogLogo dlg;
    const INT_PTR result = RunModal(dlg, [&](HWND h) {
        ClickControl(h, kLabelTarskQ);
        ClickControl(h, IDC_LOGO_ENTER);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_ModelCode.load(), 8);
    EXPECT_EQ(g_ModelPicked, 1);
    EXPECT_EQ(CurrentMasks(), expected);
}

// The hidden rows cannot be clicked, but their notifications are wired: each button and label (and
// a double click on 1760) picks its row's code, and confirming sets that code's model.
TEST_F(DialogLogoTest, EveryRowsButtonAndLabelPickTheRowsCode)
{
    struct Notification {
        int id;
        WORD code;
        int pick;
        int model;
    };
    const Notification cases[] = {
        {1753, BN_CLICKED, 1, 5}, {1817, STN_CLICKED, 1, 5}, {1751, BN_CLICKED, 2, 4},
        {1754, STN_CLICKED, 2, 4}, {1398, BN_CLICKED, 3, 2}, {1755, STN_CLICKED, 3, 2},
        {1752, BN_CLICKED, 4, 6}, {1756, STN_CLICKED, 4, 6}, {1760, BN_CLICKED, 5, 7},
        {1760, BN_DOUBLECLICKED, 5, 7}, {1759, STN_CLICKED, 5, 7}, {1757, BN_CLICKED, 6, 1},
        {1818, STN_CLICKED, 6, 1}, {1758, BN_CLICKED, 7, 8}, {1819, STN_CLICKED, 7, 8},
        {1761, BN_CLICKED, 8, 9}, {1820, STN_CLICKED, 8, 9}, {1763, BN_CLICKED, 9, 3},
        {1824, STN_CLICKED, 9, 3}, {1762, BN_CLICKED, 2, 4}, {1821, STN_CLICKED, 2, 4},
        {1764, BN_CLICKED, 2, 4}, {1822, STN_CLICKED, 2, 4}, {1765, BN_CLICKED, 7, 8},
        {1823, STN_CLICKED, 7, 8},
    };
    for (const Notification& n : cases) {
        SCOPED_TRACE("control " + std::to_string(n.id) + " code " + std::to_string(n.code));
        // Start from a model whose pick differs from every row's code under test.
        g_ModelCode = n.pick == 4 ? 5 : 6;
        CDialogLogo dlg;
        int pick = -1;
        RunModal(dlg, [&](HWND h) {
            ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(n.id, n.code),
                           reinterpret_cast<LPARAM>(::GetDlgItem(h, n.id)));
            pick = dlg.GetPick();
            SimulateKey(VK_RETURN);
        });
        EXPECT_EQ(pick, n.pick);
        EXPECT_EQ(g_ModelCode.load(), n.model);
    }
}

// ---- cancel ----------------------------------------------------------------------------------------

// The main window is the application's, as when the program runs; the picker is owned by it.
class MainWindowScope {
public:
    explicit MainWindowScope(CWnd* main) : m_saved(AfxGetApp()->m_pMainWnd) { AfxGetApp()->m_pMainWnd = main; }
    ~MainWindowScope() { AfxGetApp()->m_pMainWnd = m_saved; }

private:
    CWnd* m_saved;
};

TEST_F(DialogLogoTest, EscapeOrTheCloseButtonEndsTheMainWindowAndNothingIsPicked)
{
    enum class Way { EscapeKey, CloseButton };
    for (Way way : {Way::EscapeKey, Way::CloseButton}) {
        SCOPED_TRACE(way == Way::EscapeKey ? "Escape" : "close button");
        zephal::test::ResetModelToStartValues();
        g_ModelCode = 6;
        FillMasks(kSentinelMask);
        INT_PTR result = 0;
        bool mainOpenBefore = false, mainEndedAfter = false, mainLoopRan = false;
        zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& main) {
            mainLoopRan = true;
            MainWindowScope app(&main);
            HWND mainHwnd = main.GetSafeHwnd();
            CDialogLogo dlg;
            result = RunModal(dlg, [&](HWND h) {
                mainOpenBefore = !zephal::win::IsDialogEnded(mainHwnd);
                EXPECT_EQ(::GetWindow(h, GW_OWNER), mainHwnd);
                if (way == Way::EscapeKey)
                    SimulateKey(VK_ESCAPE);
                else
                    ClickControl(h, IDCANCEL);
            });
            mainEndedAfter = zephal::win::IsDialogEnded(mainHwnd);
        });
        ASSERT_TRUE(mainLoopRan);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(mainOpenBefore);
        EXPECT_TRUE(mainEndedAfter);
        EXPECT_EQ(g_ModelCode.load(), 6);
        EXPECT_EQ(g_ModelPicked, 0);
        EXPECT_EQ(g_MixMask[0], kSentinelMask);
    }
}

// ---- the poll --------------------------------------------------------------------------------------

TEST_F(DialogLogoTest, TheDeviceAnsweringClosesThePickerWithinOneTickChangingNothing)
{
    zephal::test::UseVirtualClock(true);
    g_ModelCode = 9;  // as the device-information path would have set it
    g_ModelPicked = 0;
    CDialogLogo dlg;
    bool openWhileSilent = false, endedAfterOneTick = false;
    const INT_PTR result = RunModal(dlg, [&](HWND h) {
        zephal::test::PumpFor(100);
        openWhileSilent = !zephal::win::IsDialogEnded(h);
        g_DeviceInfoReceived = 1;
        zephal::test::AdvanceClock(static_cast<int>(kLogoPollMs));
        zephal::win::PumpPending();
        endedAfterOneTick = zephal::win::IsDialogEnded(h);
    });
    zephal::test::UseVirtualClock(false);
    EXPECT_TRUE(openWhileSilent);
    EXPECT_TRUE(endedAfterOneTick);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_ModelCode.load(), 9);
    EXPECT_EQ(g_ModelPicked, 0);
    EXPECT_EQ(g_MixMask[0], kSentinelMask);
}

// ---- ended before the loop -------------------------------------------------------------------------

TEST_F(DialogLogoTest, APickerOpenedAfterTheDeviceAnsweredReturnsAtOnce)
{
    g_DeviceInfoReceived = 1;
    g_ModelCode = 3;
    CDialogLogo dlg;
    bool bodyRan = true;
    const INT_PTR result = RunModal(dlg, [](HWND) {}, &bodyRan);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(g_ModelCode.load(), 3);
    EXPECT_EQ(g_ModelPicked, 0);
    EXPECT_EQ(g_MixMask[0], kSentinelMask);
}

// A picker told to close while it initialises (as a close request arriving then would).
class CClosedDuringInit : public CDialogLogo {
protected:
    BOOL OnInitDialog() override
    {
        const BOOL focus = CDialogLogo::OnInitDialog();
        SendMessage(WM_CLOSE, 0, 0);
        return focus;
    }
};

TEST_F(DialogLogoTest, APickerCancelledWhileItInitialisesReturnsAtOnceAndEndsTheMainWindow)
{
    INT_PTR result = 0;
    bool bodyRan = true, mainEnded = false;
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& main) {
        MainWindowScope app(&main);
        CClosedDuringInit dlg;
        result = RunModal(dlg, [](HWND) {}, &bodyRan);
        mainEnded = zephal::win::IsDialogEnded(main.GetSafeHwnd());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(bodyRan);
    EXPECT_TRUE(mainEnded);
    EXPECT_EQ(g_ModelPicked, 0);
}

// ---- look by DPI tier, languages, screenshots ------------------------------------------------------

SIZE ImageSize(UINT id)
{
    auto p = zephal::res::LoadBitmapPixels(id);
    return p ? SIZE{p->width, p->height} : SIZE{0, 0};
}

TEST_F(DialogLogoTest, WindowAndButtonsTakeTheirImagesSizesAtEveryTierAndStayInside)
{
    struct Shown {
        int id;
        bool visible;
    };
    for (int dpi : {96, 109, 110, 144, 168, 192}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        UiScope ui(2052, dpi);
        const LogoBitmaps& b = LogoBitmapsForDpi(dpi);
        const SIZE background = ImageSize(b.background);
        const SIZE model = ImageSize(b.modelNormal);
        const SIZE enter = ImageSize(b.enterPressed);
        const SIZE close = ImageSize(CloseButtonBitmaps(dpi).pressed);
        ASSERT_GT(background.cx, 0);
        CDialogLogo dlg;
        RunModal(dlg, [&](HWND h) {
            RECT client{};
            ::GetClientRect(h, &client);
            EXPECT_EQ(client.right, background.cx);
            EXPECT_EQ(client.bottom, background.cy);
            auto expectSize = [&](int id, SIZE size) {
                const RECT r = ControlRect(h, id);
                EXPECT_EQ(r.right - r.left, size.cx) << "control " << id;
                EXPECT_EQ(r.bottom - r.top, size.cy) << "control " << id;
            };
            for (const LogoModelRow& row : kLogoModelRows)
                expectSize(row.button, model);
            expectSize(IDC_LOGO_ENTER, enter);
            expectSize(IDCANCEL, close);
            for (int id : {kTarskNP, kTarskQ, kLabelTarskNP, kLabelTarskQ, IDC_LOGO_ENTER, IDCANCEL}) {
                const RECT r = ControlRect(h, id);
                EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, id))) << "control " << id;
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                    << "control " << id << " outside the window";
            }
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDOK)));
            for (const LogoModelRow& row : kLogoModelRows) {
                EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, row.button)) != 0, row.visible) << row.button;
                EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, row.label)) != 0, row.visible) << row.label;
            }
            // The shown buttons, their labels and Enter do not overlap.
            const int shown[] = {kTarskNP, kTarskQ, kLabelTarskNP, kLabelTarskQ, IDC_LOGO_ENTER};
            for (int a : shown)
                for (int c : shown) {
                    if (a >= c)
                        continue;
                    RECT ra = ControlRect(h, a), rc = ControlRect(h, c), both{};
                    EXPECT_FALSE(::IntersectRect(&both, &ra, &rc)) << a << " overlaps " << c;
                }
        });
    }
}

TEST_F(DialogLogoTest, OpensWithAnEnglishUserInterfaceFromTheChineseTemplate)
{
    UiScope ui(1033, 96);
    CDialogLogo dlg;
    bool bodyRan = false;
    std::string label;
    const INT_PTR result = RunModal(dlg, [&](HWND h) {
        label = dialogtest::ControlText(h, kLabelTarskQ);
        EXPECT_TRUE(dialogtest::SaveScreenshot(h, "dialog_logo_en_96"));
        SimulateKey(VK_RETURN);
    }, &bodyRan);
    EXPECT_TRUE(bodyRan);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(label, "TarskQ");
}

TEST_F(DialogLogoTest, Screenshots)
{
    for (int dpi : {96, 192}) {
        UiScope ui(2052, dpi);
        g_ModelCode = 8;
        CDialogLogo dlg;
        RunModal(dlg, [&](HWND h) {
            EXPECT_TRUE(dialogtest::SaveScreenshot(h, "dialog_logo_zh_" + std::to_string(dpi)));
        });
    }
}

}  // namespace
