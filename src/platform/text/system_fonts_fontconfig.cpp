/*
 * Asks fontconfig for its single best match to a pattern and reads file, face index, weight,
 * family names and character coverage from it. The strings and the character set belong to the
 * match, so they are copied or tested before it is destroyed.
 */
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/text/system_fonts.h"

namespace plat {

// fontconfig answers every pattern with some font: the caller judges families and coverage.
std::optional<SystemFace> BestSystemFace(const std::string& pattern, const std::u32string& coverage) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return std::nullopt;
  // The configuration's rules and then the defaults fill in what the pattern leaves open;
  // FcFontMatch relies on both having run.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return std::nullopt;

  SystemFace face;
  FcChar8* text = nullptr;
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) face.path = reinterpret_cast<char*>(text);
  FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  // Semi-bold already counts as bold; a match that states no weight stays regular.
  face.bold = weight >= FC_WEIGHT_DEMIBOLD;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &text) == FcResultMatch; ++i)
    face.families.emplace_back(reinterpret_cast<char*>(text));
  FcCharSet* charset = nullptr;
  // Without a character set, covers stays false.
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
    face.covers = std::all_of(coverage.begin(), coverage.end(),
                              [charset](char32_t cp) { return FcCharSetHasChar(charset, FcChar32(cp)); });
  }
  FcPatternDestroy(match);
  if (face.path.empty() || face.families.empty()) return std::nullopt;
  return face;
}

}  // namespace plat
