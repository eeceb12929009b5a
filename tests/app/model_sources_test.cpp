// The input tables of the processor models: the sources each model offers, the matrix row of each pair of
// sources, and the string ids of the six labels that follow the model and the audio source. Expected sets
// are written out by source name.
#include "app/model_sources.h"

#include <gtest/gtest.h>

#include "tests/app/support/source_names.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zephal::test::BitOf;
using zephal::test::kSourceNames;

std::set<std::string> Names(const std::string& spaced)
{
    std::set<std::string> names;
    std::istringstream in(spaced);
    for (std::string name; in >> name;) {
        BitOf(name);
        names.insert(name);
    }
    return names;
}

std::set<std::string> NamesOfMask(uint32_t mask)
{
    std::set<std::string> names;
    for (int k = 0; k < 32; ++k)
        if ((mask >> k & 1U) != 0)
            names.insert(k < 20 ? kSourceNames[k] : "bit " + std::to_string(k));
    return names;
}

using zephal::test::kModel5;
using zephal::test::kModel9;
using zephal::test::kModels1And4;
using zephal::test::kModels1And4NoAux34;
using zephal::test::kModels2And6;
using zephal::test::kModels3And7And8;

TEST(ModelSources, EachModelOffersItsSources)
{
    struct Case {
        int model;
        bool aux34Hidden;
        const char* sources;
        size_t count;
    };
    const Case cases[] = {
        {1, false, kModels1And4, 14},
        {1, true, kModels1And4NoAux34, 12},
        {4, false, kModels1And4, 14},
        {4, true, kModels1And4NoAux34, 12},
        // The flag concerns models 1 and 4 only.
        {2, false, kModels2And6, 16},
        {2, true, kModels2And6, 16},
        {6, true, kModels2And6, 16},
        {3, false, kModels3And7And8, 16},
        {7, false, kModels3And7And8, 16},
        {8, true, kModels3And7And8, 16},
        {5, false, kModel5, 10},
        {9, false, kModel9, 20},
        {9, true, kModel9, 20},
        // Codes no processor reports read as model 4.
        {0, false, kModels1And4, 14},
        {12, true, kModels1And4NoAux34, 12},
        {-3, false, kModels1And4, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + (c.aux34Hidden ? " without AUX-3/4" : ""));
        const std::set<std::string> names = NamesOfMask(ModelSourceMask(c.model, c.aux34Hidden));
        EXPECT_EQ(names, Names(c.sources));
        EXPECT_EQ(names.size(), c.count);
    }
}

// Rows top to bottom as the matrix shows them; each entry "left/right", several on one row joined by '+'.
std::vector<std::string> RowsOf(int model)
{
    std::vector<std::string> rows;
    for (const MatrixPairRow& pair : MatrixRowsOf(model)) {
        EXPECT_EQ(pair.leftBit % 2, 0) << "a pair starts at its even bit";
        if (pair.row >= static_cast<int>(rows.size()))
            rows.resize(static_cast<size_t>(pair.row) + 1);
        std::string& row = rows[static_cast<size_t>(pair.row)];
        row += (row.empty() ? "" : "+") + std::string(kSourceNames[pair.leftBit]) + "/" +
               kSourceNames[pair.leftBit + 1];
    }
    return rows;
}

