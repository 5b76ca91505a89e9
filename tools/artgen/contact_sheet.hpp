#pragma once

#include <filesystem>
#include <vector>

#include "pictures.hpp"

namespace artgen {

// One PNG showing every picture as a labelled thumbnail on a checkerboard
// (so transparency and edges are visible), for reviewing the art at a glance.
// thumb is the thumbnail edge in pixels.
void WriteContactSheet(const std::vector<PictureRecipe>& pictures, const FontBook& fonts,
                       const std::filesystem::path& file, int thumb = 176);

}  // namespace artgen
