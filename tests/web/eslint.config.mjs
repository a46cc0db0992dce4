// ESLint's recommended rules over the browser's scripts (the page's modules, the painter, the
// service worker, the build's and the server's node scripts, the leaderboard's board page), the
// browser tests and the browser benchmark. scripts/test runs it from the top of the tree,
// before the browser tests, with no warning allowed:
//   tests/web/node_modules/.bin/eslint -c tests/web/eslint.config.mjs --max-warnings 0
import js from "@eslint/js";
import globals from "globals";

// Where paint.js reads the flat form, its codes and field places are the names the web build
// prints from platform/host/flat.h ("flat-layout"), never numbers of its own.
const flatLayoutByName = "the flat form's codes and field places are flat-layout's names (platform/host/flat.h)";

export default [
  {ignores: ["build/**", "**/node_modules/**"]},
  js.configs.recommended,
  {
    // What the browser runs: the syntax the build targets (esbuild --target=es2020).
    // AUTOMATION: true in the tests' site, false in the players' (esbuild writes it in).
    files: ["platform/web/**/*.js"],
    languageOptions: {ecmaVersion: 2020, sourceType: "module", globals: {...globals.browser, AUTOMATION: "readonly"}},
  },
  {
    files: ["platform/web/paint.js"],  // a worker's script as well as the page's
    languageOptions: {globals: {...globals.browser, ...globals.worker, AUTOMATION: "readonly"}},
    rules: {
      "no-restricted-syntax": ["error",
        {selector: "MemberExpression[computed=true][object.name='ops'] Literal", message: flatLayoutByName},
        {selector: "SwitchStatement[discriminant.object.name='ops'] > SwitchCase > Literal", message: flatLayoutByName}],
    },
  },
  {
    files: ["server/page/**/*.js"],  // the leaderboard's board page: a classic script
    languageOptions: {ecmaVersion: 2020, sourceType: "script", globals: globals.browser},
  },
  {
    files: ["platform/web/sw.js"],
    languageOptions: {sourceType: "script", globals: globals.serviceworker},
  },
  {
    files: ["platform/web/**/*.mjs"],
    languageOptions: {sourceType: "module", globals: globals.node},
  },
  {
    // Node's, and what they hand the page to run (page.evaluate) is the browser's.
    files: ["tests/web/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: {sourceType: "module", globals: {...globals.node, ...globals.browser}},
  },
];