TEST(ModelSources, MatrixRowsByModel)
{
    using Rows = std::vector<std::string>;
    // Pairs a model lacks are placed on the rows given to them too (and stay hidden): Hi.7/Hi.8 with BT and
    // Hi.9..Hi.12 on rows 8 and 9 for models 1 and 4, Hi.9..Hi.12 for 2 and 6, AUX-3/AUX-4 with BT and
    // Hi.11/Hi.12 on row 9 for 3 and 8.
    const Rows models1And4 = {"Hi.1/Hi.2",   "Hi.3/Hi.4",   "Hi.5/Hi.6",           "AUX-1/AUX-2",
                              "AUX-3/AUX-4", "Opt-L/Opt-R", "BT-L/BT-R+Hi.7/Hi.8", "",
                              "Hi.9/Hi.10",  "Hi.11/Hi.12"};
    const Rows models2And6 = {"Hi.1/Hi.2",   "Hi.3/Hi.4",   "Hi.5/Hi.6", "Hi.7/Hi.8",  "AUX-1/AUX-2",
                              "AUX-3/AUX-4", "Opt-L/Opt-R", "BT-L/BT-R", "Hi.9/Hi.10", "Hi.11/Hi.12"};
    const Rows models3And8 = {"Hi.1/Hi.2",  "Hi.3/Hi.4",   "Hi.5/Hi.6",   "Hi.7/Hi.8",
                              "Hi.9/Hi.10", "AUX-1/AUX-2", "Opt-L/Opt-R", "BT-L/BT-R+AUX-3/AUX-4",
                              "",           "Hi.11/Hi.12"};
    const Rows model5 = {"Hi.1/Hi.2", "Hi.3/Hi.4", "AUX-1/AUX-2", "Opt-L/Opt-R", "BT-L/BT-R"};
    const Rows model9 = {"Hi.1/Hi.2",   "Hi.3/Hi.4",   "Hi.5/Hi.6",   "Hi.7/Hi.8",   "Hi.9/Hi.10",
                         "Hi.11/Hi.12", "AUX-1/AUX-2", "AUX-3/AUX-4", "Opt-L/Opt-R", "BT-L/BT-R"};
    EXPECT_EQ(RowsOf(1), models1And4);
    EXPECT_EQ(RowsOf(4), models1And4);
    EXPECT_EQ(RowsOf(2), models2And6);
    EXPECT_EQ(RowsOf(6), models2And6);
    EXPECT_EQ(RowsOf(3), models3And8);
    EXPECT_EQ(RowsOf(8), models3And8);
    EXPECT_EQ(RowsOf(5), model5);
    EXPECT_EQ(RowsOf(9), model9);
    // Model 7 has the inputs of models 3 and 8 and takes their rows, so Hi.7..Hi.10 have a place.
    EXPECT_EQ(RowsOf(7), models3And8);
    EXPECT_EQ(MatrixPlacementModel(7), 3);
    EXPECT_EQ(RowsOf(0), models1And4);
    EXPECT_EQ(RowsOf(12), models1And4);
    for (int model : {1, 2, 3, 4, 5, 6, 8, 9})
        EXPECT_EQ(MatrixPlacementModel(model), model);
}

// What would go wrong on the screen: an offered source with no place of its own, or two offered sources in
// one cell.
TEST(ModelSources, EveryOfferedSourceHasItsOwnCell)
{
    for (int model = 1; model <= 9; ++model) {
        for (bool aux34Hidden : {false, true}) {
            SCOPED_TRACE("model " + std::to_string(model));
            const uint32_t offered = ModelSourceMask(model, aux34Hidden);
            std::set<std::pair<int, int>> cells;  // (row, side)
            uint32_t placed = 0;
            for (const MatrixPairRow& pair : MatrixRowsOf(model)) {
                for (int side = 0; side < 2; ++side) {
                    const int bit = pair.leftBit + side;
                    EXPECT_EQ(placed >> bit & 1U, 0U) << kSourceNames[bit] << " placed twice";
                    placed |= 1U << bit;
                    if ((offered >> bit & 1U) != 0)
                        EXPECT_TRUE(cells.insert({pair.row, side}).second)
                            << kSourceNames[bit] << " shares its cell with another offered source";
                }
            }
            EXPECT_EQ(placed & offered, offered) << "offered but not placed";
        }
    }
}

TEST(ModelSources, SwitchedLabelsFollowModelAndSource)
{
    struct Case {
        int model;
        int source;
        unsigned strings[6];  // labels Hi.1, Hi.2, AUX-1, AUX-2, BT-L, BT-R
    };
    const Case cases[] = {
        // RADIO-L, RADIO-R, AUX-L, AUX-R, USB-L, USB-R whatever the source.
        {7, 1, {231, 232, 235, 236, 233, 234}},
        {7, 3, {231, 232, 235, 236, 233, 234}},
        {7, 9, {231, 232, 235, 236, 233, 234}},
        // " Hi.1", " Hi.2", " AUX-1", " AUX-2" and USB-L/USB-R while USB plays.
        {2, 9, {187, 188, 193, 194, 233, 234}},
        // " BT-L", " BT-R" for every other source, Bluetooth included.
        {2, 3, {187, 188, 193, 194, 197, 198}},
        {2, 1, {187, 188, 193, 194, 197, 198}},
        {5, 5, {187, 188, 193, 194, 197, 198}},
        {0, 9, {187, 188, 193, 194, 233, 234}},
    };
    const int bits[6] = {0, 1, 6, 7, 10, 11};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kSwitchedSourceLabels[i].sourceBit, bits[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + ", source " + std::to_string(c.source));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(SwitchedSourceString(kSwitchedSourceLabels[i], c.model, c.source), c.strings[i])
                << kSourceNames[bits[i]];
    }
}

}  // namespace
