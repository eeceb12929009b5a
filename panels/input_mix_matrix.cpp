#include "panels/input_mix_matrix.h"

int MixBitToSourceIndex(int bitValue)
{
    // Input-level index of routing-mask bit k.
    static constexpr int kLevelIndexOfBit[20] = {0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15, 6, 7, 10, 11, 16, 17, 18, 19};
    for (int k = 0; k < 20; ++k) {
        if (bitValue == 1 << k)
            return kLevelIndexOfBit[k];
    }
    return 0;
}
