#include "art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skingen {

namespace {

using std::numbers::pi;

// The window's base colour (COLORREF 0x3D2C21) and the shades of the skin around it.
constexpr Rgb kBase{0x21, 0x2C, 0x3D};
constexpr Rgb kRaised{0x2D, 0x3B, 0x52};  // button face, a little lighter than the base
constexpr Rgb kRim{0x5D, 0x72, 0x93};     // the 1 px light edge of a raised face
constexpr Rgb kSunken{0x16, 0x1E, 0x2A};  // grooves, wells, unlit cells
constexpr Rgb kSunkenRim{0x3C, 0x4A, 0x60};
constexpr Rgb kPanelFill{0x25, 0x31, 0x44};  // the window's panels on the background
constexpr Rgb kPanelEdge{0x34, 0x43, 0x5A};
constexpr Rgb kGlyph{0xDA, 0xE2, 0xEC};
constexpr Rgb kGlyphDim{0x6E, 0x7B, 0x8F};
constexpr Rgb kTeal{0x1F, 0xB8, 0xA8};
constexpr Rgb kTealDeep{0x16, 0x80, 0x77};
constexpr Rgb kAmber{0xF0, 0xA6, 0x3A};
constexpr Rgb kRed{0xC4, 0x40, 0x40};
constexpr Rgb kMutedFace{0x8A, 0x2C, 0x31};
constexpr Rgb kKnob{0xB9, 0xC4, 0xD3};
constexpr Rgb kKnobRim{0xE8, 0xED, 0xF3};

struct Geometry {
    double w, h, cx, cy, s;  // s: side of the square the glyph is drawn in
};

Geometry Measure(const Image& img, double glyphShare)
{
    const double w = img.Width(), h = img.Height();
    return {w, h, w / 2, h / 2, std::min(w, h) * glyphShare};
}

double Radius(double w, double h)
{
    return std::clamp(std::min(w, h) * 0.22, 1.5, 6.0);
}
double Stroke(double s, double share)
{
    return std::max(0.65, s * share);
}

// A rounded button face: raised with a light rim, or pressed (darker, rim dark, a light line at the
// bottom inside so that it reads as pushed in).
void Face(Image& img, Rgb fill, bool pressed)
{
    const double w = img.Width(), h = img.Height(), r = Radius(w, h);
    if (!pressed) {
        img.Panel(0, 0, w, h, r, fill, Mix(fill, kRim, 0.75));
        img.FillRoundRect(1, 1, w - 1, std::max(2.0, h * 0.45), std::max(0.0, r - 1), Lighten(fill, 0.05));
    } else {
        const Rgb dark = Darken(fill, 0.35);
        img.Panel(0, 0, w, h, r, dark, Darken(fill, 0.6));
        img.FillRect(static_cast<int>(r), static_cast<int>(h) - 2, static_cast<int>(w - r),
                     static_cast<int>(h) - 1, Mix(dark, kRim, 0.45));
    }
}

void Well(Image& img, double inset = 0)
{
    const double w = img.Width(), h = img.Height();
    img.Panel(inset, inset, w - inset, h - inset, Radius(w, h) * 0.7, kSunken, kSunkenRim);
}

Box Around(const Geometry& g)
{
    return {g.cx - g.s, g.cy - g.s, g.cx + g.s, g.cy + g.s};
}

// ---- glyphs -----------------------------------------------------------------------------------------

void Cross(Image& img, const Geometry& g, Rgb c)
{
    const double d = g.s * 0.24, hw = Stroke(g.s, 0.07);
    img.Fill(Around(g),
             Union(Capsule(g.cx - d, g.cy - d, g.cx + d, g.cy + d, hw),
                   Capsule(g.cx - d, g.cy + d, g.cx + d, g.cy - d, hw)),
             c);
}

void Bar(Image& img, const Geometry& g, Rgb c)
{
    const double d = g.s * 0.3, y = g.cy + g.s * 0.22;
    img.Fill(Around(g), Capsule(g.cx - d, y, g.cx + d, y, Stroke(g.s, 0.07)), c);
}

void Gear(Image& img, const Geometry& g, Rgb c)
{
    const double ro = g.s * 0.45, rb = g.s * 0.33, rh = g.s * 0.14;
    const double cx = g.cx, cy = g.cy;
    img.Fill(
        Around(g),
        [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            const double turns = (std::atan2(y - cy, x - cx) + pi) / (2 * pi) * 8;
            const bool tooth = std::fmod(turns + 0.25, 1.0) < 0.5;
            return d >= rh && d <= (tooth ? ro : rb);
        },
        c);
}

void Speaker(Image& img, const Geometry& g, Rgb c, bool muted, Rgb accent)
{
    const double s = g.s, x = g.cx - s * 0.15, y = g.cy;
    img.Fill(Around(g),
             Union(RoundRect(x - s * 0.3, y - s * 0.14, x - s * 0.08, y + s * 0.14, 0.5),
                   Polygon({{x - s * 0.1, y - s * 0.14},
                            {x + s * 0.14, y - s * 0.36},
                            {x + s * 0.14, y + s * 0.36},
                            {x - s * 0.1, y + s * 0.14}})),
             c);
    const double ax = x + s * 0.24, hw = Stroke(s, 0.055);
    if (muted) {
        const double d = s * 0.14, mx = ax + s * 0.14;
        img.Fill(Around(g),
                 Union(Capsule(mx - d, y - d, mx + d, y + d, hw), Capsule(mx - d, y + d, mx + d, y - d, hw)),
                 accent);
    } else {
        img.Fill(Around(g),
                 Union(Arc(x + s * 0.14, y, s * 0.18, hw, -0.9, 0.9),
                       Arc(x + s * 0.14, y, s * 0.34, hw, -0.9, 0.9)),
                 accent);
    }
}

// Two overlapping chain links.
void Chain(Image& img, const Geometry& g, Rgb c)
{
    const double s = g.s, r = s * 0.2, hw = Stroke(s, 0.07), half = s * 0.2;
    auto link = [&](double cx) {
        return Minus(Capsule(cx - half, g.cy, cx + half, g.cy, r + hw),
                     Capsule(cx - half, g.cy, cx + half, g.cy, r - hw));
    };
    img.Fill(Around(g), Union(link(g.cx - s * 0.22), link(g.cx + s * 0.22)), c);
}

void Wifi(Image& img, const Geometry& g, Rgb c)
{
    const double s = g.s, x = g.cx, y = g.cy + s * 0.3, hw = Stroke(s, 0.06);
    Shape shape = Circle(x, y, std::max(0.9, s * 0.08));
    for (double r : {0.26, 0.5, 0.74})
        shape = Union(shape, Arc(x, y, s * r, hw, -0.75 * pi, -0.25 * pi));
    img.Fill(Around(g), shape, c);
}

// A plug on a cable at the left and a socket at the right; `joined` pushes the plug home.
void Plug(Image& img, const Geometry& g, Rgb c, bool joined)
{
    const double s = g.s, y = g.cy, hw = Stroke(s, 0.06);
    const double socketX = g.cx + s * 0.55;
    const double plugRight = joined ? socketX : socketX - s * 0.35;
    const double plugLeft = plugRight - s * 0.5;
    Shape shape = Capsule(g.cx - g.w * 0.38, y, plugLeft, y, hw);  // cable
    shape = Union(shape, RoundRect(plugLeft, y - s * 0.2, plugRight - s * 0.16, y + s * 0.2, s * 0.05));
    shape =
        Union(shape, RoundRect(plugRight - s * 0.18, y - s * 0.14, plugRight, y - s * 0.05, 0.3));  // prongs
    shape = Union(shape, RoundRect(plugRight - s * 0.18, y + s * 0.05, plugRight, y + s * 0.14, 0.3));
    const double t = Stroke(s, 0.05);
    shape = Union(shape, Minus(RoundRect(socketX, y - s * 0.3, socketX + s * 0.3, y + s * 0.3, s * 0.05),
                               RoundRect(socketX + t * 2, y - s * 0.3 + t * 2, socketX + s * 0.3,
                                         y + s * 0.3 - t * 2, 0)));
    img.Fill({0, 0, g.w, g.h}, shape, c);
}

// Level bars of a graphic equaliser, centred: the console's emblem.
void Bars(Image& img, double cx, double cy, double width, double height, Rgb c)
{
    static const double kHeights[] = {0.45, 0.75, 1.0, 0.6, 0.85, 0.5, 0.7};
    const int n = 7;
    const double pitch = width / n, barW = std::max(1.0, pitch * 0.6);
    for (int i = 0; i < n; ++i) {
        const double x = cx - width / 2 + pitch * i + (pitch - barW) / 2;
        const double h = height * kHeights[i];
        img.FillRoundRect(x, cy + height / 2 - h, x + barW, cy + height / 2, std::min(barW / 2, 1.5), c);
    }
}

// ---- roles ------------------------------------------------------------------------------------------

// The main window's panels in each tier, at the tier's own client size (the layout's 96, 120, 144, 168
// and 192 DPI windows: 1272x676 .. 2363x1351), so that the picture lies on the client pixel for pixel.
// The frames are drawn around the controls the layout places in the tier, for every channel layout:
//   - the work panel: the crossover and source column, the curve toggles and the response display above
//     a divider, the equaliser bands (with the dialog launchers at their left) below it;
//   - the right column: system volume and the panel buttons;
//   - the row titles with the input labels, and beside them the channel strips with the input matrix.
// The crossover lists and the curve toggles stand a few pixels apart in every tier: no frame fits between
// them, so the left column and the display share the work panel.
struct PanelBox {
    int x0, y0, x1, y1;  // outer edges, end exclusive
};
struct MainPanels {
    int topLine;  // y of the line under the top bar
    int frame;    // width of the frame lines
    int radius;
    PanelBox work;
    int divider;  // y of the line between the display and the bands
    PanelBox right;
    PanelBox rows;
    PanelBox strips;
};
constexpr MainPanels kMainPanels[5] = {
    {35, 1, 4, {2, 37, 1150, 439}, 263, {1159, 37, 1270, 427}, {2, 443, 113, 637}, {129, 443, 1270, 637}},
    {43, 1, 5, {3, 46, 1321, 563}, 337, {1324, 46, 1452, 547}, {3, 568, 135, 817}, {149, 568, 1452, 817}},
    {52, 2, 6, {3, 57, 1652, 690}, 411, {1655, 57, 1815, 665}, {3, 695, 167, 1005}, {185, 695, 1815, 1005}},
    {60, 2, 7, {3, 66, 1977, 784}, 465, {1985, 66, 2178, 762}, {3, 791, 197, 1148}, {221, 791, 2178, 1148}},
    {70, 2, 8, {4, 75, 2134, 904}, 524, {2153, 75, 2359, 884}, {4, 912, 221, 1317}, {224, 912, 2359, 1317}},
};

void MainBackground(Image& img, const Entry& e)
{
    const MainPanels& p = kMainPanels[std::clamp(e.tier, 1, 5) - 1];
    img.FillRect(0, 0, img.Width(), p.topLine, Darken(kBase, 0.2));
    img.FillRect(0, p.topLine, img.Width(), p.topLine + p.frame, kPanelEdge);
    for (const PanelBox& b : {p.work, p.right, p.rows, p.strips})
        img.Panel(b.x0, b.y0, b.x1, b.y1, p.radius, kPanelFill, kPanelEdge, p.frame);
    img.FillRect(p.work.x0, p.divider, p.work.x1, p.divider + p.frame, kPanelEdge);
}

void DialogBackground(Image& img, const Entry& e)
{
    const int w = img.Width(), h = img.Height();
    const int band = std::clamp(e.Number("band", h / 6), 0, h / 2);
    img.FillRect(0, 0, w, band, Darken(kBase, 0.2));
    img.FillRect(0, band, w, band + 1, kPanelEdge);
    img.Panel(8, band + 8, w - 8, h - 8, 6, kPanelFill, kPanelEdge);
    // The outer rim last, so that the dialog's edge shows against whatever lies behind it.
    img.FillRect(0, 0, w, 1, kRim);
    img.FillRect(0, h - 1, w, h, kRim);
    img.FillRect(0, 0, 1, h, kRim);
    img.FillRect(w - 1, 0, w, h, kRim);
}

void PushButton(Image& img, const Entry& e)
{
    Face(img, e.Colour("fill", kRaised), e.state == "pressed");
}

void ChannelButton(Image& img, const Entry& e)
{
    Face(img, e.state == "lit" ? kTealDeep : kRaised, false);
}

void MuteButton(Image& img, const Entry& e)
{
    const bool muted = e.state == "muted";
    Face(img, muted ? kMutedFace : kRaised, false);
    Speaker(img, Measure(img, 0.85), kGlyph, muted, muted ? kGlyph : kTeal);
}

void MatrixCell(Image& img, const Entry& e)
{
    const double w = img.Width(), h = img.Height();
    if (e.state == "lit")
        img.Panel(0, 0, w, h, Radius(w, h) * 0.7, kTeal, Lighten(kTeal, 0.4));
    else
        Well(img);
}

void BandButton(Image& img, const Entry& e)
{
    const bool pressed = e.state == "pressed";
    Face(img, kRaised, pressed);
    const Geometry g = Measure(img, 0.7);
    const double y = g.cy + (pressed ? 0.5 : 0);
    if (e.state == "active")
        img.Fill(Around(g), Circle(g.cx, y, g.s * 0.3), kAmber);
    else
        img.Fill(Around(g), Capsule(g.cx - g.s * 0.3, y, g.cx + g.s * 0.3, y, Stroke(g.s, 0.08)), kGlyphDim);
}

void LinkButton(Image& img, const Entry& e)
{
    Face(img, kRaised, false);
    Chain(img, Measure(img, 0.85), e.state == "group" ? e.Colour("fill", kTeal) : kGlyphDim);
}

void BridgeButton(Image& img, const Entry& e)
{
    const bool on = e.state == "on";
    const double w = img.Width(), h = img.Height();
    if (on)
        img.Panel(0, 0, w, h, Radius(w, h) * 0.7, kTealDeep, Lighten(kTeal, 0.3));
    else
        Well(img);
    const Geometry g = Measure(img, 0.8);
    const double d = g.s * 0.22, b = g.s * 0.12;
    const Rgb c = on ? kGlyph : kGlyphDim;
    img.Fill(Around(g),
             Union(RoundRect(g.cx - d - b, g.cy - b, g.cx - d + b, g.cy + b, 0.5),
                   RoundRect(g.cx + d - b, g.cy - b, g.cx + d + b, g.cy + b, 0.5)),
             c);
    if (on)
        img.Fill(Around(g), Capsule(g.cx - d, g.cy, g.cx + d, g.cy, Stroke(g.s, 0.05)), c);
}

void CurveToggle(Image& img, const Entry& e)
{
    const Rgb c = e.Colour("fill", kTeal);
    const double w = img.Width(), h = img.Height(), r = Radius(w, h) * 0.6;
    if (e.state == "shown")
        img.Panel(0, 0, w, h, r, c, Lighten(c, 0.45));
    else
        img.Panel(0, 0, w, h, r, Mix(kBase, c, 0.22), c);
}

void MixSwitch(Image& img, const Entry& e)
{
    const Geometry g = Measure(img, 1.0);
    if (e.state == "disabled") {
        img.Panel(0, 0, g.w, g.h, Radius(g.w, g.h) * 0.7, Mix(kBase, kGlyphDim, 0.25), kSunkenRim);
        img.Fill(Around(g), Capsule(g.cx - g.s * 0.2, g.cy, g.cx + g.s * 0.2, g.cy, Stroke(g.s, 0.06)),
                 kGlyphDim);
        return;
    }
    Well(img);
    if (e.state == "on")
        img.Fill(Around(g), Circle(g.cx, g.cy, g.s * 0.28), kTeal);
    else
        img.Fill(Around(g), Ring(g.cx, g.cy, g.s * 0.28, g.s * 0.28 - Stroke(g.s, 0.09)), kGlyphDim);
}

void WindowButton(Image& img, const Entry& e, void (*glyph)(Image&, const Geometry&, Rgb), bool danger)
{
    const bool pressed = e.state == "pressed";
    Face(img, pressed && danger ? kRed : kRaised, pressed);
    Geometry g = Measure(img, 0.62);
    if (pressed)
        g.cy += 0.5;
    glyph(img, g, kGlyph);
}

void Indicator(Image& img, const Entry& e, bool usb)
{
    Well(img);
    const Geometry g = Measure(img, 0.78);
    if (usb) {
        const bool connected = e.state == "connected";
        Plug(img, g, connected ? kTeal : kGlyphDim, connected);
        return;
    }
    if (e.state == "connected") {
        Wifi(img, g, kTeal);
    } else if (e.state == "no_network") {
        Wifi(img, g, kAmber);
        img.Fill(Around(g),
                 Capsule(g.cx - g.s * 0.38, g.cy + g.s * 0.38, g.cx + g.s * 0.38, g.cy - g.s * 0.38,
                         Stroke(g.s, 0.06)),
                 kRed);
    } else {
        Wifi(img, g, kGlyphDim);
    }
}

void MinimiseButton(Image& img, const Entry& e)
{
    WindowButton(img, e, Bar, false);
}
void CloseButton(Image& img, const Entry& e)
{
    WindowButton(img, e, Cross, true);
}
void SettingsButton(Image& img, const Entry& e)
{
    WindowButton(img, e, Gear, false);
}
void NetIndicator(Image& img, const Entry& e)
{
    Indicator(img, e, false);
}
void UsbIndicator(Image& img, const Entry& e)
{
    Indicator(img, e, true);
}

void Header(Image& img, const Entry&)
{
    const double w = img.Width(), h = img.Height();
    const int y = static_cast<int>(h / 2);
    img.FillRect(static_cast<int>(w * 0.04), y, static_cast<int>(w * 0.96), y + 1, kPanelEdge);
    const double bw = h * 1.3;
    img.FillRect(static_cast<int>(w / 2 - bw / 2 - h * 0.3), 0, static_cast<int>(w / 2 + bw / 2 + h * 0.3),
                 static_cast<int>(h), kBase);
    Bars(img, w / 2, h / 2, bw, h * 0.62, kTeal);
}

void SliderTrack(Image& img, const Entry& e)
{
    const bool vertical = e.Style("orient") == "v";
    const double w = img.Width(), h = img.Height();
    const double across = vertical ? w : h, along = vertical ? h : w;
    const double groove = std::max(3.0, std::round(across * 0.18));
    const double margin = across / 2;  // the thumb's half: the groove ends where its centre can go
    const double g0 = std::floor((across - groove) / 2), g1 = g0 + groove;
    auto rect = [&](double a0, double a1, double b0, double b1) {  // a across, b along
        return vertical ? Box{a0, b0, a1, b1} : Box{b0, a0, b1, a1};
    };
    const int marks = e.Number("marks", 0);
    for (int i = 0; i < marks; ++i) {
        const double t = marks == 1 ? 0.5 : static_cast<double>(i) / (marks - 1);
        const double p = std::floor(margin + t * (along - 2 * margin));
        const bool centre = marks % 2 == 1 && i == marks / 2;
        const double len = across * (centre ? 0.26 : 0.16);
        const Rgb c = centre ? kAmber : kGlyphDim;
        for (const Box b : {rect(g0 - 2 - len, g0 - 2, p, p + 1), rect(g1 + 2, g1 + 2 + len, p, p + 1)})
            img.FillRect(static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1),
                         static_cast<int>(b.y1), c);
    }
    const Box b = rect(g0, g1, margin - groove / 2, along - margin + groove / 2);
    if (e.state == "lit")
        img.Panel(b.x0, b.y0, b.x1, b.y1, groove / 2, kTeal, kTealDeep);
    else
        img.Panel(b.x0, b.y0, b.x1, b.y1, groove / 2, kSunken, kSunkenRim);
}

