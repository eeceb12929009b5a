// The main window binds one handler per control of each family (twelve per channel, one per bridged pair,
// and later 31 per band and 240 matrix cells). A family is bound by writing out one line per member, so
// a slip (two ids on one handler, a handler on its neighbour's id) compiles and runs: this walks every
// family that exists and checks that the control at each place reaches the handler of that place.
//
// Each family names its ids in place order, how to put the model back before a click, and how to read
// from the model which place the handler that ran stands for. Later families add a row to kFamilies.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <span>
#include <string>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"

namespace {

struct Family {
    const char* name;
    std::span<const int> ids;
    UINT notification;
    std::function<void()> reset;
    // The place whose handler ran, read from the model; -1 when nothing or more than one place changed.
    std::function<int()> placeReached;
};

int OnlyBit(unsigned bits)
{
    return std::popcount(bits) == 1 ? std::countr_zero(bits) : -1;
}

// The link buttons, with CH1 the channel being edited: CH1's own button starts a group of CH1 alone, any
// other joins CH1's group after the question (answered Yes).
int LinkPlace()
{
    const unsigned mask = static_cast<unsigned>(g_LinkMask[0]);
    for (int c = 1; c < kChannelCount; ++c)
        if (g_LinkMask[c] != 0)
            return -1;
    return mask == 1u ? 0 : OnlyBit(mask & ~1u);
}

int BridgePlace()
{
    const unsigned flags = (g_BridgeFlag12 ? 1u : 0u) | (g_BridgeFlag34 ? 2u : 0u) | (g_BridgeFlag56 ? 4u : 0u) |
                           (g_BridgeFlag78 ? 8u : 0u) | (g_BridgeFlag910 ? 16u : 0u) | (g_BridgeFlag1112 ? 32u : 0u);
    return OnlyBit(flags);
}

// The matrix cells, place c * 20 + k for channel c and routing-mask bit k, with every mask clear and no
// pair bridged: exactly one channel's mask holds exactly one bit.
int MixCellPlace()
{
    int place = -1;
    for (int c = 0; c < kChannelCount; ++c) {
        if (g_MixMask[c] == 0)
            continue;
        const int bit = OnlyBit(static_cast<unsigned>(g_MixMask[c]));
        if (place >= 0 || bit < 0)
            return -1;
        place = c * kSourceCount + bit;
    }
    return place;
}

// The strips' buttons. Their captions decide the direction of a click, so the resets write them into the
// window that runs the test.
void SetCaptions(std::span<const int> ids, const CString& caption)
{
    if (CWnd* main = AfxGetMainWnd())
        for (int id : ids)
            main->SetDlgItemText(id, caption);
}

// The channel being edited, which only the selected channel's handler sets.
int SelectPlace()
{
    return g_CurChannel;
}

// Every channel unmuted at 0 dB and uncoupled: the one channel at OFF is the one whose mute ran.
int MutePlace()
{
    unsigned off = 0;
    for (int c = 0; c < kChannelCount; ++c)
        if (g_ChannelGain[c] == kMutedLevel)
            off |= 1u << c;
    return OnlyBit(off);
}

int PhasePlace()
{
    return OnlyBit(static_cast<unsigned>(g_PhaseBits));
}

// Every unit button toggles the one unit: the place is the button clicked last, reached when the unit
// was toggled exactly once.
int g_unitPlace = -1;
int UnitPlace()
{
    return g_DelayInCm == 1 ? g_unitPlace : -1;
}

// The equaliser's families, with CH1 the channel being edited and no coupling. The display's selection
// and mask live in the main window, which is the active window while a test body runs.
CZephal_ConsoleDlg* MainDialog()
{
    return dynamic_cast<CZephal_ConsoleDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
}

// The fields' texts as if typed: a field left without typing commits nothing.
void SetTexts(std::span<const int> ids, const CString& text)
{
    if (CZephal_ConsoleDlg* main = MainDialog())
        for (int id : ids) {
            main->SetDlgItemText(id, text);
            main->GetDlgItem(id)->SendMessage(EM_SETMODIFY, TRUE, 0);
        }
}

void UncoupleCh1()
{
    for (int& m : g_LinkMask)
        m = 0;
    g_GroupMode = 0;
    g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0;
    g_CurChannel = 0;
}

// The one band of CH1 whose value is `value`, -1 when none or several are.
template <class T>
int BandHolding(const T (&bands)[kBandCount], T value)
{
    int place = -1;
    for (int b = 0; b < kBandCount; ++b) {
        if (bands[b] != value)
            continue;
        if (place >= 0)
            return -1;
        place = b;
    }
    return place;
}

int SelectedBandPlace()
{
    return MainDialog() != nullptr ? MainDialog()->m_spectrum.GetSelectedBand() : -1;
}

void ClearSelectedBand()
{
    if (MainDialog() != nullptr)
        MainDialog()->m_spectrum.SelectBand(-1);
}

const Family kFamilies[] = {
    {"link buttons", kLinkButtonIds, BN_CLICKED,
     [] {
         for (int& m : g_LinkMask)
             m = 0;
         g_CurChannel = 0;
     },
     LinkPlace},
    {"bridge buttons", kBridgeButtonIds, BN_CLICKED,
     [] { g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0; },
     BridgePlace},
    {"mix matrix cells", std::span<const int>(&kMixButtonIds[0][0], kChannelCount * kSourceCount), BN_CLICKED,
     [] {
         for (int& m : g_MixMask)
             m = 0;
         g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0;
     },
     MixCellPlace},
    {"channel buttons", kChannelButtonIds, BN_CLICKED, [] { g_CurChannel = -1; }, SelectPlace},
    {"mute buttons", kMuteButtonIds, BN_CLICKED,
     [] {
         for (int c = 0; c < kChannelCount; ++c)
             g_ChannelGain[c] = g_SavedGain[c] = 0;
         g_MuteBits = 0;
         g_GroupMode = 0;
         g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0;
         SetCaptions(kMuteButtonIds, u"非静音");
     },
     MutePlace},
    {"phase buttons", kPhaseButtonIds, BN_CLICKED,
     [] {
         g_PhaseBits = 0;
         g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0;
         CString normal;
         normal.LoadString(IDS_PHASE_0);
         SetCaptions(kPhaseButtonIds, normal);
     },
     PhasePlace},
    {"delay unit buttons", kDelayUnitButtonIds, BN_CLICKED,
     [] {
         g_DelayInCm = 0;
         g_unitPlace = (g_unitPlace + 1) % kChannelCount;
     },
     UnitPlace},
    {"band buttons", kBandButtonIds, BN_CLICKED,
     [] {
         UncoupleCh1();
         for (int b = 0; b < kBandCount; ++b) {
             g_BandGain[0][b] = 140;
             g_SavedBandGain[0][b] = 150;
         }
     },
     [] { return BandHolding(g_BandGain[0], 150); }},
    {"band frequency fields leaving", kBandFreqEditIds, EN_KILLFOCUS,
     [] {
         UncoupleCh1();
         for (int b = 0; b < kBandCount; ++b)
             g_BandFreq[0][b] = kEqFreqTable[b];
         SetTexts(kBandFreqEditIds, u"777");
     },
     [] { return BandHolding(g_BandFreq[0], 777); }},
    {"band gain fields leaving", kBandGainEditIds, EN_KILLFOCUS,
     [] {
         UncoupleCh1();
         for (int b = 0; b < kBandCount; ++b)
             g_BandGain[0][b] = 150;
         SetTexts(kBandGainEditIds, u"-1.0");
     },
     [] { return BandHolding(g_BandGain[0], 160); }},
    {"band Q fields leaving", kBandQEditIds, EN_KILLFOCUS,
     [] {
         UncoupleCh1();
         for (int b = 0; b < kBandCount; ++b)
             g_BandQ[0][b] = 4.32;
         SetTexts(kBandQEditIds, u"2.00");
     },
     [] { return BandHolding(g_BandQ[0], 2.0); }},
    {"band frequency fields focused", kBandFreqEditIds, EN_SETFOCUS, ClearSelectedBand, SelectedBandPlace},
    {"band gain fields focused", kBandGainEditIds, EN_SETFOCUS, ClearSelectedBand, SelectedBandPlace},
    {"band Q fields focused", kBandQEditIds, EN_SETFOCUS, ClearSelectedBand, SelectedBandPlace},
    {"curve toggles", kCurveButtonIds, BN_CLICKED,
     [] {
         if (MainDialog() != nullptr)
             MainDialog()->m_spectrum.SetChannelMask(0);
     },
     [] { return MainDialog() != nullptr ? OnlyBit(static_cast<unsigned>(MainDialog()->m_spectrum.GetChannelMask())) : -1; }},
};

class HandlerFamilies : public zephal::test::BareMainWindowTest, public testing::WithParamInterface<Family> {
protected:
    void SetUp() override
    {
        BareMainWindowTest::SetUp();
        zephal::test::AnswerMessageBoxes(u"", IDYES);
    }
};

TEST_P(HandlerFamilies, EachControlReachesTheHandlerOfItsOwnPlace)
{
    const Family& family = GetParam();
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (size_t place = 0; place < family.ids.size(); ++place) {
            family.reset();
            const int id = family.ids[place];
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, family.notification),
                            reinterpret_cast<LPARAM>(::GetDlgItem(dlg.GetSafeHwnd(), id)));
            EXPECT_EQ(family.placeReached(), static_cast<int>(place)) << family.name << ": control " << id;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(MainWindow, HandlerFamilies, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

}  // namespace
