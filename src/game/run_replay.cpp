#include "game/run_replay.h"

#include "game/game_manager.h"
#include "platform/app.h"

void ReplayRun(plat::App& app, GameManager& game, const RunRecord& run) {
  // Presentation draws on the rules' random stream, so a run repeats only when the whole game
  // steps its frames again, not the rules alone.
  game.SetUnattended(true);
  if (!game.Watch(run)) return;
  for (const RunFrame& f : run.Frames) app.Frame(f.Dt);
}
