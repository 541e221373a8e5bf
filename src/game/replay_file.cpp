/*
 * Writes a recorded run as lines of text and reads it back, refusing whatever does not parse
 * exactly. Write puts out the header, the named fields, the layout and one line per frame, then
 * Sealed adds a hash of all those bytes. Read goes the other way: it checks the hash, walks the
 * lines in the same fixed order through Lines, and compares the build before it parses a frame.
 * Save and Load join this to the disk. A change to what Write puts out needs the same change in
 * Read and Frame.
 */
#include "game/replay_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/host.h"
#include "platform/prefs.h"
#include "platform/system/files.h"

#include "build_id.h"

namespace {
// The same bits as another type of their size: the browser build's library has no std::bit_cast.
template <typename To, typename From>
To BitsAs(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

constexpr std::string_view Header = "midnight-forage replay 1";

// 32-bit FNV-1a. The multiplication is meant to wrap, and the bytes are taken as unsigned so that
// the sum does not depend on the sign of char.
uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// Adds a space and exactly eight digits, the width Bits demands: the bits of 1.0f come out as "
// 3f800000".
void Hex(std::string& out, uint32_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, " %08x", v);
  out += buf;
}

// One bit per button, undone in Frame: dash with confirm is 1 + 8 = 9, and all five make 31, the
// largest value Frame accepts. A new flag needs that limit raised.
uint8_t Flags(const RunFrame& f) {
  const PlayerCommand& c = f.Command;
  return uint8_t(c.Dash | c.Decoy << 1 | c.Pause << 2 | c.Confirm << 3 | f.PauseClicked << 4);
}

// Reads a file's lines in order; each reader takes one word at a time and fails for good.
class Lines {
 public:
  // Holds views into the text, which must outlive this object and every word taken from it.
  explicit Lines(std::string_view text) : _rest(text) {}
  bool Next() {
    if (_rest.empty()) return false;
    const size_t end = _rest.find('\n');
    if (end == std::string_view::npos) return false;  // every line ends: a cut file does not
    _line = _rest.substr(0, end);
    _rest.remove_prefix(end + 1);
    return true;
  }
  std::string_view Line() const { return _line; }
  std::string_view Rest() const { return _rest; }
  // The next word of the line.
  std::string_view Word() {
    // Two spaces in a row give an empty word, which Number and Bits refuse.
    const size_t gap = _line.find(' ');
    std::string_view w = _line.substr(0, gap);
    _line = gap == std::string_view::npos ? std::string_view() : _line.substr(gap + 1);
    return w;
  }
  bool Done() const { return _line.empty(); }
  // A line "name value": the value, or nullopt.
  std::optional<std::string_view> Field(std::string_view name) {
    // Takes the line even when the name differs, so fields must be asked for in file order. The
    // value is the whole rest of the line and may contain spaces.
    if (!Next() || Word() != name || Done()) return std::nullopt;
    return _line;
  }