void SliderThumb(Image& img, const Entry& e)
{
    const bool vertical = e.Style("orient") == "v";
    const double s = img.Width(), m = std::max(1.0, s * 0.08);
    img.Panel(m, m, s - m, s - m, s * 0.2, kKnob, kKnobRim);
    const double c = s / 2, d = s * 0.28, hw = Stroke(s, 0.06);
    const Shape grip = vertical ? Capsule(c - d, c, c + d, c, hw) : Capsule(c, c - d, c, c + d, hw);
    img.Fill({0, 0, s, s}, grip, kTealDeep);
}

void ComboArrow(Image& img, const Entry&)
{
    const double w = img.Width(), h = img.Height();
    img.Panel(0, 0, w, h, Radius(w, h) * 0.6, kRaised, Mix(kRaised, kRim, 0.6));
    const Geometry g = Measure(img, 0.8);
    const double d = g.s * 0.28, hw = Stroke(g.s, 0.075);
    img.Fill(Around(g),
             Union(Capsule(g.cx - d, g.cy - d * 0.45, g.cx, g.cy + d * 0.55, hw),
                   Capsule(g.cx, g.cy + d * 0.55, g.cx + d, g.cy - d * 0.45, hw)),
             kGlyph);
}

void ModelButton(Image& img, const Entry& e)
{
    const Geometry g = Measure(img, 1.0);
    const double r = g.s * 0.42;
    img.Fill({0, 0, g.w, g.h}, Circle(g.cx, g.cy, r), kSunken);
    img.Fill({0, 0, g.w, g.h}, Ring(g.cx, g.cy, r, r - Stroke(g.s, 0.07)), kRim);
    if (e.state == "selected")
        img.Fill({0, 0, g.w, g.h}, Circle(g.cx, g.cy, r * 0.5), kTeal);
}

