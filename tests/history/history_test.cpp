// The history of runs and its file: what a run keeps, the bound of 1,000 whole runs with the
// older ones folded into totals, and a file read entry by entry, so broken, duplicate and
// oversized entries cost nothing but themselves.
#include "history/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace history {
namespace {

Run classic(double value, std::vector<int> reactions, std::int64_t frames = 600) {
    Run run;
    run.mode = "Classic";
    run.date = *date_from_text("2026-12-26 10:30:15");
    run.value = value;
    run.frames = frames;
    run.rate = 60;
    run.end = End::too_slow;
    run.reactions = std::move(reactions);
    return run;
}

TEST(History, ARunReadsBackAsItWasWritten) {
    History h;
    h.add(classic(3, {412, 380, 501}));
    history::Run zen;
    zen.mode = "Zen";
    zen.date = *date_from_text("2027-01-01 00:00:00");
    zen.frames = 745;
    zen.rate = 100;
    zen.end = End::wrong_colour;  // a failed Zen run keeps no value
    h.add(zen);
    const std::string text = h.text();
    EXPECT_NE(text.find("[run 1]\nmode = Classic\ndate = 2026-12-26 10:30:15\nvalue = 3\n"
                        "frames = 600\nrate = 60\nend = too slow\nreactions = 412 380 501\n"),
              std::string::npos)
        << text;
    const History back = History::parse(text);
    ASSERT_EQ(back.runs().size(), 2u);
    EXPECT_EQ(back.last_number(), 2u);
    EXPECT_EQ(back.runs()[0].reactions, (std::vector<int>{412, 380, 501}));
    EXPECT_EQ(back.runs()[0].value, 3);
    EXPECT_EQ(back.runs()[1].value, std::nullopt);
    EXPECT_EQ(back.runs()[1].end, End::wrong_colour);
    EXPECT_DOUBLE_EQ(back.runs()[1].seconds(), 7.45);
    EXPECT_EQ(back.text(), text);
}

TEST(History, KeepsTheLast1000RunsWholeAndFoldsTheRestIntoTotals) {
    History h;
    for (int i = 0; i < 5000; ++i) {
        history::Run run = classic(i % 30, {300 + i % 7, 400});
        if (i % 5 == 0) run.mode = "Zen";
        h.add(std::move(run));
    }
    ASSERT_EQ(h.runs().size(), History::kept_whole);
    EXPECT_EQ(h.runs().front().number, 4001u);
    EXPECT_EQ(h.runs().back().number, 5000u);
    const Totals classic_total = h.totals_of("Classic"), zen_total = h.totals_of("Zen");
    EXPECT_EQ(classic_total.runs, 4000u);
    EXPECT_EQ(zen_total.runs, 1000u);
    EXPECT_EQ(classic_total.presses + zen_total.presses, 10000u);
    EXPECT_DOUBLE_EQ(classic_total.seconds + zen_total.seconds, 5000 * 10.0);
    // The file holds the same, and reads back to the same totals.
    const std::string text = h.text();
    const History back = History::parse(text);
    EXPECT_EQ(back.runs().size(), History::kept_whole);
    EXPECT_EQ(back.totals_of("Classic").runs, 4000u);
    EXPECT_EQ(back.last_number(), 5000u);
    EXPECT_LT(text.size(), 200u * 1024) << "the bound keeps the file small";
    // A next run is numbered after the last, and the bound still holds.
    History more = back;
    more.add(classic(1, {}));
    EXPECT_EQ(more.runs().back().number, 5001u);
    EXPECT_EQ(more.runs().size(), History::kept_whole);
}

TEST(History, BrokenDuplicateAndOversizedEntriesAreSkippedTheGoodOnesKept) {
    History good;
    good.add(classic(5, {300}));
    good.add(classic(6, {310}));
    const std::string first = good.text();
    std::string huge_reactions =
        "[run 90]\nmode = Classic\ndate = 2026-12-26 10:30:15\n"
        "frames = 10\nend = too slow\nreactions =";
    for (int i = 0; i < 20000; ++i) huge_reactions += " 300";
    const std::string broken[] = {
        "[run 7]\nmode = Classic\ndate = 2026-13-40 99:00:00\nframes = 10\nend = too slow\n",
        "[run 8]\nmode = Classic\ndate = 2026-12-26 10:30:15\nframes = -4\nend = too slow\n",
        "[run 9]\nmode = Classic\ndate = 2026-12-26 10:30:15\nframes = 10\nend = exploded\n",
        "[run 10]\nmode = Cla\x01ssic\ndate = 2026-12-26 10:30:15\nframes = 10\nend = left\n",
        "[run 11]\nmode = Classic\ndate = 2026-12-26 10:30:15\nframes = 10\nend = left\n"
        "value = 1e400\n",
        "[run 12]\nmode = Classic\nframes = 10\nend = left\n",                          // no date
        "[run 1]\nmode = Word\ndate = 2026-12-26 10:30:15\nframes = 10\nend = left\n",  // again
        "[run x]\nmode = Word\ndate = 2026-12-26 10:30:15\nframes = 10\nend = left\n",
        "[run 13]\nmode = Word\ndate = 2026-12-26 10:30:15\nframes = 10\nend = left\n"
        "reactions = 300 fast\n",
        "[totals Classic]\nruns = many\nseconds = 3\npresses = 1\n",
        huge_reactions,
        "\xff\xfe garbage without a header\n",
    };
    std::string text = first;
    for (const std::string& b : broken) text += b;
    text +=
        "[run 14]\nmode = Relay\ndate = 2026-12-27 08:00:00\nvalue = 9\nframes = 1000\n"
        "rate = 100\nend = time's up\nreactions = 250 260\n";
    const History h = History::parse(text);
    ASSERT_EQ(h.runs().size(), 3u);
    EXPECT_EQ(h.runs()[0].mode, "Classic");
    EXPECT_EQ(h.runs()[0].value, 5);  // the first run 1 counts, not the Word one after it
    EXPECT_EQ(h.runs()[1].value, 6);
    EXPECT_EQ(h.runs()[2].mode, "Relay");
    EXPECT_EQ(h.runs()[2].reactions, (std::vector<int>{250, 260}));
    EXPECT_TRUE(h.folded().empty());
    EXPECT_EQ(h.last_number(), 14u);
    // Nothing at all, or nothing of ours, is an empty history.
    for (std::string_view nothing : {"", "\n\n", "[Number3]\nNumber one3=5\n", "\0\0\0"})
        EXPECT_TRUE(History::parse(nothing).runs().empty());
}

// A run's entry as the file holds it.
std::string entry(std::uint64_t number, std::string_view mode, std::int64_t frames,
                  std::string_view reactions) {
    return "[run " + std::to_string(number) + "]\nmode = " + std::string(mode) +
           "\ndate = 2026-12-26 10:30:15\nvalue = 4\nframes = " + std::to_string(frames) +
           "\nrate = 60\nend = too slow\nreactions = " + std::string(reactions) + "\n";
}

// A file that holds more runs than are kept whole (written by hand, or by a launch that kept
// more) reads back as the newest 1,000 whole, the older ones in their modes' totals, whatever
// order the entries stand in.
TEST(History, AFileOf1500RunsReadsBackAsTheLast1000AndTotals) {
    std::vector<std::uint64_t> order;
    for (std::uint64_t n = 1; n <= 1500; ++n) order.push_back(n);
    std::mt19937 shuffled(5);
    std::shuffle(order.begin(), order.end(), shuffled);
    std::string text;
    Totals classic_old{"Classic"}, zen_old{"Zen"};
    std::uint64_t all_presses = 0;
    for (std::uint64_t n : order) {
        const bool zen = n % 3 == 0;
        const std::int64_t frames = 60 * static_cast<std::int64_t>(n % 7 + 1);
        const std::size_t presses = n % 4;
        std::string reactions;
        for (std::size_t i = 0; i < presses; ++i) reactions += " 3" + std::to_string(i) + "0";
        text += entry(n, zen ? "Zen" : "Classic", frames, reactions);
        all_presses += presses;
        if (n <= 500) {
            Totals& t = zen ? zen_old : classic_old;
            t.runs += 1;
            t.seconds += static_cast<double>(frames) / 60;
            t.presses += presses;
        }
    }
    const History h = History::parse(text);
    ASSERT_EQ(h.runs().size(), History::kept_whole);
    for (std::size_t i = 0; i < h.runs().size(); ++i)
        ASSERT_EQ(h.runs()[i].number, 501 + i) << "the newest, oldest first";
    EXPECT_EQ(h.last_number(), 1500u);
    ASSERT_EQ(h.folded().size(), 2u);
    for (const Totals& want : {classic_old, zen_old}) {
        const auto it = std::find_if(h.folded().begin(), h.folded().end(),
                                     [&](const Totals& t) { return t.mode == want.mode; });
        ASSERT_NE(it, h.folded().end()) << want.mode;
        EXPECT_EQ(it->runs, want.runs) << want.mode;
        EXPECT_DOUBLE_EQ(it->seconds, want.seconds) << want.mode;
        EXPECT_EQ(it->presses, want.presses) << want.mode;
    }
    EXPECT_EQ(h.totals_of("Classic").runs + h.totals_of("Zen").runs, 1500u);
    EXPECT_EQ(h.totals_of("Classic").presses + h.totals_of("Zen").presses, all_presses);
    // Written again, it holds the same.
    const History back = History::parse(h.text());
    EXPECT_EQ(back.text(), h.text());
}

// The same entries read the same whatever order they stand in: runs in order after their
// totals (as the game writes them), totals after the runs, runs out of order or twice.
TEST(History, TheOrderOfTheEntriesChangesNothingRead) {
    const std::string totals = "[totals Classic]\nruns = 7\nseconds = 3.5\npresses = 9\n";
    std::string in_order, reversed;
    for (std::uint64_t n = 1; n <= 1300; ++n) {
        const std::string one = entry(n, n % 4 ? "Classic" : "Zen", 30 + n % 5, n % 3 ? "300 310" : "");
        in_order += one;
        reversed = one + reversed;
    }
    const History want = History::parse(totals + in_order);
    ASSERT_EQ(want.runs().size(), History::kept_whole);
    EXPECT_EQ(want.totals_of("Classic").runs, 7u + 975u);
    EXPECT_EQ(want.totals_of("Zen").runs, 325u);
    for (const std::string& text : {in_order + totals, totals + reversed,
                                    totals + in_order + entry(1, "Zen", 99, ""),
                                    totals + in_order.substr(0, in_order.find("[run 651]")) +
                                        totals + in_order.substr(in_order.find("[run 651]"))}) {
        const History h = History::parse(text);
        EXPECT_EQ(h.text(), want.text()) << text.substr(0, 80);
    }
}

// The next run is numbered after the highest number the file holds, not after the entry
// that stands last in it.
TEST(History, RunsStoredOutOfOrderNumberTheNextAfterTheHighest) {
    for (const std::string& text :
         {entry(14, "Classic", 60, "300") + entry(5, "Zen", 60, ""),
          entry(5, "Zen", 60, "") + entry(14, "Classic", 60, "300"),
          entry(14, "Classic", 60, "300") + entry(5, "Zen", 60, "") + entry(9, "Word", 60, "")}) {
        History h = History::parse(text);
        ASSERT_GE(h.runs().size(), 2u);
        EXPECT_EQ(h.runs().front().number, 5u);
        EXPECT_EQ(h.runs().back().number, 14u);
        EXPECT_EQ(h.last_number(), 14u);
        h.add(classic(1, {}));
        EXPECT_EQ(h.runs().back().number, 15u) << text;
    }
}

// An entry holds at most most_reactions reaction times: one with more is no run of ours and
// is skipped, one at the limit reads whole; the entries around it read either way.
TEST(History, AnEntryPastTheReactionLimitIsSkippedOneAtTheLimitRead) {
    struct Case {
        std::size_t count;
        bool read;
    };
    for (const Case c : {Case{History::most_reactions - 1, true}, Case{History::most_reactions, true},
                         Case{History::most_reactions + 1, false}}) {
        SCOPED_TRACE(c.count);
        std::string reactions;
        for (std::size_t i = 0; i < c.count; ++i) reactions += " 599999";
        const std::string text = entry(1, "Classic", 60, "300") +
                                 entry(2, "Relay", 6000, reactions) + entry(3, "Zen", 60, "");
        ASSERT_LT(reactions.size() + 200, History::longest_entry) << "the count, not the size";
        const History h = History::parse(text);
        ASSERT_EQ(h.runs().size(), c.read ? 3u : 2u);
        EXPECT_EQ(h.runs().front().number, 1u);
        EXPECT_EQ(h.runs().back().number, 3u);
        if (c.read) {
            EXPECT_EQ(h.runs()[1].reactions, std::vector<int>(c.count, 599999));
        }
    }
}

// Two copies of the game on one file: each writes what merged_text gives for the file as it
// stands, and the file keeps every run of both, each under a number of its own.
std::vector<std::uint64_t> numbers_of(const History& h) {
    std::vector<std::uint64_t> out;
    for (const Run& run : h.runs()) out.push_back(run.number);
    return out;
}

TEST(History, TwoCopiesTakingTurnsKeepEveryRunOfBoth) {
    std::string file;
    History one, two;
    for (int i = 0; i < 20; ++i) {
        one.add(classic(i, {300}));
        file = one.merged_text(file);
        two.add(classic(100 + i, {400, 401}));
        file = two.merged_text(file);
    }
    const History stored = History::parse(file);
    ASSERT_EQ(stored.runs().size(), 40u);
    std::vector<std::uint64_t> want(40);
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = i + 1;
    EXPECT_EQ(numbers_of(stored), want) << "numbered one after another, none twice";
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(stored.runs()[i].value, i % 2 ? 100 + double(i / 2) : double(i / 2)) << i;
    // The copy that wrote last holds the file as it is; the other learns it at its next write.
    EXPECT_EQ(two.text(), file);
    EXPECT_EQ(two.totals_of("Classic").presses, 20u + 40u);
}

// Writes that storage never took (a full disk), and a write that another copy's, made from
// the file as it stood before, replaced: the runs they held are written again with the next.
TEST(History, RunsAWriteLostAreWrittenWithTheNext) {
    std::string file;
    History one, two;
    one.add(classic(1, {}));
    (void)one.merged_text(file);  // the disk was full: the file stays empty
    one.add(classic(2, {}));
    file = one.merged_text(file);
    EXPECT_EQ(History::parse(file).runs().size(), 2u);

    // Both read the file with runs 1 and 2; two's write lands after one's, over it.
    one.add(classic(3, {}));
    two.add(classic(4, {}));
    const std::string from_one = one.merged_text(file), from_two = two.merged_text(file);
    EXPECT_EQ(History::parse(from_one).runs().back().number, 3u);
    EXPECT_EQ(History::parse(from_two).runs().back().number, 3u) << "the same number, unknowing";
    file = from_two;
    one.add(classic(5, {}));
    file = one.merged_text(file);
    const History stored = History::parse(file);
    ASSERT_EQ(stored.runs().size(), 5u);
    std::vector<double> values;
    for (const history::Run& run : stored.runs()) values.push_back(*run.value);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 4, 3, 5})) << "one's lost run comes back";
    EXPECT_EQ(numbers_of(stored), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
    // Once the file holds them, they are not added again.
    one.add(classic(6, {}));
    file = one.merged_text(file);
    EXPECT_EQ(History::parse(file).runs().size(), 6u);
}

