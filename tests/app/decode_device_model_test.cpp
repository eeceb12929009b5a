// The processor model and firmware number read from the version string, row by row of the model table
// and at the edges of the date field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/device_model.h"

namespace {

void SetVersion(const std::string& version14)
{
    ASSERT_EQ(version14.size(), 14u);
    std::memcpy(g_DeviceVersion, version14.data(), 14);
}

TEST(DecodeDeviceModel, ModelCharactersAreTestedTopDown)
{
    struct Row {
        const char* chars;  // v[0] v[1] v[2]
        int previous;
        int model;
    };
    const Row rows[] = {
        {"06A", 1, 4}, {"16A", 1, 4}, {"02A", 1, 7}, {"00A", 1, 3}, {"0ZA", 1, 3}, {"048", 1, 5},
        {"088", 1, 6}, {"168", 1, 6}, {"068", 4, 1}, {"268", 4, 1}, {"008", 1, 6}, {"0A8", 1, 6},
        {"00C", 1, 8}, {"08C", 1, 2}, {"0CC", 1, 9}, {"0XC", 4, 4}, {"0XC", 7, 7},  // an unknown
                                                                                    // identification after a
                                                                                    // 'C' keeps the model
        {"06B", 4, 2}, {"000", 4, 2}, {"6A0", 4, 2}, {"a6a", 4, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.chars) + " after model " + std::to_string(row.previous));
        g_ModelCode = row.previous;
        SetVersion(std::string(row.chars) + "XYZ211118V1");
        DecodeDeviceModel();
        EXPECT_EQ(g_ModelCode.load(), row.model);
    }
}

TEST(DecodeDeviceModel, FirmwareNumberIsTheDateFieldReadAsADecimalNumber)
{
    struct Row {
        const char* date;  // characters 6..11
        const char* tail;  // characters 12..13, right after the date, no terminating zero
        int number;
    };
    const Row rows[] = {
        {"221217", "V1", 221217}, {"2212A7", "V1", 2212},    // stops at the first non-digit
        {"ABCDEF", "99", 0},      {"190820", "99", 190820},  // digits after the field are not part of it
        {" 19082", "00", 19082},                             // leading white space
        {"+00211", "V1", 211},    {"-00211", "V1", -211},   {"000000", "12", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.date);
        g_FirmwareNumber = 222222;
        SetVersion(std::string("068XYZ") + row.date + row.tail);
        EXPECT_EQ(DecodeDeviceModel(), row.number);
        EXPECT_EQ(g_FirmwareNumber.load(), row.number);
    }
}

TEST(DecodeDeviceModel, OnlyModelOneFirmwareBeforeTheFullBlockDateUsesTheShortOutputBlock)
{
    struct Row {
        const char* version;
        int blockSize;
    };
    const Row rows[] = {
        {"068XYZ190820V1", OUTPUT_BLOCK_SIZE_SHORT},
        {"068XYZ190821V1", OUTPUT_BLOCK_SIZE},
        {"06AXYZ190820V1", OUTPUT_BLOCK_SIZE},  // model 4
        {"08CXYZ100101V1", OUTPUT_BLOCK_SIZE},  // model 2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        char version[sizeof g_DeviceVersion];
        std::memcpy(version, row.version, sizeof version);
        DecodeDeviceModel(version);
        EXPECT_EQ(GetOutputBlockSize(), row.blockSize);
    }
}

}  // namespace
