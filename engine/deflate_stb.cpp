// Raw deflate through the stb headers (Debian's libstb-dev): stb_image's inflater, which
// writes into a buffer of a fixed size, and stb_image_write's deflater, whose zlib
// wrapping (two bytes before, a four-byte check after) is taken off.
#include <cstdlib>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include "stb/stb_image.h"
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "engine/deflate.h"
#include "stb/stb_image_write.h"

namespace engine {

std::string deflate_raw(std::string_view bytes) {
    int length = 0;
    unsigned char* wrapped =
        stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                           static_cast<int>(bytes.size()), &length, 8);
    std::string out;
    if (wrapped && length > 6) out.assign(reinterpret_cast<char*>(wrapped) + 2, length - 6);
    STBIW_FREE(wrapped);
    return out;
}

Inflated inflate_raw(std::string_view bytes, std::size_t most) {
    // The inflater wants two bytes beyond the stream's last code wherever it stands (in a
    // PNG, the check value that follows): four zero bytes after it, which it never reaches.
    std::string padded(bytes);
    padded.append(4, '\0');
    std::string out(most, '\0');
    const int n = stbi_zlib_decode_noheader_buffer(out.data(), static_cast<int>(most),
                                                   padded.data(), static_cast<int>(padded.size()));
    if (n < 0)
        return {.bytes = std::nullopt,
                .too_large = std::string_view(stbi_failure_reason()) == "output buffer limit"};
    out.resize(static_cast<std::size_t>(n));
    return {.bytes = std::move(out)};
}

}  // namespace engine
