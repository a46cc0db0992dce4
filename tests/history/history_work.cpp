// The work of reading a history, for history_work.cmake to count under callgrind: makes a
// history of N short entries (as many as 8 MiB holds) and reads it in read_history, the one
// function whose instructions are counted. It prints how many runs were kept whole and how
// many were folded, so the count is of a read that did its whole work.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "history/history.h"

namespace {

std::string short_entries(long count) {
    std::string text;
    for (long n = 1; n <= count; ++n)
        text.append("[run ")
            .append(std::to_string(n))
            .append("]\nmode=")
            .append(n % 2 ? "Zen" : "Word")
            .append("\ndate=2026-12-26 10:30:15\nframes=")
            .append(std::to_string(n % 10))
            .append("\nend=left\nreactions=300 412\n");
    return text;
}

}  // namespace

extern "C" __attribute__((noinline)) void read_history(const std::string& text,
                                                       history::History& into) {
    into = history::History::parse(text);
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string text = short_entries(std::atol(argv[1]));
    history::History h;
    read_history(text, h);
    std::uint64_t folded = 0;
    for (const history::Totals& t : h.folded()) folded += t.runs;
    std::printf("bytes %zu whole %zu folded %llu\n", text.size(), h.runs().size(),
                static_cast<unsigned long long>(folded));
    return 0;
}
