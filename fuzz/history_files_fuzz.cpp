// Any bytes as the daily record ("daily.ini") and as the history of runs ("history.ini"):
// each reads without a crash or an undefined sum, a day's run and a run counted on top of
// what it read keep their numbers within range, and what is written reads back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "history/daily_record.h"
#include "history/history.h"

namespace {

void daily_record(std::string_view bytes) {
    daily::Record r = daily::Record::parse(bytes);
    for (const std::int64_t today : {std::int64_t{1}, std::int64_t{360}, std::int64_t{-20454}})
        if (r.streak_on(today) < 0) std::abort();
    daily::count_run(r, 360, 12);
    if (r.days_played < 0 || r.streak < 0 || !std::isfinite(r.best)) std::abort();
    const std::string text = r.text();
    if (daily::Record::parse(text).text() != text) std::abort();
}

void history_of_runs(std::string_view bytes) {
    history::History h = history::History::parse(bytes);
    history::Run run;
    run.mode = "Classic";
    run.date = 1'798'281'015;
    run.value = 12;
    run.frames = 600;
    run.reactions = {412, 380};
    h.add(run);
    for (const history::Run& kept : h.runs())
        if (!std::isfinite(kept.seconds()) || kept.seconds() < 0) std::abort();
    for (const history::Totals& t : h.folded())
        if (!std::isfinite(h.totals_of(t.mode).seconds)) std::abort();
    const std::string text = h.text();
    const history::History back = history::History::parse(text);
    if (back.text() != text || back.runs().size() != h.runs().size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    daily_record(bytes);
    history_of_runs(bytes);
    return 0;
}
