// Plays a recorded run again through the whole game, headless: the same seed, then each recorded
// frame's command steered in and its step given to the app.
#pragma once

#include "play/run_record.h"

class GameManager;
namespace plat {
class App;
}

// Leaves the game unattended and unsteered, at the frame the record ended on.
void ReplayRun(plat::App& app, GameManager& game, const RunRecord& run);
