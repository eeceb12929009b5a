// Control ids of the main window, per output channel, per equaliser band and per input source.
// The ids are irregular (band 11's slider is 1213, CH5's delay field 1007 ...): handlers address
// controls through these tables, never by adding an index to a first id.
//
// The tables are generated from the window's control table, res/main_dialog/controls.tsv, where each
// control's row names its family and its place; the generator refuses a table with a hole or a place
// filled twice. The tables, as main_dialog_ids.h declares them:
//
// Channel c = 0..11 for CH1..CH12.
//   kChannelButtonIds[12]    channel select buttons (name, lit while edited)
//   kGainSliderIds[12]       level sliders
//   kGainEditIds[12]         level fields
//   kMuteButtonIds[12]       mute buttons
//   kPhaseButtonIds[12]      phase buttons
//   kDelayEditIds[12]        delay fields
//   kDelayUnitButtonIds[12]  delay unit (ms/cm) buttons
//   kLinkButtonIds[12]       link group buttons (the layout and the link toggle use this one table)
//   kCurveButtonIds[12]      response-display curve toggles
//   kDelayLabelIds[12]       "Delay" labels
//   kScaleLabelIds[12][3]    the three scale labels of each level slider, top to bottom: "0", "-30", "OFF"
//
// Band i = 0..30 for bands 1..31.
//   kBandSliderIds[31]       gain sliders
//   kBandFreqEditIds[31]     frequency fields
//   kBandGainEditIds[31]     gain fields
//   kBandQEditIds[31]        Q fields
//   kBandButtonIds[31]       band bypass buttons
//   kBandLabelIds[31]        band number labels "1".."31"
//
// Per channel c and routing-mask bit k: bits 0..5 Hi.1..Hi.6, 6 AUX-1, 7 AUX-2, 8 Opt-L, 9 Opt-R,
// 10 BT-L, 11 BT-R, 12 Hi.7, 13 Hi.8, 14 AUX-3, 15 AUX-4, 16..19 Hi.9..Hi.12.
//   kSourceLabelIds[12][20]  input-source labels (only the CH1 row is ever shown)
//   kMixButtonIds[12][20]    mix-matrix cells
//
// The rest.
//   kBridgeButtonIds[6]            bridge buttons of the pairs CH1+2 .. CH11+12 (always hidden)
//   kSystemVolumeScaleLabelIds[8]  the system volume's scale labels: the left column top to bottom, then
//                                  the right column
//   kBandScaleLabelIds[3]          the band sliders' scale labels, top, middle, bottom
#pragma once

#include "main_dialog_ids.h"

// The routing-mask bit of each channel c.
inline constexpr int kChannelBit[12] = {0x001, 0x002, 0x004, 0x008, 0x010, 0x020,
                                        0x040, 0x080, 0x100, 0x200, 0x400, 0x800};
