/*
 * Packs a recorded run into link text and unpacks it again, each step of `read` undoing one of
 * `text_of` in reverse order. `Packer` and `Unpacker` are two halves of one format: both start
 * from zero and carry each axis's last position forward, so events must pass through them in the
 * same order, x before y. Reading checks a layer before it opens the next, from text length to
 * single events, and the first failure ends it with a sentence for the player. A recording's plain
 * text skips the layers and goes straight to the recording reader.
 */
#include "engine/run_link.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/deflate.h"

namespace engine::run_link {

namespace {

// A double's bits and back (the browser build's library has no std::bit_cast).
std::uint64_t bits_of(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
double double_of(std::uint64_t b) {
    double v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// A character's place here is its six-bit value. Writer and reader share the table, so its order
// is part of the format.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Bytes queue in `bits` and leave six at a time from the top; `held` counts those still waiting,
// and older bits above them are masked off. The single byte 255 gives 63, then its last two bits
// padded with zeros to 48: "_w".
std::string base64url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int held = 0;
    for (unsigned char b : bytes) {
        bits = (bits << 8) | b;
        held += 8;
        while (held >= 6) out += alphabet[(bits >> (held -= 6)) & 63];
    }
    if (held > 0) out += alphabet[(bits << (6 - held)) & 63];
    return out;
}

// The inverse: "_w" queues 63 and 48 as twelve bits, yields the byte 255 and leaves four zero
// bits. "_x" would leave a 1 there and is refused.
std::optional<std::string> from_base64url(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;  // no whole byte ends there
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        const std::size_t v = alphabet.find(c);
        if (v == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        held += 6;
        if (held >= 8) out += static_cast<char>((bits >> (held -= 8)) & 255);
    }
    // The bits left over are the last character's padding: a text that sets any of them was
    // not made here (and would read the same as another).
    if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return out;
}

// The event's first byte.
enum : unsigned {
    kind_bits = 3,       // move, press, release; 3 for Back
    button_shift = 2,    // then the button, two bits
    x_repeats = 1 << 4,  // the same x as the last event's
    y_repeats = 1 << 5,
    x_whole = 1 << 6,  // x is the eight bytes of its double, not quarters
    y_whole = 1 << 7,
};
constexpr unsigned back_kind = 3;
// Quarter units as far as a link keeps them: far beyond any room, and never near an overflow.
constexpr std::int64_t farthest_quarter = std::int64_t{1} << 40;
// Tighter than the quarter limit, which is about 2.7e11 units, and it also bounds positions that
// came as eight raw bytes.
constexpr double farthest_place = 1e10;

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 172, 2.
// Zero still takes one byte, since the loop tests at its end.
void put_varint(std::string& out, std::uint64_t v) {
    do {
        const auto low = static_cast<unsigned char>(v & 127);
        v >>= 7;
        out += static_cast<char>(v ? low | 128 : low);
    } while (v);
}

// The position in quarter units when it is a whole number of them: 150.25 gives 601, 150.1 gives
// nothing. The negated comparison also turns NaN away.
std::optional<std::int64_t> quarters_of(double v) {
    const double q = v * 4;
    if (!(std::abs(q) < static_cast<double>(farthest_quarter)) || q != std::floor(q))
        return std::nullopt;
    return static_cast<std::int64_t>(q);
}

struct Packer {
    std::string out;
    double last[2] = {0, 0};
    // The last position that was a whole quarter. One written as eight bytes leaves it alone, so
    // the next difference counts from the older quarter value; `Unpacker` must do the same or
    // later positions drift.
    std::int64_t last_quarter[2] = {0, 0};

    // Flags go into `head` and bytes into `tail`, because the head byte is written first but is
    // complete only after both axes are done. Comparing bits keeps 0.0 and -0.0 from counting as a
    // repeat.
    void coordinate(int axis, double v, unsigned& head, std::string& tail) {
        if (bits_of(v) == bits_of(last[axis])) {
            head |= axis ? y_repeats : x_repeats;
            return;
        }
        last[axis] = v;
        if (const auto q = quarters_of(v)) {
            const std::int64_t d = *q - last_quarter[axis];
            last_quarter[axis] = *q;
            // The sign moves to the lowest bit so that small steps either way stay short: 3
            // becomes 6 and -3 becomes 5. Differences from -64 to 63 fit one byte.
            put_varint(tail,
                       (static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63));
            return;
        }
        head |= axis ? y_whole : x_whole;
        const auto b = bits_of(v);
        // Lowest byte first whatever the machine's own order, so the link reads alike on every
        // platform.
        for (int i = 0; i < 8; ++i) tail += static_cast<char>((b >> (8 * i)) & 255);
    }
};

struct Unpacker {
    std::string_view in;
    double last[2] = {0, 0};
    std::int64_t last_quarter[2] = {0, 0};

    // Fails when the bytes run out in mid-number, or when a tenth byte still says that more
    // follow.
    std::optional<std::uint64_t> varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (in.empty()) return std::nullopt;
            const auto b = static_cast<unsigned char>(in.front());
            in.remove_prefix(1);
            v |= static_cast<std::uint64_t>(b & 127) << shift;
            if (!(b & 128)) return v;
        }
        return std::nullopt;
    }