// Merging keeps the bound and the totals: the runs that fall out of the whole ones are
// counted once, whichever copy folds them.
TEST(History, MergedRunsFoldIntoTheTotalsOnce) {
    History one, two;
    for (int i = 0; i < 990; ++i) one.add(classic(i, {300, 301}, 60));
    std::string file = one.merged_text("");
    for (int i = 990; i < 1020; ++i) {
        History& copy = i % 3 ? one : two;
        copy.add(classic(i, {300, 301}, 60));
        file = copy.merged_text(file);
    }
    const History stored = History::parse(file);
    EXPECT_EQ(stored.runs().size(), History::kept_whole);
    EXPECT_EQ(stored.last_number(), 1020u);
    EXPECT_EQ(stored.runs().front().number, 21u);
    EXPECT_EQ(stored.totals_of("Classic").runs, 1020u);
    EXPECT_EQ(stored.totals_of("Classic").presses, 2040u);
    EXPECT_DOUBLE_EQ(stored.totals_of("Classic").seconds, 1020.0);
}

TEST(History, MedianAndFastest) {
    struct Case {
        std::vector<int> ms;
        int median, fastest;
    };
    for (const Case& c : {Case{{}, 0, 0}, Case{{412}, 412, 412}, Case{{500, 300, 400}, 400, 300},
                          Case{{500, 300, 400, 200}, 300, 200}}) {
        const Reactions r = reactions_of(c.ms);
        EXPECT_EQ(r.median, c.median);
        EXPECT_EQ(r.fastest, c.fastest);
        EXPECT_EQ(r.count, c.ms.size());
    }
}

