// The model's defaults: what the reset stores and the flat equaliser. The main window's reset
// (app/parameter_defaults_ui.cpp) zeroes the delay fields and shows the result.
#pragma once

// Every model value of the reset: levels, phases, mutes and the system volume at 0, every band flat at its
// table frequency and Q 4.32 (the response display's copies too), crossovers off over the whole audio
// band, CH1 the channel being edited, the high-level mix volume 0, no input levels, and the default
// routing of g_ModelCode; nothing is left for a button to put back (ForgetSavedValues: no mute of this
// setting saved a level). Link groups, bridges, group mode, the mix switch, names and the audio source
// stay.
void ResetParametersToDefaults();

// The reset's values of what the output block holds of one channel (its delay aside, the delay field's):
// level 0, phase not inverted, every band flat, crossovers off over the whole audio band. The saved
// levels and gains and the response display's copies stay.
void ResetOutputChannel(int channel);

// Flattens every band of every channel (gain 0 dB, table frequency, Q 4.32) and forgets every bypass's
// saved gain. 1 when a band of the channel being edited changed, else 0.
int FlattenAllBands();
