// Puts a sprite on screen as a named, sized scene node; sizes are world units via the node's scale.
#pragma once

#include <optional>
#include <string>

#include "data/game_config.h"
#include "platform/render/sprite_renderer.h"
#include "visuals/art.h"

struct Viz {
  // A node `name` under parent at its origin, with a renderer of this sprite, order and tint,
  // scaled so the sprite covers `size` world units.
  static plat::SpriteRenderer* Make(plat::Node* parent, const SpritePtr& sprite, Vec2 size, int order,
                                    std::optional<Color> tint, std::string name);
  // The same with Art::Single(artName), the node named after the image.
  static plat::SpriteRenderer* MakeArt(plat::Node* parent, const std::string& artName, Vec2 size, int order,
                                       std::optional<Color> tint = std::nullopt);
  // Re-applies a world size through the node's local scale; nothing without a renderer or sprite.
  static void SetSize(plat::SpriteRenderer* sr, Vec2 size);
};
