// Raw deflate through zlib (negative window bits: no header, no check value).
#include <zlib.h>

#include "engine/deflate.h"

namespace engine {

std::string deflate_raw(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return done == Z_STREAM_END ? out : std::string();
}

Inflated inflate_raw(std::string_view bytes, std::size_t most) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return {};
    std::string out(most, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // One call: the output has room for `most` bytes and no more; a stream that needs more
    // stops with room left for none, and is refused.
    const int done = inflate(&z, Z_FINISH);
    const bool whole = done == Z_STREAM_END && z.avail_in == 0;
    const bool full = done != Z_STREAM_END && done != Z_DATA_ERROR && z.avail_out == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    if (!whole) return {.too_large = full};
    return {.bytes = std::move(out)};
}

}  // namespace engine
