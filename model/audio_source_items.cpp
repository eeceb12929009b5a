#include "model/audio_source_items.h"

namespace {
constexpr int kCodeByListIndex[] = {1, 2, 3, 5, 9};
}

int SourceListIndexFromCode(int code)
{
    for (int i = 0; i < 5; ++i)
        if (kCodeByListIndex[i] == code)
            return i;
    return -1;
}

int SourceCodeFromListIndex(int index)
{
    return index >= 0 && index < 5 ? kCodeByListIndex[index] : 0;
}
