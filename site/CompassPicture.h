// CompassPicture: the compass button's picture, drawn in code: a dark disc
// with a light rim and a needle, red to the north (up), light to the south.
#pragma once

#include <memory>

namespace siteview {

class Texture;

constexpr int COMPASS_SIZE = 64;

std::shared_ptr<Texture> MakeCompassPicture();

}  // namespace siteview
