// Share on a result room: the system's share sheet where the browser has one, else the
// clipboard. The card of bests goes as a picture where the browser shares files (phones):
// the card's part of the canvas as a PNG file; else its text, as any share.
export function makeShare({game, painter, notice}) {
  const last = {text: undefined, picture: undefined};  // what was shared last, for the tests

  function shareText(text) {
    if (navigator.share) {
      navigator.share({text}).catch(() => {});
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(text).then(() => notice.say(`Copied: "${text.split("\n")[0]}"`),
                                               () => notice.say("This browser did not let the game copy it."));
    } else {
      notice.say("This browser can neither share nor copy.");
    }
  }
  function shareCard(text, area) {
    painter.ask("png", {kind: "png", area}).then(({blob}) => {
      const file = blob && new File([blob], "colour-reflex-bests.png", {type: "image/png"});
      if (file && navigator.canShare && navigator.canShare({files: [file]})) {
        last.picture = file.name;
        navigator.share({files: [file], text}).catch(() => {});
      } else {
        shareText(text);
      }
    });
  }
  return {
    // Called inside the player's tap, as the share sheet asks: shares what the game asks to.
    afterPress() {
      const calls = game();
      const text = calls.share();
      if (!text) return;
      last.text = text;
      // The card alone: its part of the canvas, as the game names it.
      const area = [0, 1, 2, 3].map((i) => Math.round(calls.shareArea(i)));
      if (calls.sharePicture() === 1 && navigator.canShare) shareCard(text, area);
      else shareText(text);
    },
    last: () => last,
  };
}
