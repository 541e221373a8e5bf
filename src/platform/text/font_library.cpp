/*
 * Finds a face that can show the wanted characters and keeps the glyph atlases drawn from it.
 * FontLibrary::Resolve tries the resource, the system names, the language and at last the built-in
 * font; whichever succeeds passes through Adopt, which returns the existing Font when that file
 * and face are already known. A Font opens each weight once, shares it between pixel sizes and
 * drops old atlases when they exceed the budget. The library starts SDL_ttf in its constructor,
 * and the fonts must be gone before it stops.
 */
#include "platform/text/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/log.h"
#include "platform/math.h"
#include "platform/resources.h"
#include "platform/system/files.h"
#include "platform/text/glyph_sources.h"
#include "platform/text/system_fonts.h"
#include "platform/text/utf8.h"

namespace plat {
namespace fs = std::filesystem;
namespace {

constexpr int MaxPixelSize = 512;
constexpr const char* BuiltinName = "built-in";

std::u32string CodePoints(std::string_view utf8) {
  std::u32string cps;
  // DecodeUtf8 moves i forward itself, so the loop has no step of its own.
  for (size_t i = 0; i < utf8.size();) cps.push_back(DecodeUtf8(utf8, i));
  return cps;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 may be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A family name as a fontconfig pattern: '-', ':', ',' and '\' are syntax there.
std::string FamilyPattern(std::string_view family) {
  std::string out;
  for (char c : family) {
    if (c == '-' || c == ':' || c == ',' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Describe(const FontFile& f) {
  // The built-in font has no path, so its name is all there is to tell.
  if (f.path.empty()) return f.family;
  return f.family + " (" + PathToUtf8(f.path) + ", face " + std::to_string(f.index) + ")";
}

std::optional<FontFile> DescribeFace(TTF_Font* font, const fs::path& path, int index) {
  const char* family = TTF_FontFaceFamilyName(font);
  const char* style = TTF_FontFaceStyleName(font);
  // A face without a family name is treated as unusable; a missing style merely becomes empty.
  if (!family) return std::nullopt;
  return FontFile{path, index, family, style ? style : ""};
}

bool HasFamily(const std::vector<std::string>& families, std::string_view family) {
  return std::any_of(families.begin(), families.end(), [&](const std::string& f) { return SameName(f, family); });
}

// Opens one face to read its names. When the face at `index` is none of `families`, looks through
// the collection for one that is: the system's index is trusted, but checked. With no family match
// anywhere (names in other languages), the face at `index` stands.
std::optional<FontFile> OpenFace(const fs::path& path, int index, const std::vector<std::string>& families) {
  // SDL_ttf wants a size to open a face; the names read here do not depend on it.
  TTF_Font* font = TTF_OpenFontIndex(PathToUtf8(path).c_str(), 16, index);
  if (!font) return std::nullopt;
  std::optional<FontFile> face = DescribeFace(font, path, index);
  long faces = TTF_FontFaces(font);
  // The description holds its own copies of the names, so it stays valid after the font is closed.
  TTF_CloseFont(font);
  if (!face || families.empty() || HasFamily(families, face->family)) return face;
  for (long i = 0; i < faces; ++i) {
    // Skips the face already examined. One that fails to open does not end the search.
    if (i == index || !(font = TTF_OpenFontIndex(PathToUtf8(path).c_str(), 16, i))) continue;
    std::optional<FontFile> other = DescribeFace(font, path, int(i));
    TTF_CloseFont(font);
    if (other && HasFamily(families, other->family)) return other;
  }
  return face;
}

bool FaceCovers(const FontFile& file, const std::u32string& coverage) {
  TTF_Font* font = TTF_OpenFontIndex(PathToUtf8(file.path).c_str(), 16, file.index);
  if (!font) return false;
  // An empty sample is covered by any file that opens.
  bool covers = std::all_of(coverage.begin(), coverage.end(),
                            [font](char32_t cp) { return TTF_GlyphIsProvided32(font, Uint32(cp)) != 0; });
  TTF_CloseFont(font);
  return covers;
}

std::optional<fs::path> FindFontFile(std::string_view resource) {
  return Resources::Find(resource, {".otf", ".ttf", ".ttc"});
}

// The real bold face of a family: a "-Bold" sibling of a "-Regular" resource, else the system's
// bold of the same family. Empty when only the regular weight exists.
std::optional<FontFile> FindBoldFace(const FontFile& regular, std::string_view resource) {
  constexpr std::string_view Suffix = "-Regular";
  // "Sans-Regular" leads to "Sans-Bold". The size test rules out a resource named only "-Regular".
  if (resource.size() > Suffix.size() && resource.ends_with(Suffix)) {
    std::string sibling = std::string(resource.substr(0, resource.size() - Suffix.size())) + "-Bold";
    if (auto path = FindFontFile(sibling))
      if (auto face = OpenFace(*path, 0, {regular.family})) return face;
  }
  // No characters are demanded of the bold face. Because fontconfig answers with some font
  // regardless, the checks below insist on a face that is bold, of the same family and not the
  // regular one again.
  auto match = BestSystemFace(FamilyPattern(regular.family) + ":weight=bold", {});
  if (!match || !match->bold) return std::nullopt;
  if (!HasFamily(match->families, regular.family)) return std::nullopt;
  if (match->path == regular.path && match->index == regular.index) return std::nullopt;
  return OpenFace(match->path, match->index, {regular.family});
}

}  // namespace

// ---- Font ---------------------------------------------------------------------------------

Font::Font(FontSource source, FontFile regular, std::optional<FontFile> bold)
    : _source(source), _regular(std::move(regular)), _bold(std::move(bold)) {}

Font::~Font() = default;

GlyphAtlas& Font::Atlas(int pixelSize, bool bold) {
  // Clamping before the lookup lets sizes 600 and 512 share one atlas.
  pixelSize = Clamp(pixelSize, 1, MaxPixelSize);
  for (Slot& s : _slots)
    if (s.pixelSize == pixelSize && s.bold == bold) {
      s.atlas->Touch();
      return *s.atlas;
    }
  _slots.push_back({pixelSize, bold, std::make_unique<GlyphAtlas>(OpenSource(pixelSize, bold), pixelSize)});
  // The atlas lives on the heap, so this reference survives the vector moving its slots when Trim
  // erases others.
  GlyphAtlas& made = *_slots.back().atlas;
  made.WarmNextFrame(U"0123456789:.+-/% ");
  made.Touch();
  // Runs only when an atlas was added, and is told to spare the new one, which is about to be
  // returned.
  Trim(made);
  return made;
}

size_t Font::AtlasBytes() const {
  size_t bytes = 0;
  for (const Slot& s : _slots) bytes += s.atlas->Bytes();
  return bytes;
}

// Drops the least recently used atlases while their pages pass the budget, never one drawn in
// this frame or the last (those would only be made again at once) nor one a layout is using.
void Font::Trim(const GlyphAtlas& keep) {
  [[maybe_unused]] bool dropped = false;
  // The total is computed again after each removal, so no more atlases go than needed.
  while (AtlasBytes() > AtlasBudget) {
    auto oldest = _slots.end();
    for (auto it = _slots.begin(); it != _slots.end(); ++it) {
      const GlyphAtlas& a = *it->atlas;
      if (&a == &keep || GlyphAtlas::InRecentFrames(a.LastUse()) || GlyphAtlas::Held(a.LastUse())) continue;
      if (oldest == _slots.end() || a.LastUse() < oldest->atlas->LastUse()) oldest = it;
    }
    // Everything left is in use or recent, so the total may stay above the budget for now.
    if (oldest == _slots.end()) break;
    _slots.erase(oldest);
    dropped = true;
  }
#if defined(__GLIBC__)
  if (dropped) malloc_trim(0);  // pages are large: give their memory back rather than keep it in the heap
#endif
}

// Weight 0 is regular and 1 is bold; callers must make sure a bold file exists before asking for
// 1. A failure is remembered, so a bad file is not tried again for each new size.
bool Font::OpenFace(int weight) {
  if (!_faces[weight] && !_faceFailed[weight])
    _faceFailed[weight] = !(_faces[weight] = OpenTtfFace(weight ? *_bold : _regular));
  return _faces[weight] != nullptr;
}

// Results are kept in the same fields OpenSource consults, so a later atlas finds its face already
// open.
void Font::OpenFaces() {
  if (IsBuiltin()) return;
  OpenFace(0);
  if (_bold) OpenFace(1);
}

std::unique_ptr<GlyphSource> Font::OpenSource(int pixelSize, bool bold) {
  if (IsBuiltin()) return MakeBuiltinSource(pixelSize, bold);
  // Bold without a real bold file uses the regular face and asks the source to synthesise the
  // weight. With a bold file, that file is opened and nothing is synthesised.
  const int weight = bold && _bold ? 1 : 0;
  if (OpenFace(weight)) return MakeTtfSource(_faces[weight], pixelSize, bold && !_bold);
  const FontFile& file = weight ? *_bold : _regular;
  if (!_warnedOpen) Log::Warn("[Text] Cannot open font " + Describe(file) + "; drawing with the built-in font");
  // One warning per font, whichever weight or size fails first.
  _warnedOpen = true;
  return MakeBuiltinSource(pixelSize, bold);
}

bool Font::Covers(std::string_view utf8) {
  // This may create the size 16 atlas and so trim another, which ends the life of references from
  // earlier Atlas calls. Empty text counts as covered.
  GlyphAtlas& atlas = Atlas(16, false);
  for (size_t i = 0; i < utf8.size();)
    if (!atlas.Provides(DecodeUtf8(utf8, i))) return false;
  return true;
}

void Font::ReleaseTextures() {
  for (Slot& s : _slots) s.atlas->ReleaseTextures();
}

// ---- FontLibrary --------------------------------------------------------------------------

FontLibrary::FontLibrary() { _ttfReady = TTF_Init() == 0; }

FontLibrary::~FontLibrary() {
  _fonts.clear();  // closes every face before SDL_ttf goes
  if (_ttfReady) TTF_Quit();
}

// The first caller decides: when the face is already known, the new source and bold face are
// ignored. The built-in font always has an empty path and index 0, so repeated requests share one
// Font.
Font* FontLibrary::Adopt(FontSource source, FontFile regular, std::optional<FontFile> bold) {
  for (auto& f : _fonts)
    if (f->Regular().path == regular.path && f->Regular().index == regular.index) return f.get();
  _fonts.push_back(std::make_unique<Font>(source, std::move(regular), std::move(bold)));
  return _fonts.back().get();
}

// Never returns null, since the built-in font needs neither a file nor SDL_ttf. Success with the
// resource is logged as information, any later step as a warning.
Font* FontLibrary::Resolve(const FontRequest& request) {
  if (Font* font = LoadResource(request)) {
    std::string bold = font->Bold() ? Describe(*font->Bold()) : std::string("synthesised");
    Log::Info("[Text] Font '" + request.resource + "': " + Describe(font->Regular()) + ", bold: " + bold);
    return font;
  }
  Font* font = nullptr;
  std::string rejected;
  for (const std::string& name : request.systemNames) {
    std::string matched;
    // matched is filled only when a match was turned down for lacking characters; such names are
    // gathered for the warning as "wanted (offered)".
    if ((font = FromMatch(FontSource::SystemName, FamilyPattern(name), request.coverage, &matched))) break;
    if (!matched.empty()) rejected += (rejected.empty() ? "" : ", ") + name + " (" + matched + ")";
  }
  if (!font && !request.language.empty()) font = FromLanguage(request.language, request.coverage);
  if (!font) font = Builtin();
  Log::Warn("[Text] Font '" + request.resource + "' missing; using " + Describe(font->Regular()) +
            (rejected.empty() ? "" : "; lacking the game's characters: " + rejected));
  return font;
}

Font* FontLibrary::LoadResource(const FontRequest& request) {
  const std::string& resource = request.resource;
  if (!_ttfReady || resource.empty()) return nullptr;
  std::u32string needed = CodePoints(request.coverage);
  const std::string& standIn = request.standIn;
  if (auto path = FindFontFile(resource)) {
    // In a collection prefer the stand-in's face; a single-face file is taken as it is.
    auto face = standIn.empty() ? OpenFace(*path, 0, {}) : OpenFace(*path, 0, {std::string(standIn)});
    if (face && FaceCovers(*face, needed)) return Adopt(FontSource::Resource, *face, FindBoldFace(*face, resource));
  }
  if (standIn.empty()) return nullptr;
  auto match = BestSystemFace(FamilyPattern(standIn) + ":weight=regular", needed);
  // Coverage alone is not enough here: fontconfig may offer another family, which must not pass
  // for the resource.
  if (!match || !match->covers || !HasFamily(match->families, standIn)) return nullptr;
  auto face = OpenFace(match->path, match->index, {std::string(standIn)});
  if (!face) return nullptr;
  // With no resource name there is no sibling file to look for, so bold can only come from the
  // installed fonts.
  return Adopt(FontSource::Resource, *face, FindBoldFace(*face, {}));
}

Font* FontLibrary::FromMatch(FontSource source, std::string_view pattern, std::string_view coverage,
                             std::string* rejected) {
  // Without SDL_ttf no file can be opened, so Resolve falls through to the built-in font.
  if (!_ttfReady) return nullptr;
  auto file = MatchSystemFont(pattern, coverage, rejected);
  if (!file) return nullptr;
  return Adopt(source, *file, FindBoldFace(*file, {}));
}

Font* FontLibrary::FromSystemName(std::string_view family, std::string_view coverage) {
  return FromMatch(FontSource::SystemName, FamilyPattern(family), coverage, nullptr);
}

Font* FontLibrary::FromLanguage(std::string_view language, std::string_view coverage) {
  return FromMatch(FontSource::Language, ":lang=" + std::string(language), coverage, nullptr);
}

Font* FontLibrary::Builtin() { return Adopt(FontSource::Builtin, FontFile{{}, 0, BuiltinName, {}}, std::nullopt); }

void FontLibrary::ReleaseTextures() {
  for (auto& f : _fonts) f->ReleaseTextures();
}

// Returns only a description of the face and adopts nothing, which is why it can be static.
std::optional<FontFile> FontLibrary::MatchSystemFont(std::string_view pattern, std::string_view coverage,
                                                     std::string* rejected) {
  auto match = BestSystemFace(std::string(pattern), CodePoints(coverage));
  if (!match) return std::nullopt;
  if (!match->covers) {
    if (rejected) *rejected = match->families.front();
    return std::nullopt;
  }
  // SDL_ttf is started only if it is not running, and only that start is undone below, so a living
  // library keeps its own.
  bool ownTtf = !TTF_WasInit() && TTF_Init() == 0;  // usable without a library alive
  std::optional<FontFile> face = OpenFace(match->path, match->index, match->families);
  if (ownTtf) TTF_Quit();
  return face;
}

}  // namespace plat
