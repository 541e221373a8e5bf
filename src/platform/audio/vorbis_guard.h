// Checks on an Ogg Vorbis file's headers before stb_vorbis decodes it. The decoder trusts sizes
// in the comment and setup headers: lengths that overrun their packet make it crash, and codebook
// sizes whose products overflow an int make it allocate too little and write past the end. A file
// that fails these checks is damaged; no stream an encoder writes comes near the limits.
#pragma once

#include <vector>

namespace plat {

// True when the comment header's lengths fit its packet and every codebook in the setup header
// is small enough for the decoder's size arithmetic. `file` is the whole file.
bool VorbisHeadersSafe(const std::vector<unsigned char>& file);

}  // namespace plat
