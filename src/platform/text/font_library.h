// Fonts: finding a face that can show the game's text, and the glyph atlases of each face.
//
// Resolution order: the font resource (a file under assets/ or, failing that, the installed font
// that stands for it), then operating-system font names, then any installed font for a language,
// then a built-in font that draws ASCII and shows everything else as boxes. A candidate is taken
// only if it has glyphs for every character of a coverage sample, because fontconfig answers
// every name with some font.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/glyph_atlas.h"

namespace plat {

// One face inside a font file (collections hold several).
struct FontFile {
  std::filesystem::path path;
  int index = 0;       // face index within the file
  std::string family;  // as the opened face reports it
  std::string style;
};

enum class FontSource {
  Resource,    // the font resource, from assets/ or its installed stand-in
  SystemName,  // an operating-system font name from the request
  Language,    // any installed font for the request's language
  Builtin,     // the built-in fallback
};

// What to look for, in order; an empty field skips its step. The program says which font it
// wants: the engine names none of its own.
struct FontRequest {
  std::string resource{};                  // a font resource, without extension
  std::string standIn{};                   // the installed family that stands for it when assets/ has no file
  std::vector<std::string> systemNames{};  // operating-system fonts to try next
  std::string language{};                  // fontconfig lang: any installed font for it
  std::string coverage{};                  // characters the chosen face must have glyphs for
};

class TtfFace;

// A typeface: its regular face, its real bold face if one exists, and their atlases by pixel size.
// Each weight opens its file once and every pixel size shares that face. Atlases of sizes no
// longer drawn are dropped, least recently used first, once they pass a budget.
class Font {
 public:
  Font(FontSource source, FontFile regular, std::optional<FontFile> bold);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  FontSource Source() const { return _source; }  // how the library first found it
  bool IsBuiltin() const { return _source == FontSource::Builtin; }
  const std::string& Name() const { return _regular.family; }  // family name, "built-in" for the fallback
  const FontFile& Regular() const { return _regular; }
  const std::optional<FontFile>& Bold() const { return _bold; }  // empty: bold is synthesised
  // The atlas for this pixel size and weight (pixel size clamped to 1..512), made on first use.
  // The reference holds until another size is asked for (which may drop this one).
  GlyphAtlas& Atlas(int pixelSize, bool bold);
  int AtlasCount() const { return int(_slots.size()); }
  size_t AtlasBytes() const;  // every atlas's pages, CPU and GPU side
  // Atlas memory kept for sizes not drawn lately; those drawn this frame or the last stay
  // whatever they cost (see GlyphAtlas::MarkFrame).
  static constexpr size_t AtlasBudget = 4u << 20;
  // Opens the faces now rather than at the first glyph (to do it on a worker thread).
  void OpenFaces();
  // True when every code point of the UTF-8 text has a real glyph in the regular face.
  bool Covers(std::string_view utf8);
  // Destroys every atlas texture; call before the renderer they belong to is destroyed.
  void ReleaseTextures();

 private:
  struct Slot {
    int pixelSize;
    bool bold;
    std::unique_ptr<GlyphAtlas> atlas;
  };
  std::unique_ptr<GlyphSource> OpenSource(int pixelSize, bool bold);
  bool OpenFace(int weight);
  void Trim(const GlyphAtlas& keep);

  FontSource _source;
  FontFile _regular;
  std::optional<FontFile> _bold;
  std::shared_ptr<TtfFace> _faces[2];  // regular, bold; opened on first use, outlive the atlases
  bool _faceFailed[2] = {false, false};
  std::vector<Slot> _slots;
  bool _warnedOpen = false;
};

// Owns every font it hands out; fonts live as long as the library. Not copyable.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Walks the whole order; logs one warning if the resource itself was not usable.
  Font* Resolve(const FontRequest& request);
  // The resource's file under assets/, else its installed stand-in; nullptr if neither covers.
  Font* LoadResource(const FontRequest& request);
  // An operating-system font by family name; nullptr unless the match covers the sample.
  Font* FromSystemName(std::string_view family, std::string_view coverage);
  // Any installed font for a fontconfig language tag ("zh-cn"); nullptr unless it covers the sample.
  Font* FromLanguage(std::string_view language, std::string_view coverage);
  // The built-in font: ASCII glyphs drawn from strokes, boxes for the rest.
  Font* Builtin();
  // Destroys every atlas texture of every font (before destroying the renderer).
  void ReleaseTextures();

  // fontconfig's answer for a pattern ("Arial", ":lang=zh-cn"), only if it covers the sample.
  // rejected, if given, receives the family of a match that was turned down.
  static std::optional<FontFile> MatchSystemFont(std::string_view pattern, std::string_view coverage,
                                                 std::string* rejected = nullptr);

 private:
  Font* Adopt(FontSource source, FontFile regular, std::optional<FontFile> bold);
  Font* FromMatch(FontSource source, std::string_view pattern, std::string_view coverage, std::string* rejected);

  std::vector<std::unique_ptr<Font>> _fonts;
  bool _ttfReady = false;
};

}  // namespace plat
