// The screenshot tour: menus, play and every card of the game, one picture each.
#pragma once

#include <string>

#include "platform/routine.h"

class GameManager;

class ScreenshotTour {
 public:
  static constexpr float Fps = 60;  // one frame is exactly 1/60 s of play

  explicit ScreenshotTour(GameManager& game);
  // Takes the pictures into `folder`, which takes files; the clock is fixed at Fps.
  plat::Routine Run(std::string folder);

 private:
  plat::Routine Shot(std::string path);
  plat::Routine PlaceInSight();
  plat::Routine GetChased();

  GameManager& _game;
};
