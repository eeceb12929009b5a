// The input-source labels of the mix matrix: the kind of input each names, which the colour handler
// compares with the audio source the processor plays.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

namespace {

// Kinds of input; 1, 2, 3 and 5 equal the audio-source codes of the same inputs, so the colour handler can
// compare a label's kind with the processor's source directly.
constexpr int kKindHighLevel = 1;
constexpr int kKindLowLevel = 2;
constexpr int kKindBluetooth = 3;
constexpr int kKindOptical = 5;
constexpr int kKindAbsent = 10;  // an input the processor model does not have
constexpr int kModelWithoutHi3ToHi8 = 7;

}  // namespace

int CZephal_ConsoleDlg::GetSourceLabelKind(int controlId)
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        for (int bit = 0; bit < kSourceCount; ++bit) {
            if (kSourceLabelIds[channel][bit] != controlId)
                continue;
            const bool reducedModel = g_ModelCode == kModelWithoutHi3ToHi8;
            switch (bit) {
            case 0: case 1: case 16: case 17: case 18: case 19:
                return kKindHighLevel;
            case 2: case 3: case 4: case 5: case 12: case 13:
                return reducedModel ? kKindAbsent : kKindHighLevel;
            case 6: case 7:
                return kKindLowLevel;
            case 14: case 15:
                return reducedModel ? kKindAbsent : kKindLowLevel;
            case 8: case 9:
                return kKindOptical;
            default:  // 10, 11
                return kKindBluetooth;
            }
        }
    }
    return 0;
}
