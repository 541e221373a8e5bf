// Movie frames: read back after drawing, written as numbered PNGs, a few at once behind the game.
#include "capture/movie_recorder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "capture/movie_writer.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/render/readback.h"
#include "platform/system/files.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t FramesInFlight = 3;  // encodes at once behind the game; PNG encoding is most of a frame's cost
}  // namespace

MovieRecorder::MovieRecorder(GameManager& game) : _game(game) {}

MovieRecorder::~MovieRecorder() = default;

std::string MovieRecorder::Seconds(int frames) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", frames / static_cast<double>(Fps));
  return buf;
}

bool MovieRecorder::IsFrameFileName(const std::string& name) {
  // Only the names this tool writes: other files in the folder ("family.png") are the user's.
  if (name.size() != 10 || name.front() != 'f' || !name.ends_with(".png")) return false;
  for (size_t i = 1; i + 4 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

std::string MovieRecorder::FrameFileName(int frame) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "f%05d.png", frame);
  return buf;
}

void MovieRecorder::Begin(std::string dir, bool behind) {
  _dir = std::move(dir);
  _frame = 0;
  SetMove({});
  _game.SetInvulnerable(true);
  if (behind) _writer = std::make_shared<MovieWriter>();
}

void MovieRecorder::Finish() {
  Settle(0);
  _writer.reset();
}

void MovieRecorder::SetMove(Vec2 move) {
  _move = move;
  _game.Steer(PlayerCommand{.Move = move});
}

void MovieRecorder::Grab() {
  int w = 0, h = 0;
  Settle(FramesInFlight - 1);  // after a failure the writer is gone: one frame at a time
  if (_writer) {
    std::vector<plat::Rgba8> pixels = _writer->TakeBuffer();
    if (!plat::Screen::ReadPixels(pixels, w, h)) return;  // a zero-sized screen writes nothing
    _writer->Write(_frame, plat::PathFromUtf8(_dir) / FrameFileName(_frame), std::move(pixels), w, h);
    ++_frame;
    return;
  }
  if (!plat::Screen::ReadPixels(_pixels, w, h)) return;  // a zero-sized screen writes nothing
  fs::path file = plat::PathFromUtf8(_dir) / FrameFileName(_frame);
  std::string error;
  if (!WriteFrame(file, _pixels, w, h, &error)) {
    plat::Log::Warn("[Movie] Frame not written: " + plat::PathToUtf8(file) + ": " + error);
    return;
  }
  ++_frame;
}

void MovieRecorder::Settle(size_t keep) {
  if (!_writer) return;
  std::vector<MovieWriter::Result> done = _writer->Collect(keep);
  bool failed = false;
  for (const auto& r : done) failed = failed || !r.ok;
  if (!failed) return;
  // As if written one at a time: a frame that failed gives its number to the next one, and from
  // here on frames are written one at a time.
  for (auto& r : _writer->Collect(0)) done.push_back(std::move(r));
  _writer.reset();
  int shift = 0;
  for (const auto& r : done) {
    if (!r.ok) {
      plat::Log::Warn("[Movie] Frame not written: " + plat::PathToUtf8(r.file) + ": " + r.error);
      ++shift;
      continue;
    }
    if (shift == 0) continue;
    const fs::path file = plat::PathFromUtf8(_dir) / FrameFileName(r.index - shift);
    std::error_code ec;
    fs::rename(r.file, file, ec);
    if (!ec) continue;
    plat::Log::Warn("[Movie] Frame not written: " + plat::PathToUtf8(file) + ": " + ec.message());
    fs::remove(r.file, ec);
    ++shift;
  }
  _frame -= shift;
}

void MovieRecorder::Note(const std::string& what) const {
  plat::Log::Info("[Movie] f" + std::to_string(_frame) + " (" + Seconds(_frame) + "s): " + what);
}

// ---------------------------------------------------------------- script steps

plat::Routine MovieRecorder::Frame() {
  co_await plat::EndOfFrame();
  Grab();
}

plat::Routine MovieRecorder::Hold(int frames) {
  for (int i = 0; i < frames; ++i) co_await Frame();
}

plat::Routine MovieRecorder::HoldUntil(std::function<bool()> done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) co_return;
    co_await Frame();
  }
}

plat::Routine MovieRecorder::MoveTo(Vec2 target, int frames, float arrive) {
  for (int i = 0; i < frames; ++i) {
    PlayerRoach* player = _game.Player;
    if (_game.Status() != GameStatus::Playing || !player || plat::Distance(player->Pos, target) <= arrive) break;
    SetMove((target - player->Pos).Normalized());
    co_await Frame();
  }
  SetMove({});
}

plat::Routine MovieRecorder::RushTo(Vec2 target, int frames, float arrive) {
  for (int i = 0; i < frames; ++i) {
    PlayerRoach* player = _game.Player;
    if (_game.Status() != GameStatus::Playing || !player) break;
    float dist = plat::Distance(player->Pos, target);
    if (dist <= arrive) break;
    SetMove((target - player->Pos).Normalized());
    // On the roach at once: a press in the command would only be read next frame.
    if (player->DashCooldown <= 0 && dist > 120) player->TryDash();
    co_await Frame();
  }
  SetMove({});
}

plat::Routine MovieRecorder::Nibble(FoodItem* food, int frames) {
  plat::Handle<FoodItem> h(food);
  for (int i = 0; i < frames; ++i) {
    FoodItem* f = h.Get();
    PlayerRoach* player = _game.Player;
    if (!f || f->Eaten || _game.Status() != GameStatus::Playing || !player) break;
    Vec2 fp = f->Pos();
    SetMove(plat::Distance(player->Pos, fp) > 26 ? (fp - player->Pos).Normalized() : Vec2{});
    co_await Frame();
  }
  SetMove({});
}
