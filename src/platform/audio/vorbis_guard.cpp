// Sections: packets | comment header | setup header codebooks | entry point
#include "platform/audio/vorbis_guard.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace plat {
namespace {

using Bytes = std::vector<unsigned char>;

// ---- packets ------------------------------------------------------------------------------

// The first `count` packets of the stream, assembled across pages; fewer when the pages end or
// break first.
std::vector<Bytes> FirstPackets(const Bytes& file, size_t count) {
  std::vector<Bytes> done;
  Bytes open;
  for (size_t page = 0; done.size() < count;) {
    if (page + 27 > file.size() || std::memcmp(&file[page], "OggS", 4) != 0) break;
    const size_t segments = file[page + 26];
    size_t data = page + 27 + segments;
    if (data > file.size()) break;
    for (size_t s = 0; s < segments && done.size() < count; ++s) {
      const size_t length = file[page + 27 + s];
      if (data + length > file.size()) return done;
      open.insert(open.end(), file.begin() + long(data), file.begin() + long(data + length));
      data += length;
      if (length < 255) {  // a segment shorter than 255 ends its packet
        done.push_back(std::move(open));
        open.clear();
      }
    }
    page = data;
  }
  return done;
}

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- comment header -----------------------------------------------------------------------

// The vendor string and every comment must fit in the packet.
bool CommentLengthsFit(const Bytes& p) {
  size_t at = 7;  // packet type 3, "vorbis"
  if (p.size() < at || p[0] != 3) return false;
  auto length = [&](uint32_t& v) {
    if (p.size() - at < 4) return false;
    v = Le32(&p[at]);
    at += 4;
    return true;
  };
  uint32_t vendor = 0, count = 0;
  if (!length(vendor) || vendor > p.size() - at) return false;
  at += vendor;
  if (!length(count) || count > (p.size() - at) / 4) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t comment = 0;
    if (!length(comment) || comment > p.size() - at) return false;
    at += comment;
  }
  return true;
}

// ---- setup header codebooks ---------------------------------------------------------------

// Reads bits least significant first, as Vorbis packs them; past the end it reads zeros and
// remembers that it ran out.
class BitReader {
 public:
  BitReader(const Bytes& p, size_t byte) : _p(p), _bit(uint64_t(byte) * 8) {}
  uint32_t Read(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++_bit) {
      if (_bit >= uint64_t(_p.size()) * 8) {
        _over = true;
        return 0;
      }
      v |= uint32_t(_p[size_t(_bit / 8)] >> (_bit % 8) & 1) << i;
    }
    return v;
  }
  void Skip(uint64_t n) {
    _bit += n;
    if (_bit > uint64_t(_p.size()) * 8) _over = true;
  }
  bool Over() const { return _over; }

 private:
  const Bytes& _p;
  uint64_t _bit;
  bool _over = false;
};

int BitLength(uint32_t v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

std::optional<int> ToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::nullopt;
  return int(v);
}

// The decoder's count of lookup values for a type-1 codebook, worked out with its own float steps
// so that both skip the same bits; -1 where it rejects the book, nothing where one of its casts
// to int would overflow (it then computes a count that does not fit the book).
std::optional<int> Lookup1Values(int entries, int dim) {
  const float estimate = float(std::log(double(float(entries)))) / float(dim);
  std::optional<int> r = ToInt(std::floor(std::exp(double(estimate))));
  if (!r) return std::nullopt;
  const std::optional<int> next = ToInt(std::floor(std::pow(double(float(*r) + 1), double(dim))));
  if (!next) return std::nullopt;
  if (*next <= entries) ++*r;
  if (std::pow(double(float(*r) + 1), double(dim)) <= entries) return -1;
  const std::optional<int> power = ToInt(std::floor(std::pow(double(float(*r)), double(dim))));
  if (!power) return std::nullopt;
  return *power > entries ? -1 : *r;
}

// Entries x dimensions of a codebook with lookup values: the decoder multiplies them (and four
// bytes per value) in int and allocates what is left. Encoders stay in the thousands.
constexpr uint64_t MaxLookupProduct = uint64_t(1) << 22;

// Walks the codebooks as the decoder reads them; false at the first one it would mis-size.
bool CodebooksFit(const Bytes& setup) {
  if (setup.size() < 7 || setup[0] != 5) return false;
  BitReader in(setup, 7);  // packet type 5, "vorbis"
  const int books = int(in.Read(8)) + 1;
  for (int b = 0; b < books; ++b) {
    if (in.Read(24) != 0x564342) return false;
    const uint32_t dims = in.Read(16), entries = in.Read(24);
    const bool ordered = in.Read(1) != 0;
    const bool sparse = !ordered && in.Read(1) != 0;
    if (dims == 0 && entries != 0) return false;
    if (ordered) {
      uint32_t length = in.Read(5) + 1;
      for (uint32_t done = 0; done < entries; ++length) {
        const uint32_t n = in.Read(BitLength(entries - done));
        if (length >= 32 || n > entries - done || in.Over()) return false;
        done += n;
      }
    } else {
      for (uint32_t j = 0; j < entries; ++j) {
        if ((!sparse || in.Read(1)) && in.Read(5) == 31) return false;  // length 32
        if (in.Over()) return false;
      }
    }
    const uint32_t lookup = in.Read(4);
    if (lookup > 2) return false;
    if (lookup == 0) continue;
    if (uint64_t(entries) * dims > MaxLookupProduct) return false;
    in.Skip(64);  // minimum and delta
    const uint32_t valueBits = in.Read(4) + 1;
    in.Skip(1);  // sequence flag
    int64_t values = int64_t(entries) * dims;
    if (lookup == 1) {
      const std::optional<int> v = Lookup1Values(int(entries), int(dims));
      if (!v || *v <= 0) return false;
      values = *v;
    }
    if (values == 0) return false;
    in.Skip(uint64_t(values) * valueBits);
    if (in.Over()) return false;
  }
  return true;
}

}  // namespace

// ---- entry point --------------------------------------------------------------------------

bool VorbisHeadersSafe(const std::vector<unsigned char>& file) {
  const std::vector<Bytes> headers = FirstPackets(file, 3);
  return headers.size() == 3 && CommentLengthsFit(headers[1]) && CodebooksFit(headers[2]);
}

}  // namespace plat