 private:
  std::string_view _rest, _line;
};

template <typename T>
bool Number(std::string_view s, T& out, int base = 10) {
  // from_chars would take a minus sign for a signed type, so signs are refused here; the check
  // below also refuses a word with anything left over, such as "12x".
  if (s.empty() || s.front() == '-' || s.front() == '+') return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool Bits(std::string_view s, uint32_t& out) { return s.size() == 8 && Number(s, out, 16); }

bool State(Lines& in, plat::Random::State& st) {
  for (auto& v : st)
    if (!Bits(in.Word(), v)) return false;
  // The state must end its line, and one of all zeros is refused.
  return in.Done() && st != plat::Random::State{};
}

// Parses one line as Write made it: "f 3c888889 3f800000 00000000 1 0" is a step of 1/60 s, a full
// move to the right, dash pressed and no focus move. The || chains run left to right, which keeps
// the words in order.
bool Frame(Lines& in, RunFrame& f) {
  uint32_t dt = 0, mx = 0, my = 0, flags = 0, focus = 0;
  if (in.Word() != "f" || !Bits(in.Word(), dt) || !Bits(in.Word(), mx) || !Bits(in.Word(), my)) return false;
  // Flags are hexadecimal and focus is decimal, as in Write. The bound on focus keeps the later
  // cast within the enum.
  if (!Number(in.Word(), flags, 16) || flags > 31 || !Number(in.Word(), focus) || focus > uint32_t(FocusMove::Previous))
    return false;
  f.Dt = BitsAs<float>(dt);
  f.Command.Move = {BitsAs<float>(mx), BitsAs<float>(my)};
  // What play could have been fed: a step within the cap, a move within the unit square.
  if (!(f.Dt >= 0 && f.Dt <= 1.0f / 30)) return false;
  if (!(std::fabs(f.Command.Move.x) <= 1 && std::fabs(f.Command.Move.y) <= 1)) return false;
  f.Command.Dash = flags & 1, f.Command.Decoy = flags & 2, f.Command.Pause = flags & 4, f.Command.Confirm = flags & 8;
  f.PauseClicked = flags & 16;
  f.Command.Focus = FocusMove(focus);
  // The chance state is optional: a line that ends here leaves f.Chance unset.
  if (in.Done()) return true;
  plat::Random::State st{};
  if (in.Word() != "c" || !State(in, st)) return false;
  f.Chance = st;
  return true;
}

ReplayRead Damaged(const std::string& why) { return {std::nullopt, "the replay file is damaged: " + why, false}; }

}  // namespace

std::string_view ReplayFile::BuildId() { return MF_BUILD_ID; }

// The night and build must contain no line break, since each is the rest of one line. Read also
// refuses a night over 32 bytes, a run without frames and a first frame without a chance state.
std::string ReplayFile::Write(const RunRecord& run, std::string_view build) {
  std::string out;
  // Just a size estimate to spare reallocations; the string still grows when it is exceeded.
  out.reserve(64 * run.Frames.size() + 256);
  out.append(Header).append("\nbuild ").append(build).append("\nnight ").append(run.Night);
  out.append("\nlevel ").append(std::to_string(run.Level)).append("\nspeed ").append(std::to_string(run.Speed));
  out.append("\nseed ").append(std::to_string(run.Seed)).append("\nlayout");
  for (uint32_t v : run.Layout) Hex(out, v);
  out.append("\nframes ").append(std::to_string(run.Frames.size())).append("\n");
  for (const RunFrame& f : run.Frames) {
    out += "f";
    Hex(out, BitsAs<uint32_t>(f.Dt));
    Hex(out, BitsAs<uint32_t>(f.Command.Move.x));
    Hex(out, BitsAs<uint32_t>(f.Command.Move.y));
    char buf[24];
    std::snprintf(buf, sizeof buf, " %x %d", Flags(f), int(f.Command.Focus));
    out += buf;
    if (f.Chance) {
      out += " c";
      for (uint32_t v : *f.Chance) Hex(out, v);
    }
    out += '\n';
  }
  return Sealed(out);
}

// The body must end with a line break, because Read accepts the check line only at the start of a
// line. The hash covers that break as well.
std::string ReplayFile::Sealed(std::string_view body) {
  std::string out(body);
  out += "check";
  Hex(out, Fnv1a(body));
  out += '\n';
  return out;
}

ReplayRead ReplayFile::Read(std::string_view text, std::string_view build) {
  if (text.size() > MaxBytes) return Damaged("too large");
  // The checksum first: a damaged file says so before any of its fields is believed.
  const size_t check = text.rfind("check ");
  if (check == std::string_view::npos || (check > 0 && text[check - 1] != '\n')) return Damaged("no checksum");
  Lines tail(text.substr(check));
  uint32_t sum = 0;
  if (!tail.Next() || tail.Word() != "check" || !Bits(tail.Word(), sum) || !tail.Done() || !tail.Rest().empty())
    return Damaged("no checksum");
  if (sum != Fnv1a(text.substr(0, check))) return Damaged("the checksum does not match");

  // From here on only the hashed bytes are read; the check line is left out.
  Lines in(text.substr(0, check));
  if (!in.Next() || in.Line() != Header) return Damaged("not a replay");
  const auto builtBy = in.Field("build");
  if (!builtBy) return Damaged("no build");
  RunRecord run;
  const auto night = in.Field("night");
  const auto level = in.Field("level");
  const auto speed = in.Field("speed");
  const auto seed = in.Field("seed");
  if (!night || !level || !speed || !seed) return Damaged("a field is missing");
  run.Night = std::string(*night);
  if (run.Night.size() > 32 || !Number(*level, run.Level) || run.Level < 1 || !Number(*speed, run.Speed) ||
      run.Speed < 1 || run.Speed > 100 || !Number(*seed, run.Seed))
    return Damaged("a field is out of range");
  if (!in.Next() || in.Word() != "layout" || !State(in, run.Layout)) return Damaged("no layout");
  size_t count = 0;
  const auto frames = in.Field("frames");
  // The count is bounded before the resize below, so a wild number cannot ask for huge memory.
  if (!frames || !Number(*frames, count) || count == 0 || count > MaxFrames) return Damaged("no frame count");
  // Another build plays the same stream differently: say so before the frames are even read.
  if (*builtBy != build)
    return {std::nullopt, "the replay was made by another build (" + std::string(*builtBy) + "), not this one", true};
  run.Frames.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!in.Next() || !Frame(in, run.Frames[i])) return Damaged("frame " + std::to_string(i + 1) + " is unreadable");
  }
  if (!run.Frames.front().Chance) return Damaged("the first frame has no chance");
  // The count must match exactly: one more line than it promised refuses the file.
  if (in.Next() || !in.Rest().empty()) return Damaged("lines after the last frame");
  return {std::move(run), {}, false};
}

std::filesystem::path ReplayFile::PathFor(std::string_view night, int speed) {
  // Beside the prefs, and only while they are kept on disk: a capture run keeps no replays.
  const std::filesystem::path prefs = plat::Prefs::Path();
  if (prefs.empty()) return {};
  const std::filesystem::path folder = prefs.parent_path();
  std::string name(night);
  // Night 2-3 at 75 percent becomes 2-3_s75.mfr, and at full speed 2-3.mfr.
  if (speed != 100) name += "_s" + std::to_string(speed);
  return folder / "replays" / plat::PathFromUtf8(name + ".mfr");
}

bool ReplayFile::Save(const std::filesystem::path& file, const RunRecord& run) {
  if (file.empty()) return false;
  std::error_code ec;
  // With ec given, a failure here does not throw and is not checked; the result of the write below
  // decides.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!plat::ReplaceContents(file, Write(run, BuildId()))) return false;
  plat::Host::Persist();
  return true;
}

ReplayRead ReplayFile::Load(const std::filesystem::path& file) {
  std::FILE* f = plat::OpenFile(file, "rb");
  if (!f) return {std::nullopt, "cannot open the replay file '" + plat::PathToUtf8(file) + "'", false};
  std::string text;
  char buf[65536];
  // Reading stops soon after the text passes MaxBytes, at most one buffer beyond it, and Read then
  // refuses it as too large.
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= MaxBytes) text.append(buf, n);
  std::fclose(f);
  return Read(text, BuildId());
}
