// The capture routines; the screenshot tour and movie takes arrive with the capture tool.
#include "game/game_manager.h"

plat::Routine GameManager::AutoStart() {
  co_await plat::NextFrame();
  StartLevel(1);
  BeginPlay();
}

plat::Routine GameManager::CaptureSession(std::string) { co_return; }
plat::Routine GameManager::Shot(std::string) { co_return; }
plat::Routine GameManager::PlaceInSight() { co_return; }
plat::Routine GameManager::RecordMovie(std::string, std::string) { co_return; }
