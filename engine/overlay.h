// What a frame host draws above the world and lets see input first: a game's own layers
// (for this game a pause, a first-launch card, Share and the press flash), behind the one
// small interface the host knows. The host maps input to room units, offers it here first,
// holds the world's frames while the overlay asks, and lowers the overlay's drawing with the
// world's, through the same looks.
#pragma once

#include <optional>
#include <string>

#include "engine/draw.h"

namespace engine {

// A lift is the last finger leaving the screen: a finger is no longer over anything once it
// is lifted, so what it lay over gets its pointer leave (a mouse stays where it is).
enum class PointerKind { move, press, release, lift };

class Overlay {
  public:
    virtual ~Overlay() = default;

    // A pointer event in room units, before the game sees it: true when the overlay took
    // it (the game then sees nothing of it).
    virtual bool pointer(PointerKind kind, double room_x, double room_y) = 0;
    // The Back key, before the game: true when the overlay took it.
    virtual bool back() = 0;
    // The platform lost the player (a window without focus, a hidden page).
    virtual void attention_lost() = 0;
    // Seconds of real time passing, whether game frames run or not.
    virtual void tick(double seconds) = 0;
    // While true, no frame of the game runs and time not run is forgotten.
    virtual bool holds_frames() const = 0;

    // Its drawing, in room units, on a canvas of its own that the host lowers above the
    // game's picture.
    virtual void draw(Canvas& canvas) const = 0;
    // The colour the overlay's faces stand on, and of the screen beside the room while it
    // covers the room; none for the room's own.
    virtual std::optional<Colour> ground() const = 0;

    // The text a player asked to share since the last take; empty if none.
    virtual std::string take_share() = 0;
    // Whether the share last taken is a card, best shared as a picture of the room where
    // the platform can make one (else its text).
    virtual bool share_as_picture() const { return false; }
    // Where in the room that picture stands (room units), when it is a part of the room
    // (the card alone, without the room's buttons); none for the whole room.
    struct PictureArea {
        double left, top, right, bottom;
    };
    virtual std::optional<PictureArea> share_picture_area() const { return std::nullopt; }
    // A short word from the platform to the player about what it did ("Copied to the
    // clipboard"), shown for a moment; a line break parts two lines.
    virtual void tell(std::string text) { (void)text; }
};

}  // namespace engine
