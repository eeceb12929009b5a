// A contact sheet: the images of one tier on a grid, each labelled with its id in a tiny built-in
// digit font, so that the whole skin of a tier can be looked over at once.
#pragma once

#include <utility>
#include <vector>

#include "canvas.h"

namespace skingen {

// (id, image) in the order to show them.
Image ContactSheet(const std::vector<std::pair<int, const Image*>>& images);

}  // namespace skingen
