// Raw deflate (RFC 1951, no zlib or gzip wrapping), the compression a run's link travels in.
// The desktop builds take zlib; the browser build, where no zlib is at hand, the small
// decoder and encoder of the stb headers. Either reads what the other writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string deflate_raw(std::string_view bytes);
// The bytes inflated; nothing for bytes that are no whole raw deflate stream, or that would
// inflate to more than `most` bytes (a stream made to inflate without end is stopped there,
// not followed: `too_large` says so).
struct Inflated {
    std::optional<std::string> bytes;
    bool too_large = false;
};
Inflated inflate_raw(std::string_view bytes, std::size_t most);

}  // namespace engine
