#include "contact_sheet.h"

#include <algorithm>
#include <string>

namespace skingen {

namespace {

constexpr int kSheetWidth = 1400;
constexpr int kMaxThumbW = 320;
constexpr int kMaxThumbH = 180;
constexpr int kPad = 10;
constexpr int kDigitScale = 2;
constexpr Rgb kSheet{0x0E, 0x12, 0x18};
constexpr Rgb kFrame{0x70, 0x70, 0x70};
constexpr Rgb kInk{0xF0, 0xF0, 0xF0};

// 3 x 5 digits, one row of three bits per entry, top row first.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

int LabelWidth(const std::string& digits)
{
    return static_cast<int>(digits.size()) * 4 * kDigitScale - kDigitScale;
}

void DrawLabel(Image& sheet, const std::string& digits, int x, int y)
{
    for (char d : digits) {
        const auto& rows = kDigits[d - '0'];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (rows[r] & (4 >> c))
                    sheet.FillRect(x + c * kDigitScale, y + r * kDigitScale, x + (c + 1) * kDigitScale,
                                   y + (r + 1) * kDigitScale, kInk);
        x += 4 * kDigitScale;
    }
}

struct Cell {
    std::string label;
    Image thumb;
    int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace

Image ContactSheet(const std::vector<std::pair<int, const Image*>>& images)
{
    std::vector<Cell> cells;
    for (const auto& [id, img] : images) {
        Cell c;
        c.label = std::to_string(id);
        const double k = std::min({1.0, static_cast<double>(kMaxThumbW) / img->Width(),
                                   static_cast<double>(kMaxThumbH) / img->Height()});
        c.thumb = k < 1 ? img->Scaled(std::max(1, static_cast<int>(img->Width() * k)),
                                      std::max(1, static_cast<int>(img->Height() * k)))
                        : *img;
        c.w = std::max(c.thumb.Width() + 2, LabelWidth(c.label)) + kPad;
        c.h = c.thumb.Height() + 2 + 4 + 5 * kDigitScale + kPad;
        cells.push_back(std::move(c));
    }
    // Shelves: left to right, a new row when the next cell does not fit.
    int x = kPad, y = kPad, rowH = 0, width = 0;
    for (Cell& c : cells) {
        if (x + c.w > kSheetWidth && x > kPad) {
            x = kPad;
            y += rowH;
            rowH = 0;
        }
        c.x = x;
        c.y = y;
        x += c.w;
        rowH = std::max(rowH, c.h);
        width = std::max(width, x);
    }
    Image sheet(std::max(width + kPad, 2 * kPad), y + rowH + kPad, kSheet);
    for (const Cell& c : cells) {
        sheet.FillRect(c.x, c.y, c.x + c.thumb.Width() + 2, c.y + c.thumb.Height() + 2, kFrame);
        sheet.Blit(c.thumb, c.x + 1, c.y + 1);
        DrawLabel(sheet, c.label, c.x, c.y + c.thumb.Height() + 2 + 4);
    }
    return sheet;
}

}  // namespace skingen