TEST(History, DatesReadBackAndImpossibleOnesDoNot) {
    for (std::string_view date : {"1970-01-01 00:00:00", "2026-12-26 10:30:15",
                                  "2028-02-29 23:59:59", "0001-01-01 00:00:00"})
        EXPECT_EQ(date_text(*date_from_text(date)), date);
    EXPECT_EQ(date_from_text("1970-01-02 00:00:00"), 86400);
    for (std::string_view bad : {"2027-02-29 00:00:00", "2026-12-26", "2026-12-26T10:30:15",
                                 "2026-12-26 24:00:00", "+026-12-26 10:30:15", ""})
        EXPECT_EQ(date_from_text(bad), std::nullopt) << bad;
}

// Whatever a run brings (a clock past year 9999 or before year 1, a length, rate, value or
// reaction time past what the file reads), the history writes it so that it reads back:
// the next launch finds every run it wrote, dated on the last second a date can name.
TEST(History, WhatIsWrittenReadsBackWhateverTheRunBrought) {
    const std::int64_t last_second = *date_from_text("9999-12-31 23:59:59");
    const double nan = std::nan("");
    const struct {
        const char* what;
        std::function<void(history::Run&)> apply;
    } runs[] = {
        {"dated in year 10000", [&](history::Run& r) { r.date = last_second + 1; }},
        {"dated at the clock's end", [](history::Run& r) { r.date = INT64_MAX; }},
        {"dated before year 1", [](history::Run& r) { r.date = INT64_MIN; }},
        {"a trillion frames", [](history::Run& r) { r.frames = 1'000'000'000'000; }},
        {"no frames a second", [](history::Run& r) { r.rate = 0; }},
        {"NaN frames a second", [&](history::Run& r) { r.rate = nan; }},
        {"a score of 1e308", [](history::Run& r) { r.value = 1e308; }},
        {"a score of NaN", [&](history::Run& r) { r.value = nan; }},
        {"reaction times past ten minutes", [](history::Run& r) { r.reactions = {-5, 2'000'000'000}; }},
        {"too many reaction times",
         [](history::Run& r) { r.reactions.assign(History::most_reactions + 1, 300); }},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        History h;
        h.add(classic(3, {400}));
        history::Run run = classic(5, {300});
        r.apply(run);
        h.add(run);
        const History back = History::parse(h.text());
        ASSERT_EQ(back.runs().size(), 2u);
        EXPECT_EQ(back.text(), h.text());
    }
    const History far = [&] {
        History h;
        history::Run run = classic(5, {300});
        run.date = INT64_MAX;
        h.add(run);
        return h;
    }();
    EXPECT_EQ(date_text(far.runs()[0].date), "9999-12-31 23:59:59");
    // A run with more reaction times than an entry holds keeps the limit's worth, in order.
    History many;
    history::Run run = classic(5, {});
    for (std::size_t i = 0; i <= History::most_reactions; ++i) run.reactions.push_back(200 + int(i % 700));
    many.add(run);
    const History back = History::parse(many.text());
    ASSERT_EQ(back.runs().size(), 1u);
    const auto& kept = back.runs()[0].reactions;
    ASSERT_EQ(kept.size(), History::most_reactions);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), run.reactions.begin()));
}

// A history numbered up to the most a file's number reads: the next run is still kept, the
// runs numbered again from 1 in their order, and every number written reads back.
TEST(History, RunsNumberedToTheMostAreNumberedAgainAndAllReadBack) {
    history::Run run = classic(3, {400});
    History one;
    one.add(run);
    std::string text = one.text();
    text.replace(text.find("[run 1]"), 7, "[run 9223372036854775806]");
    text += text.substr(text.find("[run "));
    text.replace(text.rfind("[run 9223372036854775806]"), 25, "[run 9223372036854775807]");
    History h = History::parse(text);
    ASSERT_EQ(h.runs().size(), 2u);
    ASSERT_EQ(h.last_number(), 9223372036854775807u);
    for (double value : {4, 5}) {
        h.add(classic(value, {300}));
        const History back = History::parse(h.text());
        ASSERT_EQ(back.runs().size(), h.runs().size());
        EXPECT_EQ(back.text(), h.text());
        EXPECT_EQ(back.runs().back().value, value);
        EXPECT_EQ(back.last_number(), h.last_number());
    }
    EXPECT_EQ(h.last_number(), 4u);
    EXPECT_EQ(h.runs()[0].number, 1u);
}

}  // namespace
}  // namespace history
