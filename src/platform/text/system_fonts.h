// Installed fonts come from fontconfig. A browser has none to ask, so there this stands in for the
// few fontconfig calls the font library makes and finds nothing; fonts then come from assets/.
#pragma once

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#else
using FcChar8 = unsigned char;
using FcChar32 = unsigned int;
using FcBool = int;
struct FcPattern;
struct FcCharSet;
enum FcResult { FcResultMatch, FcResultNoMatch };
enum FcMatchKind { FcMatchPattern };
constexpr int FC_WEIGHT_REGULAR = 80, FC_WEIGHT_DEMIBOLD = 180;
constexpr const char *FC_FILE = "file", *FC_INDEX = "index", *FC_WEIGHT = "weight", *FC_FAMILY = "family",
                     *FC_CHARSET = "charset";
inline FcBool FcInit() { return 0; }
inline FcPattern* FcNameParse(const FcChar8*) { return nullptr; }
inline FcBool FcConfigSubstitute(void*, FcPattern*, FcMatchKind) { return 0; }
inline void FcDefaultSubstitute(FcPattern*) {}
inline FcPattern* FcFontMatch(void*, FcPattern*, FcResult* r) { return *r = FcResultNoMatch, nullptr; }
inline void FcPatternDestroy(FcPattern*) {}
inline FcResult FcPatternGetString(const FcPattern*, const char*, int, FcChar8**) { return FcResultNoMatch; }
inline FcResult FcPatternGetInteger(const FcPattern*, const char*, int, int*) { return FcResultNoMatch; }
inline FcResult FcPatternGetCharSet(const FcPattern*, const char*, int, FcCharSet**) { return FcResultNoMatch; }
inline FcBool FcCharSetHasChar(const FcCharSet*, FcChar32) { return 0; }
#endif
