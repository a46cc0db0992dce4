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
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    // A piece at a time, up to `most` bytes and one more, which says the stream is larger.
    std::string out;
    char piece[16 * 1024];
    int done = Z_OK;
    while (done == Z_OK && out.size() <= most) {
        z.next_out = reinterpret_cast<Bytef*>(piece);
        z.avail_out = sizeof piece;
        done = inflate(&z, Z_NO_FLUSH);
        out.append(piece, sizeof piece - z.avail_out);
        if (done == Z_BUF_ERROR && z.avail_in == 0) break;  // the bytes end before the stream
    }
    const bool whole = done == Z_STREAM_END && z.avail_in == 0 && out.size() <= most;
    inflateEnd(&z);
    if (!whole) return {.bytes = std::nullopt, .too_large = out.size() > most};
    return {.bytes = std::move(out)};
}

}  // namespace engine
