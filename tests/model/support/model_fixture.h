// What the model tests share: the model at its start values with English strings before every test, the
// ranges the window's set-up gives its sliders, and one expected byte of a parameter block.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

class CZephal_ConsoleDlg;

namespace zephal::test {

// Every model test starts from the start values with the English string table.
class ModelTest : public testing::Test {
protected:
    void SetUp() override;
};

// Channel levels 0..600, system volume 0..60, band gains 0..300, as the window's control set-up gives them.
void GiveSlidersTheirRanges(CZephal_ConsoleDlg& dlg);

struct ByteAt {
    int offset;
    uint8_t value;
};

}  // namespace zephal::test
