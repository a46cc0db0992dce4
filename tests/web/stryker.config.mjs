// Stryker, the JavaScript mutation tester, over the page's modules that the unit tests in
// unit/ reach: it plants its own faults in them one at a time and runs those tests (node's
// test runner, through Stryker's command runner) against each. Run by hand, from the top of
// the repository, never from CI:
//     tests/web/node_modules/.bin/stryker run tests/web/stryker.config.mjs
// (or `npm run mutate` in tests/web). The report: build/stryker/mutation.html.
export default {
  testRunner: "command",
  commandRunner: {command: "node --test tests/web/unit/"},
  mutate: ["platform/web/page/player_input.js", "platform/web/page/record_storage.js",
           "platform/web/page/leaderboard.js", "platform/web/page/text_field.js"],
  // The sandbox holds only what the unit tests read: the page's modules and the tests.
  ignorePatterns: ["/*", "!/platform/", "/platform/*", "!/platform/web/", "/platform/web/*", "!/platform/web/page/",
                   "!/tests/", "/tests/*", "!/tests/web/", "/tests/web/*", "!/tests/web/unit/"],
  tempDirName: "build/stryker-tmp",
  reporters: ["clear-text", "progress", "html"],
  htmlReporter: {fileName: "build/stryker/mutation.html"},
  concurrency: 2,
  timeoutMS: 10000,
  cleanTempDir: "always",
};
