// A picture of one field of each family (band frequency, band gain, Q, delay, cut frequency, level) with
// the system and mix volumes beside them, as a dialog shows them with the texts their owners write, one of
// them focused after a step. Written as PNG under the build folder for a person to look at; the test
// checks that the picture is the dialog's own size and that the fields show what they hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/eq_freq_edits.h"
#include "controls/eq_gain_edits.h"
#include "controls/eq_q_edits.h"
#include "controls/level_edits.h"
#include "controls/newsliderctrl.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "test/test_hooks.h"
#include "tests/controls/support/field_host.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/dialog_template.h"

namespace {

using fieldtest::TextOf;

constexpr UINT kTemplate = 9523;

struct Row {
    int id;
    const char16_t* label;
};
const Row kRows[] = {
    {1064, u"Band 1 frequency"}, {1098, u"Band 1 gain"}, {1129, u"Band 1 Q"},  {1002, u"CH1 delay"},
    {1051, u"High-pass"},        {1052, u"Low-pass"},    {1014, u"CH1 level"}, {1600, u"Input volume cell"},
    {1059, u"System volume"},    {1533, u"Mix volume"},
};

void RegisterTemplate()
{
    zephal::res::DialogTemplate t =
        zephal::test::EmptyTemplate(kTemplate, WS_POPUP | WS_CAPTION | DS_SETFONT, 200, 20 + 16 * 10, 9);
    t.caption = u"Value fields";
    int y = 10;
    for (const Row& r : kRows) {
        t.controls.push_back(
            {1800 + r.id % 1000, u"Static", r.label, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 10, y + 2, 80, 10});
        t.controls.push_back({r.id, u"Edit", u"",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL, 0, 100, y, 60,
                              12});
        y += 16;
    }
    zephal::res::RegisterDialogTemplate(t);
}

class CEveryFamilyDlg : public CDialogEx {
public:
    CEveryFamilyDlg() : CDialogEx(kTemplate) {}

    CEditFre1 m_freq;
    CEditFreqGain1 m_gain;
    CEditQ1 m_q;
    CEditDelayFL m_delay;
    CEidtLowCutFreq m_highPass;
    CEditHighCutFreq m_lowPass;
    CEditGainFL m_level;
    CEditGain m_cell;
    CEditSystemVol m_systemVolume;
    CEditVol m_mixVolume;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialogEx::DoDataExchange(pDX);
        DDX_Control(pDX, 1064, m_freq);
        DDX_Control(pDX, 1098, m_gain);
        DDX_Control(pDX, 1129, m_q);
        DDX_Control(pDX, 1002, m_delay);
        DDX_Control(pDX, 1051, m_highPass);
        DDX_Control(pDX, 1052, m_lowPass);
        DDX_Control(pDX, 1014, m_level);
        DDX_Control(pDX, 1600, m_cell);
        DDX_Control(pDX, 1059, m_systemVolume);
        DDX_Control(pDX, 1533, m_mixVolume);
    }
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        // What the owners write into their fields.
        CString text;
        text.Format(u"%d", g_BandFreq[0][0]);
        m_freq.SetWindowText(text);
        FormatBandGain(text, 0);
        m_gain.SetWindowText(text);
        text.Format(u"%.2lf", g_BandQ[0][0]);
        m_q.SetWindowText(text);
        m_delay.SetDelay(240, 0);
        text.Format(u"%d", g_HighPassFreq[0]);
        m_highPass.SetWindowText(text);
        text.Format(u"%d", g_LowPassFreq[0]);
        m_lowPass.SetWindowText(text);
        FormatChannelGain(text, 0);
        m_level.SetWindowText(text);
        m_cell.Init(0, 1 << 6);
        FormatInputVolume(text, 0, 1 << 6);
        m_cell.SetWindowText(text);
        m_systemVolume.Init(nullptr, nullptr);
        FormatSystemVolume(text);
        m_systemVolume.SetWindowText(text);
        m_mixVolume.SetWindowText(u"-12dB");
        return TRUE;
    }
};

// Width and height from a PNG file's header; {0, 0} when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!in || !std::equal(signature, signature + 8, head.begin()))
        return {0, 0};
    auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    return {be32(16), be32(20)};
}

TEST(FieldScreenshot, OneFieldOfEachFamilyInATestDialog)
{
    RegisterTemplate();
    zephal::test::ResetModelToStartValues();
    g_BandFreq[0][0] = 20;
    g_BandGain[0][0] = 120;
    g_BandQ[0][0] = 4.32;
    g_HighPassFreq[0] = 20;
    g_LowPassFreq[0] = 20000;
    g_ChannelGain[0] = 35;
    g_InputVolume[0][8] = 60;
    g_SystemVolume = 60;

    const std::filesystem::path file =
        zephal::test::ScreenshotPath("", "value-fields-one-of-each-family.png");
    std::filesystem::remove(file);

    CEveryFamilyDlg dlg;
    CRect window;
    bool ran = false;
    const auto body = [&](HWND h) {
        // The delay field focused after one step, its text selected on the release.
        zephal::test::SimulateClick(dlg.m_delay.m_hWnd, 4, 4);
        zephal::test::SimulateKey(VK_UP);
        EXPECT_EQ(TextOf(dlg.m_freq), u"20");
        EXPECT_EQ(TextOf(dlg.m_gain), u"3.0");
        EXPECT_EQ(TextOf(dlg.m_q), u"4.32");
        EXPECT_EQ(TextOf(dlg.m_delay), u"5.021");
        EXPECT_EQ(TextOf(dlg.m_highPass), u"20");
        EXPECT_EQ(TextOf(dlg.m_lowPass), u"20000");
        EXPECT_EQ(TextOf(dlg.m_level), u"-3.5dB");
        EXPECT_EQ(TextOf(dlg.m_cell), u"-60dB");
        EXPECT_EQ(TextOf(dlg.m_systemVolume), u"OFF");
        zephal::test::PumpFor(0);
        ::GetWindowRect(h, &window);
        EXPECT_TRUE(zephal::test::SaveWindowImage(h, file.string()));
    };
    zephal::test::RunModal(dlg, body, &ran, IDOK);
    zephal::test::ResetScripts();
    zephal::test::ResetModelToStartValues();
    ASSERT_TRUE(ran);

    const auto [w, h] = PngSize(file);
    EXPECT_EQ(w, static_cast<uint32_t>(window.Width()));
    EXPECT_EQ(h, static_cast<uint32_t>(window.Height()));
}

}  // namespace
