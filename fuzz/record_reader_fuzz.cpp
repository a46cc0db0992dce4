// Any bytes as a record file: the reader gives a finite number or the default, never
// crashes, never reads past what it was given; what it writes back reads as the same value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/record_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [section, key] :
         {std::pair{"Number3", "Number one3"}, {"scores", "highest"}}) {
        const double v = engine::RecordFiles::parse_file(bytes, section, key, -1);
        if (!std::isfinite(v)) std::abort();
        const std::string text = engine::RecordFiles::file_text(section, key, v);
        if (engine::RecordFiles::parse_file(text, section, key, -2) != v) std::abort();
    }
    if (const auto v = engine::RecordFiles::parse_value(bytes); v && !std::isfinite(*v))
        std::abort();
    return 0;
}
