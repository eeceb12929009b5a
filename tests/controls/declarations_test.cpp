// The main window's member classes before their behaviour: they bind to the template controls they are
// made for and leave the controls working, every class answers with a message map of its own (where
// its handlers will go), each per-band or per-channel class carries its own band or channel, and what
// the setters store comes back through the getters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/eq_freq_edits.h"
#include "controls/eq_gain_edits.h"
#include "controls/eq_q_edits.h"
#include "controls/level_edits.h"
#include "controls/mycombobox.h"
#include "controls/newsliderctrl.h"
#include "controls/spectrum.h"
#include "layer.h"
#include "link/tcp_client.h"
#include "test/test_hooks.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/dialog_template.h"

namespace {

constexpr UINT kTemplate = 9460;
constexpr int kFreqField = 1064;
constexpr int kCombo = 1054;
constexpr int kSlider = 1201;
constexpr int kDisplay = 1233;

void RegisterTemplate()
{
    zephal::res::DialogTemplate t =
        zephal::test::EmptyTemplate(kTemplate, WS_POPUP | DS_SETFONT, 300, 200, 9);
    t.controls = {
        {kFreqField, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, 0, 10, 10, 30, 10},
        {kCombo, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
         0, 50, 10, 80, 60},
        {kSlider, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | TBS_VERT | TBS_BOTH | TBS_NOTICKS, 0, 10,
         30, 20, 90},
        {kDisplay, u"Static", u"", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY, 0, 50, 30, 200, 90},
    };
    zephal::res::RegisterDialogTemplate(t);
}

// Three members through data exchange and the display by subclassing, as the main window binds them.
class CBindingDlg : public CDialogEx {
public:
    CBindingDlg() : CDialogEx(kTemplate) {}

    CEditFre1 m_freq;
    CMyComboBox m_combo;
    CNewSliderCtrl m_slider;
    CSpectrum m_spectrum;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialogEx::DoDataExchange(pDX);
        DDX_Control(pDX, kFreqField, m_freq);
        DDX_Control(pDX, kCombo, m_combo);
        DDX_Control(pDX, kSlider, m_slider);
    }
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        m_spectrum.SubclassDlgItem(kDisplay, this);
        return TRUE;
    }
};

std::u16string TextOf(const CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s.str();
}

