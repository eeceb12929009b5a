// Channel coupling: which channels follow an equaliser or crossover edit of the channel being edited.
// A link group wins over the four-channel group mode, which wins over a bridged pair; a channel in none of
// them is edited alone. The switching operations (bridges, links, group mode, delay mirror) are members of
// the main window (app/channel_coupling_ui.cpp).
// Nothing here sends anything to the processor or redraws: the synchronisation tick carries the change
// and the caller refreshes texts and the response display.
#pragma once

// The channels (bit c for channel c, 0..11) that an equaliser or crossover edit of `channel` reaches:
// the group of the lowest owner whose link mask holds the channel, else CH1..CH4 in group mode when the
// channel is one of them, else the bridged pair, else the channel alone. 0 for a channel outside 0..11.
int CoupledChannelMask(int channel);
// The channels an output-level edit of `channel` reaches: link groups do not carry levels, so CH1..CH4 in
// group mode when the channel is one of them, else the bridged pair, else the channel alone.
int LevelCoupledChannelMask(int channel);
// The owner of the link group holding `channel`: the lowest entry that is non-zero and has its bit, so
// that overlapping masks loaded from a block or a file resolve the same way everywhere. -1 for none.
int LinkOwnerOf(int channel);

// Copies the crossovers and all 31 bands of channel `from` onto `to`, with what the response display shows
// of them. The display's copy of a crossover frequency follows always, or only together with a frequency
// that differs.
enum class CurveCopy { Always, WithChangedFrequency };
void CopyFiltersAndBands(int from, int to, CurveCopy curve);

// Each copies one value of g_CurChannel to every channel of CoupledChannelMask(g_CurChannel). Callers
// store the new value for the current channel first. A band outside 0..30 changes nothing.
void PropagateBandFreq(int band);
void PropagateBandGain(int band);
// Copies g_BandQ only: each receiver's Q step index stays where its own arrow keys left it.
void PropagateBandQ(int band);
void PropagateLowPassFreq();
void PropagateHighPassFreq();
// The same from `channel`, which need not be the channel being edited.
void PropagateLowPassFreq(int channel);
void PropagateHighPassFreq(int channel);

// The band bypass of band `band` over the current channel's coupled set: a band whose deciding channel is
// not flat is saved and flattened on every member, otherwise every member gets its saved gain back. The
// deciding channel is the current one, CH1 in group mode, and for a bridged pair the one fixed per pair.
void ToggleCoupledBandBypass(int band);
