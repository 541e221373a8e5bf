// Draws one sprite at its node's world transform, tinted, ordered by sorting order.
#pragma once

#include <memory>
#include <optional>

#include "platform/render/texture.h"
#include "platform/scene.h"

namespace plat {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  std::shared_ptr<Sprite> sprite;  // nothing is drawn without one
  Color color = Color::White();    // multiplied onto the sprite's pixels
  int sortingOrder = 0;            // higher draws on top; ties keep creation order
  std::optional<Rect> clip;        // world-space rectangle the sprite is cut to; none: uncut
  uint64_t Sequence() const { return _sequence; }

  // Every renderer alive, in creation order (the world pass sorts these).
  static const std::vector<SpriteRenderer*>& All();

 private:
  uint64_t _sequence;
};

}  // namespace plat
