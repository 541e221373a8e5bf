// The text module: fonts and their glyph atlases, layout, drawing.
#pragma once

#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_draw.h"
#include "platform/text/text_layout.h"
