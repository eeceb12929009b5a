// The look of the console, one drawing per role. Every image is opaque and drawn on the window's base
// colour, so stretching it over a control or a corner of it never shows anything but the skin.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "table.h"

namespace skingen {

struct RoleRules {
    std::vector<std::string> states;
    std::vector<std::string> styles;    // style keys the role reads
    std::vector<std::string> required;  // style keys a line of the role must set
    Format format = Format::Bmp;
    bool square = false;
};

const std::map<std::string, RoleRules>& Roles();

// The image of one table line (the icon role answers its largest size; see IconSizes).
Image Draw(const Entry& e);
// An icon file holds the line's size and, when it is larger, 16 x 16 too.
std::vector<Image> IconSizes(const Entry& e);

}  // namespace skingen
