/*
 * Keeps one process-wide list of live sprite renderers: the constructor appends the object with a
 * rising sequence number from 1, the destructor removes it.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

namespace plat {
namespace {
std::vector<SpriteRenderer*>& Registry() {
  static std::vector<SpriteRenderer*> all;
  return all;
}
uint64_t g_sequence = 0;
}  // namespace

SpriteRenderer::SpriteRenderer() : _sequence(++g_sequence) { Registry().push_back(this); }
SpriteRenderer::~SpriteRenderer() { std::erase(Registry(), this); }
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Registry(); }

}  // namespace plat
