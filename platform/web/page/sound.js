// The game's sounds play through one audio context, kept on the module's object as
// colourReflexAudio (main.cpp reads it there). Browsers let it start (or resume) only inside a
// pointer event or key press of the player's, once they count it as the player's gesture;
// sounds before that are left out.
export function makeSound(module) {
  // gesture: whether the browser counts this event as the player's gesture, where it cannot
  // say itself (no navigator.userActivation).
  return function startAudio(gesture) {
    if (navigator.userActivation ? !navigator.userActivation.isActive : !gesture) return;
    try {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      if (!module.colourReflexAudio) module.colourReflexAudio = new AudioContext();
      else if (module.colourReflexAudio.state !== "running") module.colourReflexAudio.resume().catch(() => {});
    } catch {
      // no sound, the game goes on
    }
  };
}
