// The one geometry of the layer's trackbar ("msctls_trackbar32"). The trackbar paints, hit-tests and
// drags with these functions, and TBM_GETTHUMBRECT / TBM_GETCHANNELRECT answer with them, so a skin
// that places its own thumb on the thumb rectangle stays exactly where the trackbar thinks its thumb is.
//
// "Along" is the axis the value moves on (x for a horizontal trackbar, y for TBS_VERT); "across" is the
// other one. In client pixels, with L the client length along and S the client size across:
//   channel along:  [kTrackbarChannelInset, L - kTrackbarChannelInset)
//   channel across: kTrackbarChannelWidth pixels centred, starting at (S - kTrackbarChannelWidth) / 2
//   thumb along:    kTrackbarThumbLength pixels starting at ThumbStart(pos)
//   thumb across:   [kTrackbarThumbInset, S - kTrackbarThumbInset), at least one pixel
//   travel       =  channel length - kTrackbarThumbLength (never below 0)
//   ThumbStart   =  kTrackbarChannelInset + round((pos - min) * travel / (max - min))
// The minimum is at the left, or at the top of a vertical trackbar; the thumb touches the channel's
// ends at the minimum and the maximum. A press at pixel p along the axis on the thumb keeps its offset
// into the thumb while dragging; the position is the one whose ThumbStart is nearest.
#pragma once

#include "win/wintypes.h"

namespace zephal::ctl {

inline constexpr int kTrackbarChannelInset = 8;
inline constexpr int kTrackbarThumbLength = 11;
inline constexpr int kTrackbarChannelWidth = 4;
inline constexpr int kTrackbarThumbInset = 2;
// Range and page size of a fresh trackbar.
inline constexpr int kTrackbarDefaultMin = 0;
inline constexpr int kTrackbarDefaultMax = 100;
inline constexpr int kTrackbarDefaultPage = 20;

struct TrackbarGeometry {
    bool vertical = false;
    int width = 0;   // client width
    int height = 0;  // client height
    int min = 0;
    int max = 100;

    int Along() const { return vertical ? height : width; }
    int Across() const { return vertical ? width : height; }
    int Travel() const
    {
        const int t = Along() - 2 * kTrackbarChannelInset - kTrackbarThumbLength;
        return t > 0 ? t : 0;
    }
    // First pixel of the thumb along the axis for a position (clamped to the range).
    int ThumbStart(int pos) const
    {
        if (max <= min) {
            return kTrackbarChannelInset;
        }
        if (pos < min)
            pos = min;
        if (pos > max)
            pos = max;
        const long long span = static_cast<long long>(max) - min;
        const long long num = static_cast<long long>(pos - min) * Travel();
        return kTrackbarChannelInset + static_cast<int>((2 * num + span) / (2 * span));
    }
    // The position whose thumb starts nearest to `start` (clamped to the range).
    int PosFromThumbStart(int start) const
    {
        const int travel = Travel();
        if (max <= min || travel == 0) {
            return min;
        }
        long long off = start - kTrackbarChannelInset;
        if (off < 0)
            off = 0;
        if (off > travel)
            off = travel;
        const long long span = static_cast<long long>(max) - min;
        return min + static_cast<int>((2 * off * span + travel) / (2 * travel));
    }
    RECT MakeRect(int alongStart, int alongEnd, int acrossStart, int acrossEnd) const
    {
        return vertical ? RECT{acrossStart, alongStart, acrossEnd, alongEnd}
                        : RECT{alongStart, acrossStart, alongEnd, acrossEnd};
    }
    RECT ChannelRect() const
    {
        const int a0 = (Across() - kTrackbarChannelWidth) / 2;
        int end = Along() - kTrackbarChannelInset;
        if (end < kTrackbarChannelInset)
            end = kTrackbarChannelInset;
        return MakeRect(kTrackbarChannelInset, end, a0, a0 + kTrackbarChannelWidth);
    }
    RECT ThumbRect(int pos) const
    {
        const int s = ThumbStart(pos);
        int a1 = Across() - kTrackbarThumbInset;
        if (a1 <= kTrackbarThumbInset)
            a1 = kTrackbarThumbInset + 1;
        return MakeRect(s, s + kTrackbarThumbLength, kTrackbarThumbInset, a1);
    }
};

}  // namespace zephal::ctl
