// The leaderboard's requests, sent with the page's fetch: the module hands one over
// (module.colourReflexSubmit), and its answer, the status and the text (0 and "" when no
// connection was made, or none came within 20 seconds), goes back to the game. The server
// answers CORS for the origins its operator gives it; the page sends no cookie.
export function makeLeaderboard({module, game}) {
  const answer = (status, text) => { if (game()) game().leaderboardAnswer(status, text); };
  module.colourReflexSubmit = (url, body) => {
    const settings = {method: "POST", headers: {"Content-Type": "application/json"}, body,
                      credentials: "omit", cache: "no-store", referrerPolicy: "no-referrer"};
    if (AbortSignal.timeout) settings.signal = AbortSignal.timeout(20000);
    fetch(url, settings)
      .then((response) => response.text().then((text) => answer(response.status, text)))
      .catch(() => answer(0, ""));
  };
}
