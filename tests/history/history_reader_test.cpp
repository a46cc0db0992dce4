// A history read a slice at a time: whatever the slices, it reads as the whole text read at
// once does (an entry cut across two of them, totals folded across many, files out of order
// or broken); a slice reads no more than about the bytes it is given; and a file another copy
// of the game wrote while it was read is met as every write meets it, merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "history/history.h"

namespace history {
namespace {

Run run_of(const char* mode, std::int64_t frames, std::vector<int> reactions) {
    Run run;
    run.mode = mode;
    run.date = *date_from_text("2026-12-26 10:30:15");
    run.value = static_cast<double>(reactions.size());
    run.frames = frames;
    run.end = End::too_slow;
    run.reactions = std::move(reactions);
    return run;
}

// A file of ours: `count` runs, the older folded into totals.
std::string written(int count) {
    History h;
    for (int i = 0; i < count; ++i)
        h.add(run_of(i % 3 ? "Classic" : "Zen", 60 + i % 50, {300 + i % 9, 400, 250 + i % 4}));
    return h.text();
}

// The entries of a text, split at its headers.
std::vector<std::string> entries_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = text.find('['); at != std::string::npos;) {
        const std::size_t next = text.find("\n[", at);
        out.push_back(text.substr(at, next == std::string::npos ? std::string::npos
                                                                 : next + 1 - at));
        at = next == std::string::npos ? next : next + 1;
    }
    return out;
}

std::string shuffled(const std::string& text) {
    std::vector<std::string> entries = entries_of(text);
    std::shuffle(entries.begin(), entries.end(), std::mt19937(3));
    std::string out;
    for (const std::string& e : entries) out += e;
    return out;
}

// What a history says: its runs kept whole, its last number and each mode's totals (the
// order its totals were first folded in aside).
std::string summary_of(const History& h) {
    std::string out;
    for (const Run& run : h.runs())
        out += std::to_string(run.number) + run.mode + std::to_string(run.frames) + " ";
    out += "last " + std::to_string(h.last_number());
    for (const char* mode : {"Classic", "Zen", "Word"}) {
        const Totals t = h.totals_of(mode);
        out += " " + std::to_string(t.runs) + " " + std::to_string(t.seconds) + " " +
               std::to_string(t.presses);
    }
    return out;
}

// Read in slices of `bytes`: the history, and the steps it took.
std::pair<History, std::size_t> read_in_slices(std::string text, std::size_t bytes) {
    Reader reader(std::move(text));
    std::size_t steps = 1;
    while (!reader.step(bytes)) ++steps;
    EXPECT_TRUE(reader.done());
    return {reader.finish(), steps};
}

