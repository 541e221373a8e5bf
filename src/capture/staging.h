// Where the chase take puts the roach and the chef: plain geometry over the running level.
#pragma once

#include <cstdint>
#include <vector>

#include "data/game_config.h"

class GameManager;
class CoverItem;
enum class ChefState : int32_t;

namespace Staging {

// A spot in the open for the roach and one for the chef that sees it from a fair distance.
struct Pick {
  Vec2 Spot, Eye;
};

std::vector<Vec2> EyeLineFor(const GameManager& game, Vec2 spot);  // candidate chef positions, in order
Pick Choose(const GameManager& game);
Vec2 HideSpot(const GameManager& game, const CoverItem* cover);  // near enough the cover to hide, outside all
Vec2 BackOffSpot(const GameManager& game);                       // a step away from the chef, never onto a cover
const char* ChefStateName(ChefState s);                          // "Unaware" ... "Pursuit"

}  // namespace Staging
