#pragma once

#include <string>
#include <vector>

namespace platform {

class Canvas2D;

// Draws the game's icon, a cup riding a wave on a rounded tile, filling a `size` x `size`
// canvas (pixels, origin top-left). Call between Canvas2D::begin and flush. [Limit: size >= 16]
void paintIcon(Canvas2D& canvas, int size);

// Coverage (0..1) of the icon's rounded tile at pixel (x, y): what lies outside is transparent.
float iconCoverage(int x, int y, int size);

// Writes `rgb` (top-down rows of a size x size picture painted by paintIcon) as an RGBA PNG.
bool writeIconPng(const std::string& path, const std::vector<unsigned char>& rgb, int size,
                  std::string* error);

}  // namespace platform
