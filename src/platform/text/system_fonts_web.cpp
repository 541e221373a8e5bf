#include "platform/text/system_fonts.h"

namespace plat {

// A page cannot list the visitor's fonts: text comes from the fonts under assets/.
std::optional<SystemFace> BestSystemFace(const std::string&, const std::u32string&) { return std::nullopt; }

}  // namespace plat
