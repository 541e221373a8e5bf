// The scripted movie takes, each a routine that plays the game through a recorder.
#pragma once

#include <string>

#include "platform/routine.h"

class GameManager;
class MovieRecorder;

class MovieTakes {
 public:
  MovieTakes(GameManager& game, MovieRecorder& recorder);
  plat::Routine Play(std::string take);  // an unknown name plays the title take

 private:
  plat::Routine Title();
  plat::Routine Brief();
  plat::Routine Eat();
  plat::Routine Escape();
  plat::Routine Sweep();
  plat::Routine Finale();
  plat::Routine Controls();
  plat::Routine SettingsCard();
  plat::Routine Chase();
  plat::Routine Daily();
  plat::Routine Chapter2();
  plat::Routine Tutorial();
  plat::Routine StepIntoView();  // puts the roach in the chef's clear view
  plat::Routine Select();
  plat::Routine Replay();
  plat::Routine WinUnseen();  // level 1 won by a plain chase of the food, off camera

 public:
  std::string ReplayPath;  // "-replay FILE": the replay take plays this run instead of its own

  GameManager& _game;
  MovieRecorder& _rec;
};
