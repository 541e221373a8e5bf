// A real game on the real platform, headless: one app per test binary, a fresh scene with fresh
// services, fresh progress and a fixed seed per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "game/game_manager.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"

namespace mf_test {

// The first node named `name` at or below `root`, depth first; nullptr when there is none.
inline plat::Node* Find(plat::Node* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->Name() == name) return root;
  for (size_t i = 0; i < root->ChildCount(); ++i)
    if (plat::Node* n = Find(root->Child(i), name)) return n;
  return nullptr;
}

inline plat::App& SharedApp() {
  static std::unique_ptr<plat::App> app = [] {
    auto a = std::make_unique<plat::App>();
    plat::AppConfig cfg;
    cfg.title = "test";
    cfg.hidden = true;
    cfg.vsync = false;
    if (!a->Init(cfg)) ADD_FAILURE() << "headless app did not start";
    return a;
  }();
  return *app;
}

// Fresh progress store in its own file under the test's temporary data folder.
inline void FreshPrefs() {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / ("mf-prefs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / ("prefs" + std::to_string(++n));
  std::filesystem::remove(file);
  plat::Prefs::SetPath(file);
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &SharedApp();
    app->ResetScene();  // a fresh run: nothing of the last test's input, clocks or chance is left
    app->SetWindowSize(1280, 720);
    plat::Random::Seed(1234);
    FreshPrefs();
    BeforeGame();
    game = app->GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    app->Frame(1.0f / 60);  // starts the controller
  }
  void TearDown() override { app->ResetScene(); }
  virtual void BeforeGame() {}

  // Runs n frames of dt seconds each.
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) app->Frame(dt);
  }
  // Presses a key for exactly one frame.
  void Tap(plat::Key k, float dt = 1.0f / 60) {
    plat::Input::InjectKey(k, true);
    app->Frame(dt);
    plat::Input::InjectKey(k, false);
  }
  void StartPlaying(int level = 1) {
    game->StartLevel(level);
    game->BeginPlay();
  }

  plat::App* app = nullptr;
  GameManager* game = nullptr;
};

}  // namespace mf_test
