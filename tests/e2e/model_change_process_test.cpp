// Another processor model on the same link: a 12-channel processor goes away and an 8-channel one answers
// in its place. Over the network no picker opens, over USB the picker does; either way the window ends
// laid out for the processor that answers, the channel being edited moves to one it has, and an edit made
// afterwards never reaches the records of the channels it lacks. The link threads run until the process
// ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_model.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/device_state.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::sim::Link;
using zephal::test::PumpUntil;

constexpr int kTwelveChannelModel = 2;
constexpr int kEightChannelModel = 1;

// CH7..CH12 each keep a 198-byte record of the output block from byte 1183 on.
constexpr int kFirstRecord = 1183;
constexpr int kRecordSize = 198;

std::vector<uint8_t> RecordsOfCh9ToCh12(const zephal::sim::DeviceState& state)
{
    const auto first = state.output.begin() + kFirstRecord + kRecordSize * 2;
    return {first, first + kRecordSize * 4};
}

bool Shown(CZephal_ConsoleDlg& dlg, int id)
{
    HWND control = ::GetDlgItem(dlg.GetSafeHwnd(), id);
    return control != nullptr && ::IsWindowVisible(control) && ::IsWindowEnabled(control);
}

void ClickControl(CZephal_ConsoleDlg& dlg, int id)
{
    zephal::test::ClickAlternating(::GetDlgItem(dlg.GetSafeHwnd(), id), 4);
}

class ModelChangeProcess : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        // As the program starts: the picker closes when the first processor has told its model.
        zephal::test::SetStartPicker(zephal::test::kStartPickerSelfClosing);
        link = GetParam();
        zephal::sim::SimOptions options;
        options.modelCode = kTwelveChannelModel;
        options.hidAttached = link == Link::Hid;
        sim = zephal::test::StartSimulator(options, link);
    }

    // The main window as the program runs it; the progress window closes by itself at the end of a read,
    // the picker when a processor answers (over USB the device goes back in once the picker asks).
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                zephal::test::SetModalResponder([this](HWND, UINT templateId) {
                    if (templateId == zephal::test::kProgressTemplate)
                        return true;
                    if (templateId != zephal::test::kPickerTemplate)
                        return false;
                    ++pickersShown;
                    if (link == Link::Hid && !sim->hid().attached())
                        sim->hid().attach();
                    return true;
                });
                ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000))
                    << "never in step after the first read";
                body(dlg);
            },
            true);
    }

    // Another processor takes the place of the one connected: the link drops and the new one answers.
    void ReplaceProcessor(CZephal_ConsoleDlg& dlg, int modelCode)
    {
        const std::string version = zephal::sim::VersionForModel(modelCode, sim->options().firmwareDate);
        sim->updateState([&](zephal::sim::DeviceState& state) {
            std::copy_n(version.begin(), state.version.size(), state.version.begin());
        });
        if (link == Link::Hid) {
            sim->hid().detach();
        } else {
            sim->disconnectTcpClient();
            ASSERT_TRUE(PumpUntil([&] { return dlg.m_tcpClient.GetState() == 0; }, 3000));
        }
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
    int pickersShown = 0;
};

TEST_P(ModelChangeProcess, EightChannelProcessorAfterATwelveChannelOneGetsItsOwnLayoutAndNoWritesBeyondCh8)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_EQ(g_LayoutModelCode, kTwelveChannelModel);
        ASSERT_TRUE(Shown(dlg, kChannelButtonIds[11]));
        // CH12 is the channel being edited when the processor goes.
        ClickControl(dlg, kChannelButtonIds[11]);
        ASSERT_EQ(g_CurChannel, 11);
        const int pickersBefore = pickersShown;
        const std::vector<uint8_t> heldBeyondCh8 = RecordsOfCh9ToCh12(sim->state());
        const uint64_t cut = sim->transcript().nextSeq();

        ReplaceProcessor(dlg, kEightChannelModel);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return g_ModelCode.load() == kEightChannelModel &&
                       !zephal::test::CommandsSent(*sim, CMD_READ_DEVICE, cut).empty() &&
                       zephal::test::InStep(*sim, dlg);
            },
            20000))
            << "the new processor was never read";

        EXPECT_EQ(g_LayoutModelCode, kEightChannelModel);
        EXPECT_EQ(pickersShown - pickersBefore, link == Link::Hid ? 1 : 0);
        for (int c = 0; c < kChannelCount; ++c) {
            const bool offered = c < 8;
            for (int id : {kChannelButtonIds[c], kGainEditIds[c], kMuteButtonIds[c], kGainSliderIds[c],
                           kDelayEditIds[c], kMixButtonIds[c][0]})
                EXPECT_EQ(Shown(dlg, id), offered) << "CH" << c + 1 << " control " << id;
        }
        // The 8-channel processor has no Hi.7/Hi.8: their row of the matrix and their labels go.
        EXPECT_FALSE(Shown(dlg, kSourceLabelIds[0][12]));
        EXPECT_FALSE(Shown(dlg, kMixButtonIds[0][12]));
        EXPECT_EQ(g_CurChannel, 0) << "the edited channel stayed on one the processor does not have";

        // An equaliser edit now goes to the edited channel, which the processor has.
        ClickControl(dlg, kBandGainEditIds[9]);
        for (char16_t ch : std::u16string(u"3.5"))
            zephal::test::SimulateChar(ch);
        ClickControl(dlg, kBandGainEditIds[20]);
        ASSERT_TRUE(PumpUntil(
            [&] { return g_BandGain[g_CurChannel][9] == 115 && zephal::test::InStep(*sim, dlg); }, 10000))
            << "the edit never reached the processor";
        EXPECT_EQ(g_BandGain[0][9], 115);
        EXPECT_EQ(RecordsOfCh9ToCh12(sim->state()), heldBeyondCh8) << "something was written for CH9..CH12";
        EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
    });
}

INSTANTIATE_TEST_SUITE_P(Links, ModelChangeProcess, testing::Values(Link::Tcp, Link::Hid),
                         zephal::test::LinkName);

}  // namespace
