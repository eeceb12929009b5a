// The input-mix matrix: twelve channels by twenty sources, routed in g_MixMask.
#pragma once

// The input-level index (second index of g_InputVolume) of a routing-mask bit value 1 << k; any other
// value (0, several bits, a bit above 19) gives 0.
int MixBitToSourceIndex(int bitValue);