TEST(ControlsDeclarations, BindToTheirTemplateControlsWhichKeepWorking)
{
    RegisterTemplate();
    CBindingDlg dlg;
    const INT_PTR result = zephal::test::RunModal(dlg, [&](HWND h) {
        for (const auto& [id, member] : {std::pair<int, CWnd*>{kFreqField, &dlg.m_freq},
                                         {kCombo, &dlg.m_combo},
                                         {kSlider, &dlg.m_slider},
                                         {kDisplay, &dlg.m_spectrum}}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(h, id)), member);
            EXPECT_EQ(dlg.GetDlgItem(id), member);
        }
        // Nothing is handled yet, so every message must reach the control itself.
        dlg.m_freq.SetWindowText(u"1000");
        EXPECT_EQ(TextOf(dlg.m_freq), u"1000");
        EXPECT_EQ(dlg.m_combo.AddString(u"     OFF"), 0);
        EXPECT_EQ(dlg.m_combo.SetCurSel(0), 0);
        EXPECT_EQ(dlg.m_combo.GetCurSel(), 0);
        dlg.m_slider.SetRange(0, 300);
        dlg.m_slider.SetPos(120);
        EXPECT_EQ(dlg.m_slider.GetPos(), 120);
        dlg.m_spectrum.SetWindowText(u"curve");
        EXPECT_EQ(TextOf(dlg.m_spectrum), u"curve");
        ::EndDialog(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    zephal::test::ResetScripts();
    EXPECT_EQ(dlg.m_spectrum.m_hWnd, nullptr) << "the subclassed display lets go of its control at the end";
}

// Every class the main window and the dialogs hold, default-constructed as their members are.
struct Members {
    CEditFre1 fre1;
    CEditFre2 fre2;
    CEditFre3 fre3;
    CEditFre4 fre4;
    CEditFre5 fre5;
    CEditFre6 fre6;
    CEditFre7 fre7;
    CEditFre8 fre8;
    CEditFre9 fre9;
    CEditFre10 fre10;
    CEditFre11 fre11;
    CEditFre12 fre12;
    CEditFre13 fre13;
    CEditFre14 fre14;
    CEditFre15 fre15;
    CEditFre16 fre16;
    CEditFre17 fre17;
    CEditFre18 fre18;
    CEditFre19 fre19;
    CEditFre20 fre20;
    CEditFre21 fre21;
    CEditFre22 fre22;
    CEditFre23 fre23;
    CEditFre24 fre24;
    CEditFre25 fre25;
    CEditFre26 fre26;
    CEditFre27 fre27;
    CEditFre28 fre28;
    CEditFre29 fre29;
    CEditFre30 fre30;
    CEditFre31 fre31;
    CEditFreqGain1 gain1;
    CEditFreqGain2 gain2;
    CEditFreqGain3 gain3;
    CEditFreqGain4 gain4;
    CEditFreqGain5 gain5;
    CEditFreqGain6 gain6;
    CEditFreqGain7 gain7;
    CEditFreqGain8 gain8;
    CEditFreqGain9 gain9;
    CEditFreqGain10 gain10;
    CEditFreqGain11 gain11;
    CEditFreqGain12 gain12;
    CEditFreqGain13 gain13;
    CEditFreqGain14 gain14;
    CEditFreqGain15 gain15;
    CEditFreqGain16 gain16;
    CEditFreqGain17 gain17;
    CEditFreqGain18 gain18;
    CEditFreqGain19 gain19;
    CEditFreqGain20 gain20;
    CEditFreqGain21 gain21;
    CEditFreqGain22 gain22;
    CEditFreqGain23 gain23;
    CEditFreqGain24 gain24;
    CEditFreqGain25 gain25;
    CEditFreqGain26 gain26;
    CEditFreqGain27 gain27;
    CEditFreqGain28 gain28;
    CEditFreqGain29 gain29;
    CEditFreqGain30 gain30;
    CEditFreqGain31 gain31;
    CEditQ1 q1;
    CEditQ2 q2;
    CEditQ3 q3;
    CEditQ4 q4;
    CEditQ5 q5;
    CEditQ6 q6;
    CEditQ7 q7;
    CEditQ8 q8;
    CEditQ9 q9;
    CEditQ10 q10;
    CEditQ11 q11;
    CEditQ12 q12;
    CEditQ13 q13;
    CEditQ14 q14;
    CEditQ15 q15;
    CEditQ16 q16;
    CEditQ17 q17;
    CEditQ18 q18;
    CEditQ19 q19;
    CEditQ20 q20;
    CEditQ21 q21;
    CEditQ22 q22;
    CEditQ23 q23;
    CEditQ24 q24;
    CEditQ25 q25;
    CEditQ26 q26;
    CEditQ27 q27;
    CEditQ28 q28;
    CEditQ29 q29;
    CEditQ30 q30;
    CEditQ31 q31;
    CEditDelayFL delayFL;
    CEditDelayFR delayFR;
    CEditDelayRL delayRL;
    CEditDelayRR delayRR;
    CEditDelayCenter delayCenter;
    CEditDelaySubwoofer delaySubwoofer;
    CEditDelay delay[6];
    CEditDelayCale distance;
    CEidtLowCutFreq lowCut;
    CEditHighCutFreq highCut;
    CEditGainFL levelFL;
    CEditGainFR levelFR;
    CEditGainRL levelRL;
    CEditGainRR levelRR;
    CEditGainCenter levelCenter;
    CEditGainSubwoofer levelSubwoofer;
    CEditGain level[6];
    CEditSystemVol systemVolume;
    CEditVol mixVolume;
    CMyComboBox combo;
    CNewSliderCtrl slider;
    CSpectrum spectrum;
    CTcpClient tcp;
};

// The three rows of band fields, in band order.
struct BandRows {
    std::vector<const CBandFreqEdit*> fre;
    std::vector<const CBandGainEdit*> gain;
    std::vector<const CBandQEdit*> q;
};

BandRows Bands(const Members& m)
{
    return {
        {&m.fre1,  &m.fre2,  &m.fre3,  &m.fre4,  &m.fre5,  &m.fre6,  &m.fre7,  &m.fre8,
         &m.fre9,  &m.fre10, &m.fre11, &m.fre12, &m.fre13, &m.fre14, &m.fre15, &m.fre16,
         &m.fre17, &m.fre18, &m.fre19, &m.fre20, &m.fre21, &m.fre22, &m.fre23, &m.fre24,
         &m.fre25, &m.fre26, &m.fre27, &m.fre28, &m.fre29, &m.fre30, &m.fre31},
        {&m.gain1,  &m.gain2,  &m.gain3,  &m.gain4,  &m.gain5,  &m.gain6,  &m.gain7,  &m.gain8,
         &m.gain9,  &m.gain10, &m.gain11, &m.gain12, &m.gain13, &m.gain14, &m.gain15, &m.gain16,
         &m.gain17, &m.gain18, &m.gain19, &m.gain20, &m.gain21, &m.gain22, &m.gain23, &m.gain24,
         &m.gain25, &m.gain26, &m.gain27, &m.gain28, &m.gain29, &m.gain30, &m.gain31},
        {&m.q1,  &m.q2,  &m.q3,  &m.q4,  &m.q5,  &m.q6,  &m.q7,  &m.q8,  &m.q9,  &m.q10, &m.q11,
         &m.q12, &m.q13, &m.q14, &m.q15, &m.q16, &m.q17, &m.q18, &m.q19, &m.q20, &m.q21, &m.q22,
         &m.q23, &m.q24, &m.q25, &m.q26, &m.q27, &m.q28, &m.q29, &m.q30, &m.q31},
    };
}

struct Named {
    const CWnd* object;
    std::string className;
};

std::vector<Named> EveryFieldByName(const Members& m)
{
    const BandRows b = Bands(m);
    std::vector<Named> all;
    for (int i = 0; i < 31; ++i) {
        const std::string n = std::to_string(i + 1);
        all.push_back({b.fre[i], "CEditFre" + n});
        all.push_back({b.gain[i], "CEditFreqGain" + n});
        all.push_back({b.q[i], "CEditQ" + n});
    }
    const std::vector<Named> others = {
        {&m.delayFL, "CEditDelayFL"},         {&m.delayFR, "CEditDelayFR"},
        {&m.delayRL, "CEditDelayRL"},         {&m.delayRR, "CEditDelayRR"},
        {&m.delayCenter, "CEditDelayCenter"}, {&m.delaySubwoofer, "CEditDelaySubwoofer"},
        {&m.delay[0], "CEditDelay"},          {&m.distance, "CEditDelayCale"},
        {&m.lowCut, "CEidtLowCutFreq"},       {&m.highCut, "CEditHighCutFreq"},
        {&m.levelFL, "CEditGainFL"},          {&m.levelFR, "CEditGainFR"},
        {&m.levelRL, "CEditGainRL"},          {&m.levelRR, "CEditGainRR"},
        {&m.levelCenter, "CEditGainCenter"},  {&m.levelSubwoofer, "CEditGainSubwoofer"},
        {&m.level[0], "CEditGain"},           {&m.systemVolume, "CEditSystemVol"},
        {&m.mixVolume, "CEditVol"},           {&m.combo, "CMyComboBox"},
        {&m.slider, "CNewSliderCtrl"},        {&m.spectrum, "CSpectrum"},
    };
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

TEST(ControlsDeclarations, EveryClassHasAMessageMapOfItsOwn)
{
    const Members m;
    for (const Named& n : EveryFieldByName(m))
        EXPECT_EQ(std::string(n.object->GetMessageMap()->ClassName()), n.className);
    EXPECT_STREQ(m.combo.GetRuntimeClass()->m_lpszClassName, "CMyComboBox");
}

TEST(ControlsDeclarations, EachBandAndChannelClassCarriesItsOwnIndex)
{
    const Members m;
    const BandRows b = Bands(m);
    for (int i = 0; i < 31; ++i) {
        SCOPED_TRACE("band " + std::to_string(i + 1));
        EXPECT_EQ(b.fre[i]->GetBand(), i);
        EXPECT_EQ(b.gain[i]->GetBand(), i);
        EXPECT_EQ(b.q[i]->GetBand(), i);
        EXPECT_EQ(b.gain[i]->GetSlider(), nullptr);
    }
    const CChannelLevelEdit* levels[] = {&m.levelFL, &m.levelFR,     &m.levelRL,
                                         &m.levelRR, &m.levelCenter, &m.levelSubwoofer};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(levels[c]->GetChannel(), c);
    EXPECT_EQ(m.lowCut.GetKind(), 1) << "the high-pass frequency";
    EXPECT_EQ(m.highCut.GetKind(), 2) << "the low-pass frequency";
}

TEST(ControlsDeclarations, SettersStoreWhatTheGettersGiveBack)
{
    Members m;
    EXPECT_EQ(m.tcp.GetState(), 0);
    EXPECT_EQ(m.level[0].GetSourceBit(), 0);
    EXPECT_EQ(m.slider.GetThumbOffset(), 0);

    // The delay lives in the field; no range applies to a stored count.
    CDelayValueEdit* delays[] = {&m.delayFL, &m.delaySubwoofer, &m.delay[5], &m.distance};
    for (CDelayValueEdit* d : delays) {
        EXPECT_EQ(d->GetDelay(), 0);
        d->SetDelay(700);
        EXPECT_EQ(d->GetDelay(), 700);
        *d->GetDelayPtr() = 12;
        EXPECT_EQ(d->GetDelay(), 12);
    }
    m.delayCenter.SetDelay(960, 1);
    EXPECT_EQ(m.delayCenter.GetDelay(), 960);

    m.level[3].Init(9, 1 << 14);
    EXPECT_EQ(m.level[3].GetChannel(), 9);
    EXPECT_EQ(m.level[3].GetSourceBit(), 1 << 14);
    m.gain12.SetSlider(&m.slider);
    EXPECT_EQ(m.gain12.GetSlider(), &m.slider);
    m.slider.SetThumbOffset(3);
    EXPECT_EQ(m.slider.GetThumbOffset(), 3);
}

TEST(ControlsDeclarations, DisplayKeepsItsMaskSelectionAndBandValues)
{
    CSpectrum s;
    EXPECT_EQ(s.GetChannelMask(), 0);
    EXPECT_EQ(s.GetSelectedBand(), -1);
    EXPECT_EQ(s.GetSelectedFilter(), -1);
    EXPECT_EQ(s.m_hoveredBand, -1);
    EXPECT_EQ(s.m_hoveredFilter, -1);

    EXPECT_EQ(s.ToggleChannel(3), 0x8);
    EXPECT_EQ(s.ToggleChannel(0), 0x9);
    EXPECT_EQ(s.ToggleChannel(3), 0x1);
    s.SetChannelMask(0x12345);
    EXPECT_EQ(s.GetChannelMask(), 0x2345) << "only the low 16 bits are kept";

    EXPECT_TRUE(s.SelectBand(30));
    EXPECT_FALSE(s.SelectBand(31));
    EXPECT_EQ(s.GetSelectedBand(), 30);
    s.SelectFilter(5);
    EXPECT_EQ(s.GetSelectedFilter(), 1);
    EXPECT_EQ(s.GetSelectedBand(), -1);
    EXPECT_TRUE(s.SelectBand(4));
    EXPECT_EQ(s.GetSelectedFilter(), -1);

    UINT freqs[31];
    UINT codes[31];
    for (UINT i = 0; i < 31; ++i) {
        freqs[i] = 100 + i;
        codes[i] = 150;
    }
    s.SetBandFreqs(freqs, 31);
    s.SetBandGains(codes, 31);
    freqs[0] = 19;
    freqs[1] = 20001;
    freqs[2] = 20;
    codes[0] = 301;
    codes[1] = 300;
    codes[2] = 0;
    s.SetBandFreqs(freqs, 31);
    s.SetBandGains(codes, 31);
    EXPECT_EQ(s.GetBandFreqs()[0], 100u) << "19 Hz is refused";
    EXPECT_EQ(s.GetBandFreqs()[1], 101u) << "20001 Hz is refused";
    EXPECT_EQ(s.GetBandFreqs()[2], 20u);
    EXPECT_DOUBLE_EQ(s.GetBandGains()[0], 0.0) << "code 301 is refused";
    EXPECT_DOUBLE_EQ(s.GetBandGains()[1], -15.0);
    EXPECT_DOUBLE_EQ(s.GetBandGains()[2], 15.0);
    freqs[3] = 5000;
    s.SetBandFreqs(freqs, 32);
    EXPECT_EQ(s.GetBandFreqs()[3], 103u) << "a call for more than 31 bands stores nothing";
}

}  // namespace
