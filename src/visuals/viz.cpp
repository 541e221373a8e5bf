/*
 * Sizes go into the node's local scale, as the wanted size over the sprite's own bounds, both when
 * a node is made and when it is resized.
 */
#include "visuals/viz.h"

namespace {
Vec3 ScaleFor(const plat::Sprite& s, Vec2 size) {
  Vec2 b = s.BoundsSize();
  // An axis without extent keeps scale 1 instead of dividing by zero; 54 units over 128 give
  // 0.421875.
  return {b.x > 0.0001f ? size.x / b.x : 1.0f, b.y > 0.0001f ? size.y / b.y : 1.0f, 1.0f};
}
}  // namespace

plat::SpriteRenderer* Viz::Make(plat::Node* parent, const SpritePtr& sprite, Vec2 size, int order,
                                std::optional<Color> tint, std::string name) {
  plat::Node* node = plat::NewNode(std::move(name), parent);
  auto* sr = node->AddComponent<plat::SpriteRenderer>();
  sr->sprite = sprite;
  sr->sortingOrder = order;
  if (tint) sr->color = *tint;
  if (sprite) node->SetLocalScale(ScaleFor(*sprite, size));
  return sr;
}

plat::SpriteRenderer* Viz::MakeArt(plat::Node* parent, const std::string& artName, Vec2 size, int order,
                                   std::optional<Color> tint) {
  return Make(parent, Art::Single(artName), size, order, tint, artName);
}

// Swapping the sprite leaves the scale as it was, so a differently sized one needs this call
// again.
void Viz::SetSize(plat::SpriteRenderer* sr, Vec2 size) {
  if (!sr || !sr->sprite) return;
  sr->GetNode()->SetLocalScale(ScaleFor(*sr->sprite, size));
}
