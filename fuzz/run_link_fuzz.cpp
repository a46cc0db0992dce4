// Any bytes as a run's link or file: the reader gives a whole run or a refusal in its own
// words, never crashes, never reads past what it was given, and stops a stream made to
// inflate without end at its limit. A run it gives is written again as a link that reads
// back as the same run.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/deflate.h"
#include "engine/run_link.h"
#include "game/rules.h"

namespace {

namespace link = engine::run_link;
const engine::Rules rules = game::rules;

void check(std::string_view text) {
    const link::Read read = link::read(text, rules);
    if (!read.run) {
        // A refusal says why, in the link's words or the recording reader's.
        if (read.refusal.empty()) std::abort();
        return;
    }
    if (!read.refusal.empty() || read.run->input.size() > link::most_events) std::abort();
    const link::Read again = link::read(link::text_of(*read.run), rules);
    if (!again.run || again.run->text() != read.run->text()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // The same bytes as what a link's base64 carries, and as a deflated stream, so the
    // packed input and the inflater are reached without the fuzzer finding base64 first.
    if (size > 0 && data[0] == '1') {
        check(std::string(link::fragment) + std::string(bytes));
        const std::string_view alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string deflated = engine::deflate_raw(bytes.substr(1));
        std::string text = "1";
        unsigned bits = 0;
        int held = 0;
        for (unsigned char b : deflated) {
            bits = (bits << 8) | b;
            held += 8;
            while (held >= 6) text += alphabet[(bits >> (held -= 6)) & 63];
        }
        if (held) text += alphabet[(bits << (6 - held)) & 63];
        check(text);
    }
    return 0;
}
