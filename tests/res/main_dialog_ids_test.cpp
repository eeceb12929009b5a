// The id header generated from the main window's control table: its tables hold the window's irregular
// ids at the places the handlers index, each id is a control of template 102 of the kind the table
// promises, and the names of the single controls still resolve through resource.h.
#include <gtest/gtest.h>

#include "tests/res/support/id_tables.h"

#include <array>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/resource.h"
#include "ctl/control_classes.h"
#include "res/dialog_template.h"
#include "win/winuser.h"
#include "win/wintypes.h"

using zephal::res::ControlTemplate;
using zephal::res::DialogTemplate;

namespace {

constexpr UINT kMainDialog = 102;
constexpr std::array<LANGID, 2> kLanguages = {1033, 2052};

static_assert(std::size(kChannelButtonIds) == 12 && std::size(kDelayLabelIds) == 12);
static_assert(std::size(kScaleLabelIds) == 12 && std::size(kScaleLabelIds[0]) == 3);
static_assert(std::size(kBandSliderIds) == 31 && std::size(kBandLabelIds) == 31);
static_assert(std::size(kSourceLabelIds) == 12 && std::size(kSourceLabelIds[0]) == 20);
static_assert(std::size(kMixButtonIds) == 12 && std::size(kMixButtonIds[0]) == 20);
static_assert(std::size(kBridgeButtonIds) == 6 && std::size(kSystemVolumeScaleLabelIds) == 8 &&
              std::size(kBandScaleLabelIds) == 3);

using zephal::test::Ids;

}  // namespace

// Mostly the places where the ids break their run: a table filled in row order from a first id would
// get each of these wrong.
TEST(MainDialogIds, TablesHoldTheWindowsIdsAtTheirPlaces)
{
    struct Case {
        const char* place;
        int id;
        int expected;
    };
    const Case cases[] = {
        {"kChannelButtonIds[0]", kChannelButtonIds[0], 1008},
        {"kChannelButtonIds[8]", kChannelButtonIds[8], 1287},
        {"kChannelButtonIds[11]", kChannelButtonIds[11], 1469},
        {"kGainSliderIds[6]", kGainSliderIds[6], 1049},
        {"kGainSliderIds[11]", kGainSliderIds[11], 1063},
        {"kGainEditIds[11]", kGainEditIds[11], 1245},
        {"kMuteButtonIds[8]", kMuteButtonIds[8], 1482},
        {"kPhaseButtonIds[7]", kPhaseButtonIds[7], 1282},
        {"kDelayEditIds[4]", kDelayEditIds[4], 1007},
        {"kDelayEditIds[5]", kDelayEditIds[5], 1006},
        {"kDelayEditIds[11]", kDelayEditIds[11], 1250},
        {"kDelayUnitButtonIds[3]", kDelayUnitButtonIds[3], 1285},
        {"kDelayUnitButtonIds[6]", kDelayUnitButtonIds[6], 1406},
        {"kLinkButtonIds[4]", kLinkButtonIds[4], 1290},
        {"kLinkButtonIds[5]", kLinkButtonIds[5], 1403},
        {"kCurveButtonIds[8]", kCurveButtonIds[8], 1732},
        {"kDelayLabelIds[8]", kDelayLabelIds[8], 1470},
        {"kScaleLabelIds[0][1]", kScaleLabelIds[0][1], 1771},
        {"kScaleLabelIds[5][0]", kScaleLabelIds[5][0], 1786},
        {"kScaleLabelIds[11][2]", kScaleLabelIds[11][2], 1806},
        {"kBandSliderIds[10]", kBandSliderIds[10], 1213},
        {"kBandSliderIds[11]", kBandSliderIds[11], 1211},
        {"kBandSliderIds[26]", kBandSliderIds[26], 1229},
        {"kBandSliderIds[30]", kBandSliderIds[30], 1231},
        {"kBandFreqEditIds[19]", kBandFreqEditIds[19], 1083},
        {"kBandFreqEditIds[20]", kBandFreqEditIds[20], 1087},
        {"kBandGainEditIds[30]", kBandGainEditIds[30], 1128},
        {"kBandQEditIds[14]", kBandQEditIds[14], 1144},
        {"kBandQEditIds[29]", kBandQEditIds[29], 1143},
        {"kBandQEditIds[30]", kBandQEditIds[30], 1152},
        {"kBandButtonIds[30]", kBandButtonIds[30], 1190},
        {"kBandLabelIds[0]", kBandLabelIds[0], 1414},
        {"kSourceLabelIds[0][0]", kSourceLabelIds[0][0], 1552},
        {"kSourceLabelIds[3][17]", kSourceLabelIds[3][17], 1763},
        {"kSourceLabelIds[4][16]", kSourceLabelIds[4][16], 1853},
        {"kSourceLabelIds[10][19]", kSourceLabelIds[10][19], 1943},
        {"kMixButtonIds[0][10]", kMixButtonIds[0][10], 1310},
        {"kMixButtonIds[1][17]", kMixButtonIds[1][17], 1850},
        {"kMixButtonIds[3][19]", kMixButtonIds[3][19], 1969},
        {"kMixButtonIds[11][19]", kMixButtonIds[11][19], 1968},
        {"kBridgeButtonIds[0]", kBridgeButtonIds[0], 1309},
        {"kBridgeButtonIds[5]", kBridgeButtonIds[5], 1535},
        {"kSystemVolumeScaleLabelIds[7]", kSystemVolumeScaleLabelIds[7], 1814},
        {"kBandScaleLabelIds[2]", kBandScaleLabelIds[2], 1972},
        {"IDC_LOW_CUT_FREQ", IDC_LOW_CUT_FREQ, 1051},
        {"IDC_SYSTEM_VOLUME_EDIT", IDC_SYSTEM_VOLUME_EDIT, 1059},
        {"IDC_SPECTRUM", IDC_SPECTRUM, 1233},
        {"IDC_BRIDGE12_SELECT", IDC_BRIDGE12_SELECT, 1058},
        {"IDC_UPGRADE_STATUS", IDC_UPGRADE_STATUS, 1277},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.expected) << c.place;
}