    std::optional<double> coordinate(int axis, unsigned head) {
        const bool repeats = head & (axis ? y_repeats : x_repeats);
        const bool whole = head & (axis ? y_whole : x_whole);
        // A repeat uses up no bytes. Repeat and eight-byte flags together contradict each other,
        // so that head is refused.
        if (repeats) return whole ? std::nullopt : std::optional<double>(last[axis]);
        double v = 0;
        if (whole) {
            if (in.size() < 8) return std::nullopt;
            std::uint64_t b = 0;
            for (int i = 0; i < 8; ++i)
                b |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
            in.remove_prefix(8);
            v = double_of(b);
        } else {
            const auto z = varint();
            if (!z) return std::nullopt;
            // Undoes the sign folding: 5 is 2 with the low bit set, and 2 ^ -1 is -3.
            const auto d = static_cast<std::int64_t>(*z >> 1) ^ -static_cast<std::int64_t>(*z & 1);
            // The step is bounded before it is added: both terms then lie within 2^40 of zero and
            // the sum cannot overflow.
            if (d > farthest_quarter || d < -farthest_quarter) return std::nullopt;
            const std::int64_t q = last_quarter[axis] + d;
            if (q > farthest_quarter || q < -farthest_quarter) return std::nullopt;
            last_quarter[axis] = q;
            v = static_cast<double>(q) / 4;
        }
        // Where the recording's own text keeps a position: far beyond any room.
        if (!(std::abs(v) <= farthest_place)) return std::nullopt;
        last[axis] = v;
        return v;
    }
};

std::string_view trimmed(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// CRC-32 (the polynomial of zlib's and PNG's), worked bit by bit: a run is a few kilobytes.
std::uint32_t check_of(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is folded in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

Read refused(std::string_view why) {
    return {std::nullopt, std::string(why)};
}

// The recording reader's answer as the link's.
Read read_text(std::string_view text, const Rules& rules) {
    RecordingRead r = Recording::read(text, rules);
    // An empty start inside a link means a damaged link, so "missing" is told in the link's own
    // words.
    if (!r) return refused(r.refusal == Refusal::missing ? not_whole : refusal_sentence(r.refusal));
    return {std::move(r.recording), {}};
}

}  // namespace

std::string text_of(const Recording& run) {
    Recording start = run;
    start.input.clear();
    std::string packed = start.text();
    // `read` cuts at the first zero byte, so the start's text must hold none itself.
    packed += '\0';
    Packer p;
    std::int64_t last_frame = run.start.frame;
    for (const RecordedInput& e : run.input) {
        unsigned head = e.back ? back_kind
                               : static_cast<unsigned>(e.pointer.kind) |
                                     static_cast<unsigned>(e.pointer.button) << button_shift;
        std::string tail;
        // Events must stand in frame order, none before the start: the gap is unsigned, and a step
        // backwards would become a huge number that `read` refuses. From 1840 to 1842 the gap is
        // 2.
        put_varint(tail, static_cast<std::uint64_t>(e.frame - last_frame));
        last_frame = e.frame;
        if (!e.back) {
            p.coordinate(0, e.pointer.x, head, tail);
            p.coordinate(1, e.pointer.y, head, tail);
        }
        packed += static_cast<char>(head);
        packed += tail;
    }
    const std::uint32_t check = check_of(packed);
    for (int i = 0; i < 4; ++i) packed += static_cast<char>((check >> (8 * i)) & 255);
    return version + base64url(deflate_raw(packed));
}

std::string_view other_version() {
    return refusal_sentence(Refusal::other_rules);
}

Read read(std::string_view text, const Rules& rules) {
    if (text.size() > longest_text) return refused(too_large);
    text = trimmed(text);
    // The key may stand anywhere in the text and the envelope ends at the next blank, so a link
    // inside a message is found.
    if (const std::size_t at = text.find(fragment); at != std::string_view::npos) {
        text = text.substr(at + fragment.size());
        const std::size_t end = text.find_first_of(" \t\r\n");
        if (end != std::string_view::npos) text = text.substr(0, end);
    } else if (!text.empty() && (text.front() == ';' || text.front() == '[')) {
        // A recording's own text, as the game keeps a best run.
        return read_text(text, rules);
    }
    if (text.empty()) return refused(not_whole);
    // Checked before decoding, since the layers below are only known for this version.
    if (text.front() != version) return refused(other_version());
    const auto deflated = from_base64url(text.substr(1));
    if (!deflated) return refused(not_whole);
    const Inflated inflated = inflate_raw(*deflated, largest_run);
    if (!inflated.bytes) return refused(inflated.too_large ? too_large : not_whole);
    // The last four bytes check the rest: an edited link is refused, not played as another run.
    std::string_view packed = *inflated.bytes;
    // Also keeps `packed.size() - 4` below from wrapping round.
    if (packed.size() < 4) return refused(not_whole);
    std::uint32_t check = 0;
    for (std::size_t i = 0; i < 4; ++i)
        check |= std::uint32_t{static_cast<unsigned char>(packed[packed.size() - 4 + i])}
                 << (8 * i);
    packed.remove_suffix(4);
    if (check != check_of(packed)) return refused(not_whole);
    const std::size_t zero = packed.find('\0');
    if (zero == std::string_view::npos) return refused(not_whole);
    Read start = read_text(packed.substr(0, zero), rules);
    if (!start.run) return start;
    // A reference into `start`: events appended through it are in the result returned at the end.
    std::optional<Recording>& run = start.run;
    // The events come from the packed part alone; input in the start's text as well would be mixed
    // with them.
    if (!run->input.empty()) return refused(not_whole);
    if (run->start.draws > most_draws ||
        (run->start.room_random && run->start.room_random->second > most_draws))
        return refused(too_large);

    Unpacker u{packed.substr(zero + 1)};
    std::int64_t frame = run->start.frame;
    while (!u.in.empty()) {
        if (run->input.size() >= most_events) return refused(too_large);
        const auto head = static_cast<unsigned char>(u.in.front());
        u.in.remove_prefix(1);
        const auto gap = u.varint();
        // Compared unsigned against the frames left, so the cast and sum below cannot pass the
        // last frame. A gap of 0 means another event in the same frame; the first event must come
        // after the start's frame.
        if (!gap || *gap > static_cast<std::uint64_t>(run->last_frame - frame) ||
            (run->input.empty() && *gap == 0))
            return refused(not_whole);
        frame += static_cast<std::int64_t>(*gap);
        RecordedInput e{.frame = frame};
        const unsigned kind = head & kind_bits, button = (head >> button_shift) & 3;
        if (kind == back_kind) {
            // Back has no button or position, so any other bit set in its head is refused.
            if (head != back_kind) return refused(not_whole);
            e.back = true;
        } else {
            // Both axes are read before either is tested, x first as they were written. Two bits
            // can hold button 3, which the next line refuses.
            const auto x = u.coordinate(0, head), y = u.coordinate(1, head);
            if (button > 2 || !x || !y) return refused(not_whole);
            e.pointer = {static_cast<PointerEvent::Kind>(kind), static_cast<Button>(button), *x,
                         *y};
        }
        run->input.push_back(e);
    }
    return start;
}

Recording to_quarters(const Recording& run) {
    Recording out = run;
    for (RecordedInput& e : out.input) {
        if (e.back) continue;
        // 150.13 becomes 600.52 quarters, rounds to 601 and is stored as 150.25. Positions of 1e9
        // or more, and NaN, stay as they are.
        for (double* v : {&e.pointer.x, &e.pointer.y})
            if (std::abs(*v) < 1e9) *v = std::round(*v * 4) / 4;
    }
    return out;
}

}  // namespace engine::run_link
