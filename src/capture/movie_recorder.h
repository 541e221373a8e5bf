// Records a movie take: numbered PNG frames, one per frame of play, while a script steers the roach.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/game_config.h"
#include "platform/render/texture.h"
#include "platform/routine.h"

class GameManager;
class FoodItem;
class MovieWriter;

class MovieRecorder {
 public:
  static constexpr float Fps = 30;  // one frame is exactly 1/30 s of play

  explicit MovieRecorder(GameManager& game);
  ~MovieRecorder();

  // Takes over the roach (standing still) and makes it invulnerable; frames are numbered from 0 in
  // `dir`. Behind: encoded on workers while the game goes on; otherwise each is written at once.
  void Begin(std::string dir, bool behind);
  void Finish();  // waits for the frames still being written, reporting those that failed
  int FramesWritten() const { return _frame; }
  Vec2 Steering() const { return _move; }
  void SetMove(Vec2 move);                   // the script's stick, held until changed
  void Note(const std::string& what) const;  // a marked moment of the take, with its frame

  static std::string Seconds(int frames);                // "2.80"
  static bool IsFrameFileName(const std::string& name);  // "f" + exactly five digits + ".png"
  static std::string FrameFileName(int frame);

  // Script steps; each grabs one picture per frame it lasts.
  plat::Routine Frame();
  plat::Routine Hold(int frames);
  plat::Routine HoldUntil(std::function<bool()> done, int frames);
  plat::Routine MoveTo(Vec2 target, int frames, float arrive = 24);
  plat::Routine RushTo(Vec2 target, int frames, float arrive = 26);
  plat::Routine Nibble(FoodItem* food, int frames);

 private:
  void Grab();
  void Settle(size_t keep);  // reports finished frames; more than `keep` in flight are waited for

  GameManager& _game;
  std::string _dir;
  int _frame = 0;
  Vec2 _move;
  std::vector<plat::Rgba8> _pixels;      // readback buffer when writing at once, reused while the size holds
  std::shared_ptr<MovieWriter> _writer;  // writes frames behind the game
};
