// The frame and its ordering rules, decided once here and relied on by every object type.
//
// A frame (World::frame) runs these passes, in this order:
//   1. Pointer check: instances the pointer has come to lie over or has left since the last
//      check (they moved, were created, or the room changed) get pointer leave, then enter.
//   2. Pointer events, in the order the platform saw them. Each first moves the pointer
//      (leave, then enter, as for the check above); a press or release then goes to the
//      instances under the pointer: a release goes where the pointer is when the button
//      comes up, wherever the press began.
//   3. Held anywhere: once per button that is down, or went down during this frame (so a tap
//      that starts and ends within one frame still counts as held once), to every instance
//      with that handler, primary, then secondary, then middle.
//   4. The Back key, once per press, to every instance with that handler.
//   5. Each-frame (step) handlers.
//   6. Face animation: the frame index advances by the animation speed; an index that
//      reaches the face's frame count (within the tolerance of the number rules) wraps
//      first, then animation end runs, once. A negative speed that passes frame 0 wraps to
//      the end the same way.
//   7. Drawing: the draw list is cleared, then instances draw from the largest depth to the
//      smallest, equal depths in creation order. An instance without a draw handler draws
//      its face; one with a draw handler draws only what the handler draws.
//   8. Removed instances are dropped.
//
// Within a pass instances take their turn in creation order. Each pass works on a snapshot
// taken at its start: an instance created during a pass joins from the next pass; a removed
// one gets no further events (a removal in a draw handler still lets the rest of that
// frame's drawing happen). The handler run is the one of the instance's type at the moment
// it takes its turn, so a type changed earlier in the same pass answers as its new type.
// A type change keeps everything of the instance but its type, except that it shows the new
// type's face when that type has one (a pressed form becomes its button and looks it; a
// shuffled button shows its new colour); the frame position stays, as with any change of
// face.
//
// Room changes: a request only records the room (a later request in the same pass wins).
// It takes effect when the pass that made it is over, so every statement after the request
// and every other instance's turn in that pass still run. Then the old room's instances end
// (no handler runs for them), all of the new room's instances are created in placement
// order, their creation handlers run in that order (so each one sees the whole room), then
// the room's own creation code, then the room-start handlers. The passes of the frame not yet run
// go on in the new room: a change made by a press lets the held pass, the steps, the animation and
// the drawing of the same frame happen in the new room, and pointer events still queued for this
// frame land there. A change asked for by a creation or room-start handler is applied after the
// room has finished starting; at most 64 such changes follow one another in one go, so two
// rooms that send each other back cannot hang a frame (the rest waits for the next pass).
//
// Record writes: each is whole on its own; the folder is synced once at the end of the frame
// (and of a launch's start), so the renames of a frame's writes reach storage together.
//
// Launch (World::start): what a crash left of a record write is removed from the save folder
// (the records themselves are whole either way); then the first room of the order is entered
// as above with game start
// between creation and room start, so a best keeper reads its record before it writes it.
// Quit (World::quit): game end for every instance of the current room, in creation order.
#include "engine/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>

#include "engine/number.h"

