// A player that needs no hands: reads the level as the rules hold it and answers with the command
// a careful player would give this frame. It dodges swats, keeps out of the chef's sight (covers
// block it, hiding under one hides for good), throws ghosts when he looks its way, dashes out of
// trouble, eats the best food it can reach and runs for the crack once it opens.
#pragma once

#include "play/play_rules.h"
#include "play/player_command.h"

class RoachPlanner {
 public:
  // The command for a frame of dt seconds; the state is read, never changed.
  PlayerCommand Next(const PlayRules& rules, float dt);

  // Whether the chef would see the roach standing at p now: in his cone, not behind or under a cover.
  static bool SeenAt(const PlayRules& rules, Vec2 p, float slack);
  // Whether a roach at p counts as hiding (the rules' own test, a little inside its edge).
  static bool HiddenAt(const LevelState& s, Vec2 p);

 private:
  Vec2 PickGoal(const PlayRules& rules);
  Vec2 HideSpot(const LevelState& s) const;
  Vec2 BestMove(const PlayRules& rules, Vec2 goal, bool hiding) const;
  static bool ChasingRoach(const LevelState& s);

  int _food = -1;        // the food it is walking to; -1 when none is chosen
  float _hideTime = 0;   // how long it has waited under cover
  bool _hiding = false;  // waiting under a cover for the chef to calm down
};
