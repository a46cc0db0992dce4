// A recorded run as the text of a link, so that a run travels in a message, a file or the
// fragment of the page's address ("#watch=..."), which no server sees. The text is a small
// envelope: its version ("1"), then base64url (RFC 4648, no padding) of the raw-deflated
// run: the recording's start as its own text (engine/recording.h) with its input left out,
// a zero byte, then the input packed: each event a byte of kind, button and which
// coordinates repeat the last, the frames since the last event, and each coordinate that
// changed as a number of quarter units from the last, or as its own eight bytes where it is
// no whole quarter; last, a CRC-32 of all that, so a changed link never plays as another run.
// Reading refuses, with a word for the player, whatever is not a whole run of this format:
// another version, a cut or edited text, a stream that inflates past a run's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/recording.h"

namespace engine {

namespace run_link {

inline constexpr std::string_view fragment = "#watch=";
inline constexpr char version = '1';
// Limits a reader keeps to: no run of the game comes near them, and the reading of a text
// at the limits takes a moment, not a pause.
inline constexpr std::size_t longest_text = 256 * 1024;      // a link's text, as given
inline constexpr std::size_t largest_run = 2 * 1024 * 1024;  // the run it inflates to
inline constexpr std::size_t most_events = 200'000;
// A run's generator is restored by drawing its numbers again: ten million is some two days
// of play in one launch, and a twentieth of a second to draw; a link further on is refused.
inline constexpr std::uint64_t most_draws = 10'000'000;

// The words a refusal of the link itself says; a run's own text refused says the recording
// reader's reason (engine::refusal_sentence), as "This run was made by another version of
// the game." for a link of another version or rules.
inline constexpr std::string_view not_whole =
    "This link holds no whole run: it was cut or changed.";
inline constexpr std::string_view too_large = "This run is larger than any run of the game.";
std::string_view other_version();  // the reader's sentence for other rules

// The envelope's text ("1" and the rest), without the fragment's key.
std::string text_of(const Recording& run);

struct Read {
    std::optional<Recording> run;  // the run, or nothing and why
    std::string refusal;
};
// A link's text: the whole address, the fragment from "#watch=", or the envelope alone; a
// file holding one of them (a share's text with the link in it), or a recording's own text.
// A run made under other rules than these, or a text that holds no whole run, says why in
// `refusal`.
Read read(std::string_view text, const Rules& rules);

// The same run with each pointer position taken to the nearest quarter unit, which the link
// keeps in a byte or two; whether it still plays as the run did is for the caller to see.
Recording to_quarters(const Recording& run);

}  // namespace run_link

}  // namespace engine
