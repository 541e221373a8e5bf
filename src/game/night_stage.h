// The light of the night a level is played in, by its look's name: a grade over the kitchen,
// its light sources and a little dressing, and the wok's steam, which never stops.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/game_config.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class CoverItem;

class NightStage : public plat::Behaviour {
 public:
  // Under the node: the grade covering `reach` world units round the canvas, the lights, the steam
  // that rises from the wok among `covers`.
  void Build(Vec2 reach, const std::vector<CoverItem*>* covers);
  void Show(std::string_view look);  // an unknown name shows "moon"
  const std::string& Look() const { return _look; }

  static constexpr int LightCount = 3;
  static constexpr int SteamCount = 6;

 protected:
  void Update() override;

 private:
  struct Lamp {
    plat::SpriteRenderer* sr = nullptr;
    float alpha = 0;    // at rest
    float flicker = 0;  // share of the alpha that flickers
  };
  std::string _look;
  const std::vector<CoverItem*>* _covers = nullptr;
  plat::SpriteRenderer* _grade = nullptr;
  Lamp _lamps[LightCount];
  plat::SpriteRenderer* _candle = nullptr;
  plat::SpriteRenderer* _steam[SteamCount] = {};
  float _clock = 0;
};