TEST(MainDialogIds, EveryTableIdIsAControlOfTheTablesKind)
{
    const std::u16string button = u"Button", edit = u"Edit", trackbar = u"msctls_trackbar32",
                         stat = u"Static";
    struct Table {
        const char* name;
        std::vector<int> ids;
        std::u16string kind;
    };
    const Table tables[] = {
        {"kChannelButtonIds", Ids(kChannelButtonIds), button},
        {"kGainSliderIds", Ids(kGainSliderIds), trackbar},
        {"kGainEditIds", Ids(kGainEditIds), edit},
        {"kMuteButtonIds", Ids(kMuteButtonIds), button},
        {"kPhaseButtonIds", Ids(kPhaseButtonIds), button},
        {"kDelayEditIds", Ids(kDelayEditIds), edit},
        {"kDelayUnitButtonIds", Ids(kDelayUnitButtonIds), button},
        {"kLinkButtonIds", Ids(kLinkButtonIds), button},
        {"kCurveButtonIds", Ids(kCurveButtonIds), button},
        {"kDelayLabelIds", Ids(kDelayLabelIds), stat},
        {"kScaleLabelIds", Ids(kScaleLabelIds), stat},
        {"kBandSliderIds", Ids(kBandSliderIds), trackbar},
        {"kBandFreqEditIds", Ids(kBandFreqEditIds), edit},
        {"kBandGainEditIds", Ids(kBandGainEditIds), edit},
        {"kBandQEditIds", Ids(kBandQEditIds), edit},
        {"kBandButtonIds", Ids(kBandButtonIds), button},
        {"kBandLabelIds", Ids(kBandLabelIds), stat},
        {"kSourceLabelIds", Ids(kSourceLabelIds), stat},
        {"kMixButtonIds", Ids(kMixButtonIds), button},
        {"kBridgeButtonIds", Ids(kBridgeButtonIds), button},
        {"kSystemVolumeScaleLabelIds", Ids(kSystemVolumeScaleLabelIds), stat},
        {"kBandScaleLabelIds", Ids(kBandScaleLabelIds), stat},
    };
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE("language " + std::to_string(lang));
        const DialogTemplate* t = zephal::res::FindDialogTemplate(kMainDialog, lang);
        ASSERT_NE(t, nullptr);
        std::map<int, const ControlTemplate*> byId;
        for (const ControlTemplate& c : t->controls)
            byId.emplace(c.id, &c);
        for (const Table& table : tables) {
            for (size_t i = 0; i < table.ids.size(); ++i) {
                const auto it = byId.find(table.ids[i]);
                if (it == byId.end()) {
                    ADD_FAILURE() << table.name << " entry " << i << ": no control " << table.ids[i];
                    continue;
                }
                EXPECT_EQ(it->second->className, table.kind) << table.name << " entry " << i;
            }
        }
    }
}

// The window has 120 value fields; Tab walking through them would commit each one it left.
TEST(MainDialogIds, NoValueFieldIsATabStop)
{
    for (LANGID lang : kLanguages) {
        const DialogTemplate* t = zephal::res::FindDialogTemplate(kMainDialog, lang);
        ASSERT_NE(t, nullptr);
        int edits = 0;
        for (const ControlTemplate& c : t->controls) {
            if (!zephal::win::SameClassName(c.className, zephal::ctl::kEditClass))
                continue;
            ++edits;
            EXPECT_FALSE(c.style & WS_TABSTOP) << "field " << c.id << ", language " << lang;
        }
        EXPECT_EQ(edits, 120);
    }
}