namespace engine {

namespace {
constexpr int max_chained_room_changes = 64;
}

namespace {
template <class T>
const T* by_name(const std::vector<const T*>& all, std::string_view name) {
    for (const T* each : all)
        if (each->name == name) return each;
    return nullptr;
}
}  // namespace

const Room* Game::room(std::string_view name) const {
    return by_name(rooms, name);
}
const ObjectType* Game::type(std::string_view name) const {
    return by_name(types, name);
}
const Face* Game::face(std::string_view name) const {
    return by_name(faces, name);
}

bool Instance::box(Box& out) const {
    if (!face) return false;
    const double left = x - face->origin_x * xscale;
    const double top = y - face->origin_y * yscale;
    const double right = left + face->width * xscale;
    const double bottom = top + face->height * yscale;
    out = {std::min(left, right), std::min(top, bottom), std::max(left, right),
           std::max(top, bottom)};
    return true;
}

World::World(const Game& game, WorldConfig config)
    : game_(game),
      globals_(game.make_globals()),
      random_(config.seed),
      records_(std::move(config.save_folder), config.file_calls),
      services_(config.services),
      replay_(config.replay) {
    records_.set_read_only(config.replay);
    if (game.merge_records) game.merge_records(records_);
    if (!services_.haptics) services_.haptics = &null_haptics_;
    if (!services_.sound) services_.sound = &null_sound_;
    if (!services_.ads) services_.ads = &null_ads_;
    if (!services_.display) services_.display = &null_display_;
    // A world that plays a recording again sends nothing anywhere, and is typed in by nobody.
    if (!services_.leaderboard || replay_) services_.leaderboard = &null_leaderboard_;
    if (!services_.text_entry || replay_) services_.text_entry = &null_text_entry_;
}

World::~World() = default;

void World::start() {
    if (started_ || game_.rooms.empty()) return;
    started_ = true;
    records_.remove_leftovers();
    enter_room(*game_.rooms.front(), /*game_start=*/true);
    settle_room_changes();
    records_.sync_folder();
}

void World::quit() {
    if (!started_ || quit_) return;
    quit_ = true;
    dispatch_all(Event::game_end);
    records_.flush(RecordFiles::Retry::all);  // every write still waiting, failed ones too
}

bool World::enter_room_now(std::string_view name) {
    const Room* target = game_.room(name);
    if (!target) return false;
    if (!started_) start();
    enter_room(*target, false);
    settle_room_changes();
    records_.sync_folder();
    return true;
}

bool World::play(Recording recording) {
    if (recording.rules != game_.rules || !restore(recording.start)) return false;
    playing_ = std::move(recording);
    // From now on the world is a replay's, whoever asked: it writes nothing into the save
    // folder (a replayed run's best is not the player's) and records nothing.
    replay_ = true;
    records_.set_read_only(true);
    recording_.reset();
    recording_asked_ = false;
    return true;
}

void World::frame(const Input& handed) {
    if (!started_) start();
    const Input* in = &handed;
    if (playing_) {
        played_ = playing_->input_of(frame_count_ + 1);
        played_.pointer.insert(played_.pointer.end(), handed.pointer.begin(), handed.pointer.end());
        played_.back_presses += handed.back_presses;
        in = &played_;
        if (frame_count_ + 1 >= playing_->last_frame) playing_.reset();  // its last frame
    }
    const Input& input = *in;
    frame_time_ms_ = input.time_ms;
    last_press_time_ms_ = no_time;
    if (recording_asked_) {
        recording_asked_ = false;
        recording_.emplace();
        recording_->start = state_now();
        recording_->input.reserve(4096);  // a run's taps and moves, asking for no memory
    }
    ++frame_count_;
    if (recording_) {
        for (const PointerEvent& e : input.pointer)
            recording_->input.push_back({.frame = frame_count_, .pointer = e});
        for (int i = 0; i < input.back_presses; ++i)
            recording_->input.push_back({.frame = frame_count_, .back = true});
        recording_->last_frame = frame_count_;
    }

    update_pointer_inside();
    settle_room_changes();

    bool went_down[3] = {false, false, false};
    for (const PointerEvent& e : input.pointer) {
        pointer_moved_to(e.x, e.y);
        if (e.kind == PointerEvent::Kind::move) continue;
        const int b = static_cast<int>(e.button);
        PassList hit(*this);
        under_pointer(*hit);
        if (e.kind == PointerEvent::Kind::press) {
            last_press_time_ms_ = e.time_ms;
            down_[b] = true;
            went_down[b] = true;
            dispatch(press_event(e.button), *hit);
        } else {
            down_[b] = false;
            dispatch(release_event(e.button), *hit);
        }
        settle_room_changes();
    }

    for (Button b : all_buttons) {
        const int i = static_cast<int>(b);
        if (!down_[i] && !went_down[i]) continue;
        dispatch_all(held_event(b));
        settle_room_changes();
    }

    for (int i = 0; i < input.back_presses; ++i) {
        dispatch_all(Event::back_key);
        settle_room_changes();
    }

    dispatch_all(Event::step);
    settle_room_changes();

    animate();
    settle_room_changes();

    draw();
    settle_room_changes();

    purge_removed();
    // The frame's writes reach storage together; with writes deferred, the platform's flush
    // after the picture does it, failed writes' retries with it.
    if (!records_.deferred()) records_.flush();
}

void World::go_to_room(std::string_view name) {
    const Room* target = game_.room(name);
    // Handlers name rooms by the game's constants; a name that is not a room is a fault of
    // the game itself, loud in every build that has assertions. Elsewhere nothing happens.
    assert(target && "a handler asked for a room that is not in the game");
    if (target) pending_room_ = target;
}

void World::go_to_previous_room() {
    const auto& order = game_.rooms;
    const auto here = std::find(order.begin(), order.end(), room_);
    if (here == order.end() || here == order.begin()) return;
    pending_room_ = *(here - 1);
}

Instance& World::create(const ObjectType& type, double x, double y) {
    auto instance = std::make_unique<Instance>();
    instance->id = next_id_++;
    instance->type = &type;
    instance->x = x;
    instance->y = y;
    instance->face = type.face;
    instance->image_speed = type.image_speed;
    Instance& created = *instance;
    instances_.push_back(std::move(instance));
    if (const Handler& h = type.handler(Event::create)) h(*this, created);
    return created;
}

void World::change_type(Instance& instance, const ObjectType& type) {
    instance.type = &type;
    if (type.face) instance.face = type.face;
}

void World::remap_types(const TypeMap& table) {
    std::vector<std::pair<Instance*, const ObjectType*>> changes;
    for (const auto& it : instances_) {
        if (it->removed) continue;
        for (const auto& [from, to] : table)
            if (it->type == from) {
                changes.emplace_back(it.get(), to);
                break;
            }
    }
    for (auto& [it, to] : changes) change_type(*it, *to);
}

void World::call_parent(const ObjectType& child, Event event, Instance& instance) {
    if (!child.parent) return;
    if (const Handler& h = child.parent->handler(event)) h(*this, instance);
}

Instance* World::first(const ObjectType& type) {
    for (auto& it : instances_)
        if (!it->removed && it->type == &type) return it.get();
    return nullptr;
}

std::size_t World::count(const ObjectType& type) {
    std::size_t n = 0;
    for_each(type, [&](Instance&) { ++n; });
    return n;
}

const Face* World::face_of(const ObjectType& type) {
    const Instance* it = first(type);
    return it ? it->face : nullptr;
}

void World::set_face(const ObjectType& type, const Face& face) {
    for_each(type, [&](Instance& it) { it.face = &face; });
}

void World::set_image_speed(const ObjectType& type, double speed) {
    for_each(type, [&](Instance& it) { it.image_speed = speed; });
}

void World::record(std::string_view service, std::string_view call, std::vector<CallArg> args) {
    calls_.add({frame_count_, std::string(service), std::string(call), std::move(args)});
}

void World::start_recording() {
    recording_.reset();
    recording_asked_ = true;
}

std::optional<Recording> World::stop_recording() {
    recording_asked_ = false;
    std::optional<Recording> out = std::move(recording_);
    recording_.reset();
    if (out) out->rules = game_.rules;
    return out;
}

WorldState World::state_now() const {
    WorldState s;
    s.room = room_ ? std::string(room_->name) : std::string();
    s.frame = frame_count_;
    s.room_speed = room_speed_;
    s.seed = random_.seed();
    s.draws = random_.draws();
    if (room_random_) s.room_random = {room_random_->seed(), room_random_->draws()};
    s.next_id = next_id_;
    s.pointer_x = pointer_x_;
    s.pointer_y = pointer_y_;
    for (int b = 0; b < 3; ++b) s.down[static_cast<std::size_t>(b)] = down_[b];
    for (const auto& [name, value] : globals_->fields()) s.globals.emplace_back(name, *value);
    for (const auto& it : instances_) {
        if (it->removed) continue;
        InstanceState i{.id = it->id,
                        .type = std::string(it->type->name),
                        .face = it->face ? std::string(it->face->name) : std::string(),
                        .x = it->x,
                        .y = it->y,
                        .image_index = it->image_index,
                        .image_speed = it->image_speed,
                        .xscale = it->xscale,
                        .yscale = it->yscale,
                        .alpha = it->alpha,
                        .pointer_inside = it->pointer_inside,
                        .vars = {}};
        for (const auto& [name, value] : it->vars) i.vars.emplace_back(name, value);
        s.instances.push_back(std::move(i));
    }
    return s;
}

bool World::restore(const WorldState& s) {
    const Room* room = game_.room(s.room);
    if (!room) return false;
    std::vector<std::unique_ptr<Instance>> made;
    for (const InstanceState& i : s.instances) {
        const ObjectType* type = game_.type(i.type);
        const Face* face = i.face.empty() ? nullptr : game_.face(i.face);
        if (!type || (!i.face.empty() && !face)) return false;
        auto it = std::make_unique<Instance>();
        it->id = i.id;
        it->type = type;
        it->face = face;
        it->x = i.x;
        it->y = i.y;
        it->image_index = i.image_index;
        it->image_speed = i.image_speed;
        it->xscale = i.xscale;
        it->yscale = i.yscale;
        it->alpha = i.alpha;
        it->pointer_inside = i.pointer_inside;
        for (const auto& [name, value] : i.vars) it->vars[name] = value;
        made.push_back(std::move(it));
    }
    started_ = true;
    room_ = room;
    pending_room_ = nullptr;
    room_speed_ = s.room_speed;
    instances_ = std::move(made);
    next_id_ = s.next_id;
    frame_count_ = s.frame;
    room_entered_at_ = s.frame;
    random_ = Random(s.seed, s.draws);
    room_random_.reset();
    if (s.room_random) room_random_.emplace(s.room_random->first, s.room_random->second);
    pointer_x_ = s.pointer_x;
    pointer_y_ = s.pointer_y;
    for (int b = 0; b < 3; ++b) down_[b] = s.down[static_cast<std::size_t>(b)];
    for (const auto& [name, value] : s.globals)
        if (double* global = globals_->find(name)) *global = value;
    return true;
}

std::int64_t World::local_seconds() {
    if (fixed_time_) return *fixed_time_;
    return services_.clock ? services_.clock->local_seconds() : 0;
}

std::int64_t SystemClock::local_seconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

void World::haptic(int effect) {
    record("haptics", "play", {double(effect)});
    if (haptics_on_) services_.haptics->play(effect);
    record("sound", "play", {double(effect)});
    if (sound_on_) services_.sound->play(effect);
}
void World::ads_initialise(std::string_view id) {
    record("ads", "initialise", {std::string(id)});
    services_.ads->initialise(id);
}
void World::ads_add_banner(std::string_view unit, int size_kind, double x, double y) {
    record("ads", "add_banner", {std::string(unit), double(size_kind), x, y});
    services_.ads->add_banner(unit, size_kind, x, y);
}
void World::ads_show_slot(int slot, double x, double y) {
    record("ads", "show_slot", {double(slot), x, y});
    services_.ads->show_slot(slot, x, y);
}
void World::ads_hide_slot(int slot) {
    record("ads", "hide_slot", {double(slot)});
    services_.ads->hide_slot(slot);
}
void World::ads_show_interstitial() {
    record("ads", "show_interstitial", {});
    services_.ads->show_interstitial();
}
Size World::display_interface_size() {
    const Size size = services_.display->interface_size();
    calls_.add({frame_count_, "display", "interface_size", {}, {size.width, size.height}});
    return size;
}
bool World::leaderboard_submit(std::string_view address, std::string_view body) {
    const bool sent = services_.leaderboard->submit(address, body);
    calls_.add({frame_count_, "leaderboard", "submit", {std::string(address), std::string(body)},
                {sent ? 1.0 : 0.0}});
    return sent;
}
std::optional<LeaderboardAnswer> World::leaderboard_poll() {
    std::optional<LeaderboardAnswer> answer = services_.leaderboard->poll();
    if (answer)  // asking is every frame's; only an answer is worth the log
        calls_.add({frame_count_, "leaderboard", "answer", {}, {double(answer->status), answer->body}});
    return answer;
}
void World::text_ask(std::string_view label, std::string_view text) {
    record("text", "ask", {std::string(label), std::string(text)});
    services_.text_entry->ask(label, text);
}
bool World::text_asking() {
    return services_.text_entry->asking();
}
std::optional<std::string> World::text_typed() {
    return services_.text_entry->typed();
}
std::optional<std::string> World::text_take() {
    std::optional<std::string> entered = services_.text_entry->take();
    if (entered) calls_.add({frame_count_, "text", "entered", {}, {*entered}});
    return entered;
}
void World::display_resize_surface(int width, int height) {
    record("display", "resize_surface", {double(width), double(height)});
    services_.display->resize_surface(width, height);
}

void World::draw_self(const Instance& it) {
    if (it.face) canvas_.face(*it.face, it.image_index, it.x, it.y, it.xscale, it.yscale, it.alpha);
}

// --- passes ---

World::PassList::PassList(World& world) : world_(world) {
    if (!world_.pass_lists_.empty()) {
        list_ = std::move(world_.pass_lists_.back());
        world_.pass_lists_.pop_back();
    }
    list_.clear();
}

World::PassList::~PassList() {
    world_.pass_lists_.push_back(std::move(list_));
}

void World::snapshot(std::vector<Instance*>& out) const {
    out.clear();
    for (const auto& it : instances_)
        if (!it->removed) out.push_back(it.get());
}

void World::under_pointer(std::vector<Instance*>& out) const {
    out.clear();
    Box box{};
    for (const auto& it : instances_)
        if (!it->removed && it->box(box) && box.contains(pointer_x_, pointer_y_))
            out.push_back(it.get());
}

void World::dispatch(Event event, const std::vector<Instance*>& targets) {
    for (Instance* it : targets) {
        if (it->removed) continue;
        if (const Handler& h = it->type->handler(event)) h(*this, *it);
    }
}

void World::dispatch_all(Event event) {
    PassList all(*this);
    snapshot(*all);
    dispatch(event, *all);
}

void World::pointer_moved_to(double x, double y) {
    pointer_x_ = x;
    pointer_y_ = y;
    update_pointer_inside();
    settle_room_changes();
}

void World::update_pointer_inside() {
    PassList left(*this), entered(*this);
    Box box{};
    for (const auto& it : instances_) {
        if (it->removed) continue;
        const bool inside = it->box(box) && box.contains(pointer_x_, pointer_y_);
        if (inside == it->pointer_inside) continue;
        it->pointer_inside = inside;
        (inside ? *entered : *left).push_back(it.get());
    }
    // Leave and enter make one pass: a room change asked for by a leave waits until the
    // enters have run, like any other request.
    dispatch(Event::pointer_leave, *left);
    dispatch(Event::pointer_enter, *entered);
}

void World::enter_room(const Room& target, bool game_start) {
    pending_room_ = nullptr;
    room_random_.reset();  // a room's own generator ends with it
    instances_.clear();
    room_ = &target;
    room_entered_at_ = frame_count_;
    room_speed_ = target.speed;
    ground_.reset();

    PassList placed_list(*this);
    std::vector<Instance*>& placed = *placed_list;
    for (const Placement& p : target.placements) {
        auto instance = std::make_unique<Instance>();
        instance->id = next_id_++;
        instance->type = p.type;
        instance->x = p.x;
        instance->y = p.y;
        instance->xscale = p.xscale;
        instance->yscale = p.yscale;
        instance->face = p.face ? p.face : p.type->face;
        instance->image_speed = p.image_speed.value_or(p.type->image_speed);
        placed.push_back(instance.get());
        instances_.push_back(std::move(instance));
    }
    dispatch(Event::create, placed);
    if (target.on_create) target.on_create(*this);
    if (game_start) dispatch_all(Event::game_start);
    dispatch_all(Event::room_start);
}

void World::settle_room_changes() {
    for (int i = 0; i < max_chained_room_changes && pending_room_; ++i)
        enter_room(*pending_room_, false);
}

void World::animate() {
    PassList all(*this);
    snapshot(*all);
    for (Instance* it : *all) {
        if (it->removed || !it->face) continue;
        const double frames = std::max(it->face->frames, 1);
        it->image_index += it->image_speed;
        bool ended = false;
        if (at_least(it->image_index, frames)) {
            it->image_index = std::fmod(it->image_index, frames);
            if (equal(it->image_index, frames) || equal(it->image_index, 0)) it->image_index = 0;
            ended = true;
        } else if (it->image_index < 0 && !equal(it->image_index, 0)) {
            it->image_index = std::fmod(it->image_index, frames) + frames;
            ended = true;
        }
        if (ended)
            if (const Handler& h = it->type->handler(Event::animation_end)) h(*this, *it);
    }
}

void World::draw() {
    canvas_.begin();
    PassList order(*this);
    snapshot(*order);
    // Larger depths first; equal depths in creation order (ids grow with creation), so the
    // sort is stable without the buffer a stable sort would ask for.
    std::sort(order->begin(), order->end(), [](const Instance* a, const Instance* b) {
        if (a->type->depth != b->type->depth) return a->type->depth > b->type->depth;
        return a->id < b->id;
    });
    for (Instance* it : *order) {
        if (it->removed) continue;
        if (const Handler& h = it->type->handler(Event::draw))
            h(*this, *it);
        else
            draw_self(*it);
    }
    canvas_.finish();
}

void World::purge_removed() {
    std::erase_if(instances_, [](const auto& it) { return it->removed; });
}

}  // namespace engine
