#!/usr/bin/env python3
"""Colour Reflex's own mutation run: plants each fault of faults.txt in the source, one at a
time, rebuilds the debug tree (or the web tree, for the page's scripts) incrementally, runs
the tests the fault names and says whether they caught it; then the figures by area.

Run by hand from the top of a worktree whose debug (and web) trees are built, never from CI:
    tools/mutate/mutate.py                  every fault
    tools/mutate/mutate.py --area history   the faults of some areas (repeatable)
    tools/mutate/mutate.py --id daily-...   some faults by name (repeatable)
    tools/mutate/mutate.py --list           the table, checked against the source
A fault is planted in the worktree's own file and always taken out again (on an error, a
^C or a kill, and at the next start if the run was killed outright: the original is kept
in build/mutate/). Files with uncommitted changes are refused. Builds and tests run -j2.
Commit nothing while it runs: the fault being tried stands in the worktree.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time
from collections import OrderedDict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TABLE = Path(__file__).resolve().parent / "faults.txt"
WORK = ROOT / "build" / "mutate"
JOURNAL = WORK / "planted.json"
DEBUG = ROOT / "build" / "debug"
WEB = ROOT / "build" / "web"
TEST_SECONDS = 300  # a test run that takes longer has hung on the fault: caught
os.environ.setdefault("NODE_PATH", "/usr/share/nodejs")  # where emcc's tools find Debian's acorn (scripts/build-web)


def unescape(text):
    """The table's find and replace texts: \\n a new line, \\t a tab, \\\\ a backslash."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(text[i + 1], "\\" + text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_table():
    """The faults, each a dict of id, area, file, find, replace, tests (a list) and why."""
    faults, current = [], None
    for number, line in enumerate(TABLE.read_text().splitlines(), 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            current = None
            continue
        key, sep, value = line.partition(":")
        if not sep:
            sys.exit(f"{TABLE}:{number}: a line is 'key: value'")
        key, value = key.strip(), value.strip()
        if current is None:
            current = {"tests": [], "line": number}
            faults.append(current)
        if key == "tests":
            kind, _, what = value.partition(" ")
            if kind not in ("ctest", "node") or not what.strip():
                sys.exit(f"{TABLE}:{number}: tests are 'ctest REGEX' or 'node FILE'")
            current["tests"].append((kind, what.strip()))
        elif key in ("id", "area", "file", "why"):
            current[key] = value
        elif key in ("find", "replace"):
            current[key] = unescape(value)
        else:
            sys.exit(f"{TABLE}:{number}: unknown key {key}")
    seen = set()
    for f in faults:
        for key in ("id", "area", "file", "find", "replace"):
            if key not in f:
                sys.exit(f"{TABLE}:{f['line']}: the fault has no {key}")
        if not f["tests"]:
            sys.exit(f"{TABLE}:{f['line']}: the fault names no tests")
        if f["id"] in seen:
            sys.exit(f"{TABLE}:{f['line']}: a second fault named {f['id']}")
        seen.add(f["id"])
    return faults


def check(fault):
    """None when the fault can be planted (its text stands once in its file), else why not."""
    path = ROOT / fault["file"]
    if not path.is_file():
        return "no such file"
    count = path.read_text().count(fault["find"])
    if count != 1:
        return f"the text stands {count} times in the file (the table must follow the code)"
    if fault["find"] == fault["replace"]:
        return "the fault changes nothing"
    return None


def restore_leftover():
    """A run killed outright left a fault planted: its file gets its original back."""
    if not JOURNAL.exists():
        return
    planted = json.loads(JOURNAL.read_text())
    shutil.copyfile(WORK / "original", ROOT / planted["file"])
    JOURNAL.unlink()
    print(f"took out the fault {planted['id']} a killed run had left in {planted['file']}")


class Planted:
    """The fault in its file for the time of a with block, taken out whatever happens."""

    def __init__(self, fault):
        self.fault = fault
        self.path = ROOT / fault["file"]

    def __enter__(self):
        WORK.mkdir(parents=True, exist_ok=True)
        text = self.path.read_text()
        shutil.copyfile(self.path, WORK / "original")
        JOURNAL.write_text(json.dumps({"id": self.fault["id"], "file": self.fault["file"]}))
        self.path.write_text(text.replace(self.fault["find"], self.fault["replace"], 1))
        return self

    def __exit__(self, *exc):
        shutil.copyfile(WORK / "original", self.path)
        JOURNAL.unlink()
        return False


def run(command, cwd=ROOT, timeout=None, log=None):
    """The command's exit status; its output goes to log (a file), or nowhere. A run that
    passes its time is killed with its children and answers None."""
    with open(log or os.devnull, "a") as out:
        out.write(f"$ {' '.join(map(str, command))}\n")
        out.flush()
        p = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            return p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return None
        except BaseException:  # stopped: the command goes with the run
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            raise


_targets = {}


def ctest_targets(regex):
    """The build targets of the test programs a ctest regex selects."""
    if regex not in _targets:
        shown = subprocess.run(["ctest", "--test-dir", str(DEBUG), "--show-only=json-v1", "-R", regex],
                               capture_output=True, text=True, check=True)
        names = set()
        tests = json.loads(shown.stdout).get("tests", [])
        if not tests:
            sys.exit(f"ctest -R '{regex}' selects no test")
        for t in tests:
            program = Path(t["command"][0]).name
            if program not in ("cmake", "ctest", "sh", "bash"):
                names.add(program)
        _targets[regex] = sorted(names)
    return _targets[regex]


def build(fault, log):
    """Builds what the fault's tests run: true when it built."""
    if any(kind == "node" for kind, _ in fault["tests"]):
        if run(["cmake", "--build", str(WEB), "-j2"], log=log) != 0:
            return False
    targets = sorted({t for kind, what in fault["tests"] if kind == "ctest" for t in ctest_targets(what)})
    if targets:
        return run(["cmake", "--build", str(DEBUG), "-j2", "--target", *targets], log=log) == 0
    return True


def tests_pass(fault, log):
    """True when every test the fault names passes (the fault is missed); a hang is a failure."""
    for kind, what in fault["tests"]:
        if kind == "ctest":
            command = ["ctest", "--test-dir", str(DEBUG), "-j2", "--timeout", "120", "--output-on-failure",
                       "--stop-on-failure", "-R", what]
        else:
            command = ["node", "--test", what]
        if run(command, timeout=TEST_SECONDS, log=log) != 0:
            return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--area", action="append", default=[], help="only the faults of this area")
    parser.add_argument("--id", action="append", default=[], help="only this fault")
    parser.add_argument("--list", action="store_true", help="print the table, checked, and stop")
    parser.add_argument("--no-baseline", action="store_true",
                        help="skip the first run of each fault's tests on the source as it stands")
    args = parser.parse_args()

    faults = read_table()
    restore_leftover()
    chosen = [f for f in faults if (not args.area or f["area"] in args.area) and (not args.id or f["id"] in args.id)]
    if not chosen:
        sys.exit("no fault chosen")
    problems = [(f, check(f)) for f in chosen]
    if args.list:
        for f, problem in problems:
            print(f"{f['area']:14} {f['id']:40} {f['file']}{'  !! ' + problem if problem else ''}")
        areas = OrderedDict()
        for f in faults:
            areas[f["area"]] = areas.get(f["area"], 0) + 1
        print(", ".join(f"{a} {n}" for a, n in areas.items()), f"({len(faults)} faults)")
        return 1 if any(p for _, p in problems) else 0
    for f, problem in problems:
        if problem:
            sys.exit(f"{f['id']} ({f['file']}): {problem}")
    files = sorted({f["file"] for f in chosen})
    dirty = subprocess.run(["git", "status", "--porcelain", "--", *files], cwd=ROOT, capture_output=True,
                           text=True, check=True).stdout.strip()
    if dirty:
        sys.exit(f"uncommitted changes in files a fault goes into (commit or stash them first):\n{dirty}")
    for tree in [DEBUG] + ([WEB] if any(k == "node" for f in chosen for k, _ in f["tests"]) else []):
        if not (tree / "CMakeCache.txt").exists():
            sys.exit(f"{tree} is not configured (cmake --preset {tree.name}, then build it)")

    WORK.mkdir(parents=True, exist_ok=True)
    log = WORK / "log.txt"
    log.write_text("")
    # A ^C or a kill comes in as an exception, so the fault is taken out on the way up.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))

    if not args.no_baseline:
        print("the tests as they stand (each must pass before a fault is planted) ...", flush=True)
        plain = {"id": "baseline", "tests": sorted({t for f in chosen for t in f["tests"]})}
        if not build(plain, log) or not tests_pass(plain, log):
            sys.exit(f"the tests fail with no fault planted: see {log}")

    results = []
    try:
        for n, f in enumerate(chosen, 1):
            started = time.monotonic()
            with open(log, "a") as out:
                out.write(f"\n=== {f['id']}\n")
            with Planted(f):
                if not build(f, log):
                    outcome = "did not build"
                else:
                    outcome = "missed" if tests_pass(f, log) else "caught"
            results.append((f, outcome))
            print(f"[{n}/{len(chosen)}] {f['area']:14} {f['id']:44} {outcome} ({time.monotonic() - started:.0f} s)",
                  flush=True)
    except KeyboardInterrupt:
        print("stopped: the fault is taken out; the figures below are of the faults run so far")
    finally:
        # The trees built from the source as it stands again.
        print("rebuilding from the source as it stands ...", flush=True)
        run(["cmake", "--build", str(DEBUG), "-j2"], log=log)
        if any(k == "node" for f, _ in results for k, _ in f["tests"]):
            run(["cmake", "--build", str(WEB), "-j2"], log=log)

    areas = OrderedDict()
    for f, outcome in results:
        areas.setdefault(f["area"], []).append((f, outcome))
    lines = ["", f"{'area':16}{'caught':>8}{'of':>5}{'':>3}  missed"]
    caught_all = counted_all = 0
    for area, rows in areas.items():
        counted = [r for r in rows if r[1] != "did not build"]
        caught = sum(1 for r in counted if r[1] == "caught")
        caught_all += caught
        counted_all += len(counted)
        missed = ", ".join(f["id"] for f, o in rows if o == "missed")
        unbuilt = ", ".join(f["id"] for f, o in rows if o == "did not build")
        share = f"{100 * caught // len(counted)}%" if counted else "-"
        lines.append(f"{area:16}{caught:>8}{len(counted):>5}{share:>6}  {missed}"
                     + (f"  (did not build: {unbuilt})" if unbuilt else ""))
    if counted_all:
        lines.append(f"{'all':16}{caught_all:>8}{counted_all:>5}{100 * caught_all // counted_all:>5}%")
    report = "\n".join(lines)
    print(report)
    (WORK / "report.txt").write_text(report + "\n")
    print(f"\n(each fault's build and test output: {log})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