void AppIcon(Image& img, const Entry&)
{
    const double s = img.Width();
    img.FillRect(0, 0, img.Width(), img.Height(), Darken(kBase, 0.35));
    img.Panel(0, 0, s, s, s * 0.2, kBase, kRim, std::max(1.0, s / 32));
    Bars(img, s / 2, s / 2, s * 0.68, s * 0.56, kTeal);
    const double y = s * 0.3;
    img.Fill({0, 0, s, s}, Capsule(s * 0.18, y, s * 0.82, y, std::max(0.6, s * 0.03)), kAmber);
}

using DrawFn = void (*)(Image&, const Entry&);

struct Role {
    RoleRules rules;
    DrawFn draw;
};

const std::map<std::string, Role>& RoleTable()
{
    static const std::map<std::string, Role> roles = {
        {"main_background", {{{"normal"}, {}, {}}, MainBackground}},
        {"dialog_background", {{{"normal"}, {"band"}, {}}, DialogBackground}},
        {"push_button", {{{"normal", "pressed"}, {"fill"}, {}}, PushButton}},
        {"channel_button", {{{"lit", "unlit"}, {}, {}}, ChannelButton}},
        {"mute_button", {{{"muted", "unmuted"}, {}, {}}, MuteButton}},
        {"matrix_cell", {{{"lit", "unlit"}, {}, {}}, MatrixCell}},
        {"band_button", {{{"pressed", "flat", "active"}, {}, {}}, BandButton}},
        {"link_button", {{{"group", "none"}, {"fill"}, {}}, LinkButton}},
        {"bridge_button", {{{"on", "off"}, {}, {}}, BridgeButton}},
        {"curve_toggle", {{{"shown", "plain"}, {"fill"}, {"fill"}}, CurveToggle}},
        {"mix_switch", {{{"disabled", "on", "off"}, {}, {}}, MixSwitch}},
        {"minimise_button", {{{"normal", "pressed"}, {}, {}}, MinimiseButton}},
        {"close_button", {{{"normal", "pressed"}, {}, {}}, CloseButton}},
        {"settings_button", {{{"normal", "pressed"}, {}, {}}, SettingsButton}},
        {"net_indicator", {{{"disconnected", "connected", "no_network"}, {}, {}}, NetIndicator}},
        {"usb_indicator", {{{"disconnected", "connected"}, {}, {}}, UsbIndicator}},
        {"header", {{{"normal"}, {}, {}}, Header}},
        {"slider_track", {{{"lit", "plain"}, {"orient", "marks"}, {"orient"}}, SliderTrack}},
        {"slider_thumb", {{{"normal"}, {"orient"}, {"orient"}, Format::Bmp, true}, SliderThumb}},
        {"combo_arrow", {{{"normal"}, {}, {}, Format::Png}, ComboArrow}},
        {"model_button", {{{"selected", "unselected"}, {}, {}, Format::Bmp, true}, ModelButton}},
        {"app_icon", {{{"normal"}, {}, {}, Format::Icon, true}, AppIcon}},
    };
    return roles;
}

}  // namespace

const std::map<std::string, RoleRules>& Roles()
{
    static const std::map<std::string, RoleRules> rules = [] {
        std::map<std::string, RoleRules> out;
        for (const auto& [name, role] : RoleTable())
            out.emplace(name, role.rules);
        return out;
    }();
    return rules;
}

Image Draw(const Entry& e)
{
    Image img(e.width, e.height, kBase);
    RoleTable().at(e.role).draw(img, e);
    return img;
}

std::vector<Image> IconSizes(const Entry& e)
{
    std::vector<Image> out = {Draw(e)};
    if (e.width > 16) {
        Entry small = e;
        small.width = small.height = 16;
        out.push_back(Draw(small));
    }
    return out;
}

}  // namespace skingen