TEST(HistoryReader, AnySlicesReadAsTheWholeTextAtOnce) {
    const std::string ours = written(1500);
    std::string broken = written(1200);
    broken.insert(broken.find("[run 300]"), "[run 17]\nmode=Zen\n");  // a duplicate, broken
    broken.insert(broken.find("[run 400]"), "[run x]\nmode = Zen\n[totals]\nruns=\n");
    broken.insert(broken.find("[run 500]"), "[run 499]\n" + std::string(70'000, 'x') + "\n");
    std::string late_totals = written(1100);
    late_totals += "[totals Word]\nruns = 4\nseconds = 8\npresses = 10\n";
    // Each read as the text it names (itself, when none) read at once: a file out of order
    // reads as the same file in order.
    const struct {
        const char* name;
        std::string text;
        std::string reads_as = {};
    } texts[] = {
        {"ours", ours},
        {"out of order", shuffled(ours), ours},
        {"broken entries", broken},
        {"totals after runs", late_totals},
        {"no last newline", ours.substr(0, ours.size() - 1)},
        {"a few runs", written(3)},
        {"only a comment", "; nothing here\n"},
        {"empty", ""},
    };
    for (const auto& t : texts)
        for (std::size_t bytes : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{4096},
                                  SIZE_MAX}) {
            SCOPED_TRACE(std::string(t.name) + ", slices of " + std::to_string(bytes));
            const auto [h, steps] = read_in_slices(t.text, bytes);
            // (Compared whole, not printed: a difference says which case and slices.)
            EXPECT_TRUE(h.text() == History::parse(t.text).text());
            EXPECT_EQ(h.last_number(), History::parse(t.text).last_number());
            EXPECT_EQ(summary_of(h),
                      summary_of(History::parse(t.reads_as.empty() ? t.text : t.reads_as)));
            // It stops after the line that takes it past its bytes.
            if (bytes == 64 && t.text.size() > 100'000) EXPECT_GT(steps, t.text.size() / 200);
        }
}

TEST(HistoryReader, AnEntryCutAcrossTwoSlicesReadsWhole) {
    const std::string text =
        "[totals Zen]\nruns = 2\nseconds = 3\npresses = 4\n"
        "[run 7]\nmode = Zen\ndate = 2026-12-26 10:30:15\nvalue = 3\nframes = 120\n"
        "rate = 100\nend = finished\nreactions = 412 380 501\n";
    // Every line a slice of its own: the run's header in one, each of its keys in the next.
    Reader reader{std::string(text)};
    std::size_t steps = 1;
    while (!reader.step(1)) ++steps;
    EXPECT_GE(steps, 12u);
    const History h = reader.finish();
    ASSERT_EQ(h.runs().size(), 1u);
    const history::Run& run = h.runs()[0];
    EXPECT_EQ(run.number, 7u);
    EXPECT_EQ(run.mode, "Zen");
    EXPECT_EQ(run.value, 3);
    EXPECT_EQ(run.end, End::finished);
    EXPECT_DOUBLE_EQ(run.seconds(), 1.2);
    EXPECT_EQ(run.reactions, (std::vector<int>{412, 380, 501}));
    const Totals zen = h.totals_of("Zen");
    EXPECT_EQ(zen.runs, 3u);
    EXPECT_DOUBLE_EQ(zen.seconds, 4.2);
    EXPECT_EQ(zen.presses, 7u);
}

TEST(HistoryReader, TotalsFoldAcrossSlices) {
    // 3,000 Zen runs of 1 s and 2 presses after totals of 10 runs: 2,000 folded, over
    // hundreds of slices.
    std::string text = "[totals Zen]\nruns = 10\nseconds = 5\npresses = 0\n";
    for (int n = 1; n <= 3000; ++n)
        text += "[run " + std::to_string(n) +
                "]\nmode = Zen\ndate = 2026-12-26 10:30:15\nframes = 100\nrate = 100\n"
                "end = finished\nreactions = 300 301\n";
    const auto [read, steps] = read_in_slices(text, 512);
    EXPECT_GT(steps, 100u);
    ASSERT_EQ(read.folded().size(), 1u);
    EXPECT_EQ(read.folded()[0].runs, 2010u);
    EXPECT_DOUBLE_EQ(read.folded()[0].seconds, 2005);
    EXPECT_EQ(read.folded()[0].presses, 4000u);
    EXPECT_EQ(read.runs().size(), History::kept_whole);
    EXPECT_EQ(read.runs().front().number, 2001u);
    EXPECT_EQ(read.last_number(), 3000u);
}

TEST(HistoryReader, AFileAnotherCopyWroteWhileItWasReadIsMergedAtTheWrite) {
    const std::string before = written(1200);
    Reader reader{std::string(before)};
    for (int i = 0; i < 50; ++i) reader.step(1024);
    ASSERT_FALSE(reader.done());
    // Meanwhile another copy, which read the file whole, plays three runs and writes.
    History other = History::parse(before);
    for (int i = 0; i < 3; ++i) other.add(run_of("Word", 90, {350}));
    const std::string theirs = other.merged_text(before);
    // This copy's reading goes on from the file as it read it, and its run's write merges.
    while (!reader.step(1024)) {
    }
    History ours = reader.finish();
    ours.add(run_of("Classic", 70, {280, 290}));
    const History merged = History::parse(ours.merged_text(theirs));
    EXPECT_EQ(merged.last_number(), 1204u);
    EXPECT_EQ(merged.totals_of("Word").runs, 3u);
    EXPECT_EQ(merged.runs().back().mode, "Classic");
    EXPECT_EQ(merged.runs().back().reactions, (std::vector<int>{280, 290}));
    // As the same run's write merges with a history read at once.
    History at_once = History::parse(before);
    at_once.add(run_of("Classic", 70, {280, 290}));
    EXPECT_EQ(at_once.merged_text(theirs), merged.text());
}

}  // namespace
}  // namespace history
