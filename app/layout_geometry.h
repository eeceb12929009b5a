// Where every control of the main window stands, by DPI tier and channel layout: the numbers as tables,
// and the small pure functions that read them. Nothing here touches a window, so the whole geometry can be
// checked without one; the Layout* and Setup* members of the main dialog are short loops over it.
#pragma once

#include <array>
#include <span>

#include "app/ui_state.h"

// ---- tiers and channel layouts (the tier of a DPI is DpiTier, ui_state.h) ----

// The three channel layouts of the window's strips.
enum class ChannelLayout { Eight = 0, Ten = 1, Twelve = 2 };

// A model code outside 1..9 (no path should produce one) is laid out as model 4, the start value.
int LayoutModelCode(int modelCode);
// 8 channels for models 1, 5, 6; 10 for 3, 4, 7; 12 for 2, 8, 9.
ChannelLayout ChannelLayoutOf(int modelCode);
int ChannelCountOf(int modelCode);

// x distance from channel c to channel c + 1 of the strips, the mix matrix included.
int StripPitch(ChannelLayout layout, int tier);

// ---- sizes ----

// How a control's size is found in a tier: a constant of the tier, a base scaled to the tier's DPI, or the
// size of a skin bitmap of the tier.
enum class SizeRule { Constant, Scaled, Bitmap };

struct Size2 {
    int cx;
    int cy;
};

// ---- output-channel strips: channel c at x0 + pitch x c ----

// One row of strip controls (one per channel), and the scale labels (three per channel, y, y+30, y+60 at
// tier 1 and the tier's own step in the others).
enum class StripGroup {
    ChannelButtons,
    LinkButtons,
    PhaseButtons,
    GainEdits,
    GainSliders,
    ScaleLabels,
    MuteButtons,
    DelayUnitButtons,
    DelayEdits,
};

struct StripPlace {
    int x0;
    int y;
    int width;           // a constant of the tier (0 when the size comes from a bitmap)
    int height;          // the 96-DPI base of the height, scaled to the tier's DPI (0: from a bitmap)
    int scaleLabelStep;  // ScaleLabels only: y distance between the three labels
};
// Where the strip row `group` of `layout` stands in `tier`.
StripPlace StripPlacement(StripGroup group, ChannelLayout layout, int tier);
// The rectangle (client pixels) of channel c's control of `group` at `dpi` (its tier) in `layout`; for the
// scale labels `row` 0..2 picks the label, top to bottom.
struct PixelRect {
    int x;
    int y;
    int cx;
    int cy;
};
PixelRect StripRect(StripGroup group, ChannelLayout layout, int dpi, int channel, int row = 0);

// Level slider skin by tier: thumb bitmap and its frame, channel bitmaps (after the thumb, before it).
struct SliderSkin {
    unsigned thumb;
    int thumbCx;
    int thumbCy;
    unsigned after;
    unsigned before;
    int cx;  // size of the channel bitmaps
    int cy;
    int thumbOffset;
};
const SliderSkin& LevelSliderSkin(int tier);
const SliderSkin& SystemVolumeSliderSkin(int tier);
const SliderSkin& BandSliderSkin(int tier);  // after == before

// Curve toggles: one column at x, y0 + pitch x c, sized to the tier's "shown" bitmap of CH1.
PixelRect CurveToggleRect(ChannelLayout layout, int dpi, int channel);

// ---- the band panel: band i at X0 + i x pitch ----
PixelRect BandFieldRect(int dpi, int band, int row);  // row 0 label, 1 frequency, 2 Q, 3 gain
PixelRect BandSliderRect(int dpi, int band);
PixelRect BandButtonRect(int dpi, int band);
// Height of the band fields' font: -10 below 110 DPI, -11 for 110..131, -(10 x the tier's DPI / 96) from 132
// on.
int BandFontHeight(int dpi);

// ---- single controls: one rectangle each, by id ----
// Every control that the Parts place one by one (top bar, panel buttons, row titles, the "Delay" labels,
// the system volume, its labels, the bridge column, the link pictures): its rectangle at `dpi`, or false
// when the window places no such control. For the link pictures and the top-bar buttons that are only
// resized, x and y are those of the template (the caller keeps the position).
bool SingleControlRect(int id, ChannelLayout layout, int dpi, PixelRect* rect);
// Controls that would only be resized where the template's places fit. None does: the template keeps its
// 96-DPI places at every DPI, so the link pictures and the header get the places of their tier like the
// rest (tier 1 is the template's place).

// ---- system volume ticks ----
struct TickLine {
    int x1;  // first pixel
    int x2;  // last pixel, inclusive
    int y;
};
// The one-pixel lines of the 32 ticks beside the system volume slider in `tier` (both columns, thickness
// lines each), top to bottom.
std::array<TickLine, 32 * 4> SystemVolumeTickLines(int tier, int* count);

// ---- the mix matrix and its label column ----

// Row y0 and pitch of the matrix rows for a model (families 1/4/7, 2/3/6/8, 5, 9) in `tier`.
struct MatrixRows {
    int y0;
    int pitch;
};
MatrixRows MatrixRowGeometry(int modelCode, int tier);
// x of the left and right source label of each row, their size 48 x 16 scaled to the tier's DPI; y is 0, the
// row's y comes from MatrixRowGeometry of the model.
PixelRect SourceLabelRect(int dpi, int row, bool right);
// Left and right cell of `channel` on `row` for `modelCode`; cells are square.
PixelRect MatrixCellRect(int modelCode, int dpi, int row, int channel, bool right);

// ---- titles and scale marks, and what each names ----
// A title names a row of controls and stands beside it; a scale mark names a value on a slider's travel
// and stands level with the thumb at that value. Every title and mark of the window is listed here with
// what it names, whether the tier tables place it or the layout stands it beside what it names.
enum class TitleNames {
    BandNumbers,  // the band panel's rows
    BandFrequencies,
    BandQs,
    BandGains,
    BandButtons,
    BandSliderValue,  // a value on the band sliders' travel (band 1's stands for all, they share a row)
    ChannelButtons,   // the strips' rows
    LinkButtons,
    PhaseButtons,
    DelayFields,
    LevelSliderValue,   // a value on the level slider of channel `index`
    SystemVolumeValue,  // a value on the system volume slider
    MatrixRow,          // the matrix row of source bit `index`
};
struct WindowTitle {
    int id;
    TitleNames names;
    int index;  // the channel of a level slider, the source bit of a matrix row; 0 otherwise
    int value;  // a scale mark: the slider position it names
};
// Every title and scale mark of the main window.
std::span<const WindowTitle> WindowTitles();

// ---- the whole window ----
// Client size of the main window in `tier`: the background is stretched over it, so it is as large as the
// tier's geometry needs.
Size2 WindowClientSize(int tier);
// The client size for `dpi`: that of its tier (grown where a place of the tables reaches past it).
Size2 WindowClientSizeAt(int dpi);
// The tier the main window is laid out in at `dpi` on a screen whose work area (the screen less the
// desktop's panels) is `workArea`: the tier of `dpi`, or the highest one below it whose (borderless)
// window fits the work area; tier 1 when none does.
int ScreenFitTier(int dpi, Size2 workArea);
