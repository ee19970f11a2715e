#!/usr/bin/python3
"""Soak run of the demo game under a private Xvfb, with scripted input.

Not a test (scripts/soak runs it; timings depend on the machine and its
load).  Plays Coin Island for a number of minutes, one input cycle per
minute: save ('k'), walk (e/d, arrows, s/f), turn, jump, look with the
mouse, open the main and the options menu and close them again, load ('l').
Meanwhile it samples the program's resident memory (VmRSS of
/proc/PID/status) and prints:

  - RSS after the first minute and at the end, their ratio: PASS when the
    end is within 10 % of the first-minute value;
  - the frame period measured by the game script itself (bench/soak/
    frame_probe.lua: time between two lua_loop calls, not capped like the
    engine's own period): PASS when no frame outside loading takes more
    than 200 ms.  A frame counts as loading when the engine logged a load,
    a game save or a region build during it ("Loading ...", "Saving game
    into file", "Loaded N regions", "==== ..."); that frame and the next one
    are left out of the verdict and reported on their own;
  - in the sanitizer mode: no sanitizer report on standard error and exit
    status 0; with --leak-check also a leak check at exit in which only
    blocks allocated by Mesa, freeglut or OpenAL may remain.  Memory and frame
    figures of a sanitizer build are shown but not judged.

Everything the run logged lands in --out: stdout.txt, stderr.txt,
samples.csv, frames.csv and screenshots taken in the middle of the run.

Standard library only, on top of tests/integration/harness.py.
"""

import argparse
import bisect
import csv
import math
import os
import re
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "integration"))
sys.dont_write_bytecode = True  # keep the source tree clean
import harness  # noqa: E402

RSS_TOLERANCE = 0.10
FRAME_LIMIT_MS = 200
BASELINE_S = 60.0
CYCLE_S = 60.0

# Keys the script polls must stay down for a few frames (a tap may go down
# and up within one frame); shorter than the X auto-repeat delay.
HOLD_S = 0.4

# One minute of play (about 45 s of steps, then idle until the next minute).
#   ("hold", keys, s)  keys down together for s seconds, then up
#   ("tap", key)       one press and release (keys handled as events: menus)
#   ("click", x, y)    left click at window pixel (x, y), then the pointer
#                      goes back to the window's centre
#   ("look", steps)    mouse look: steps small moves to the right, as many to
#                      the left
#   ("wait", s)
#   ("until", s)       waits until s seconds after the cycle's start
#   ("shot", name)     screenshot, in the middle minute only
CYCLE = [
    ("hold", ("k",), HOLD_S),                 # save the game
    ("hold", ("e",), 3.0),                    # walk forward
    ("shot", "midrun-play"),                  # the player in the open, beside the house
    ("hold", ("e", "Left"), 2.0),             # walk in a curve
    ("hold", ("space",), HOLD_S), ("wait", 1.0),
    ("hold", ("e", "space"), HOLD_S), ("hold", ("e",), 1.5),   # jump while walking
    ("hold", ("s",), 1.5), ("hold", ("f",), 1.5),              # sideways
    ("hold", ("Up",), 2.0), ("hold", ("Right",), 2.0), ("hold", ("Down",), 2.0),
    ("look", 8),
    ("hold", ("d",), 3.0),                    # walk back
    ("tap", "Escape"), ("wait", 1.0),         # main menu
    ("click", 100, 282), ("wait", 1.0),       # its options item
    ("shot", "midrun-options"),
    ("tap", "x"), ("wait", 1.0),              # any key: back to the main menu
    ("tap", "Escape"), ("wait", 1.0),         # playing again
    ("tap", "Escape"), ("wait", 1.0),
    ("click", 100, 182), ("wait", 1.0),       # resume item
    ("until", 40.0),
    ("hold", ("l",), HOLD_S),                 # load the game saved above
    ("hold", ("e",), 2.0), ("hold", ("space",), HOLD_S), ("hold", ("d",), 2.0),
]
# While playing, the game turns the camera by the pointer's offset from the
# window's centre at every motion event and puts the pointer back there, so
# the pointer rests at the centre; net turns and walks of a cycle are about
# zero, and the load puts the player back where the cycle saved.
CENTRE = (400, 300)
LOOK_STEP_PX = 40

# Leak check at exit: Mesa, freeglut and OpenAL keep blocks until the end.
LEAK_REPORT_START = "ERROR: LeakSanitizer: detected memory leaks"
LEAK_BLOCK = re.compile(r"^(Direct|Indirect) leak of (\d+) byte\(s\) in \d+ object\(s\) allocated from:\n"
                        r"((?:[ \t]+#\d+ .*\n?)+)", re.M)
LEAK_FRAME = re.compile(r"#\d+ (0x[0-9a-f]+)")
SANITIZER_RUNTIME = re.compile(r"^lib(asan|ubsan|lsan)\.so")
ALLOWED_LEAKERS = re.compile(r"^(swrast_dri\.so|libgallium.*|libGL.*\.so.*|libglapi\.so.*|libLLVM.*|"
                             r"libglut\.so.*|libopenal\.so.*)$")
PROBE_LINE = re.compile(r"^lua print: soak frame (-?\d+) (-?\d+)$")
LOADING_LINE = re.compile(r"^(Loading |Saving game into file |Loaded \d+ regions|====)")


def fail(message):
    sys.exit("soak: " + message)


class Sampler(threading.Thread):
    """Reads VmRSS, open descriptors and threads of the program every `interval` s."""

    def __init__(self, game, start, interval):
        super().__init__(name="soak-sampler", daemon=True)
        self.game = game
        self.start_time = start
        self.interval = interval
        # (seconds since play started, rss kB, fds, threads, stdout lines so far, load average)
        self.samples = []
        self.stopped = threading.Event()
        self.lock = threading.Lock()

    def sample(self):
        pid = self.game.process.pid
        try:
            with open("/proc/%d/status" % pid) as status:
                fields = dict(line.split(":", 1) for line in status if ":" in line)
            fds = len(os.listdir("/proc/%d/fd" % pid))
        except OSError:
            return None  # the program has ended
        with open("/proc/loadavg") as loadavg:
            load = float(loadavg.read().split()[0])
        row = (time.monotonic() - self.start_time, int(fields["VmRSS"].split()[0]), fds,
               int(fields["Threads"]), len(self.game.lines()), load)
        with self.lock:
            self.samples.append(row)
        return row

    def run(self):
        n = 0
        while not self.stopped.is_set():
            self.sample()
            n += 1
            delay = self.start_time + n * self.interval - time.monotonic()
            if delay > 0:
                self.stopped.wait(delay)

    def stop(self):
        self.stopped.set()
        self.join()


class Driver:
    """Plays the cycles through xdotool (keys reach only the window under the pointer)."""

    def __init__(self, game, out, shot_minute):
        self.game = game
        self.out = out
        self.shot_minute = shot_minute
        self.minute = 0
        self.shots = []
        self.steps = []  # (stdout lines when the step began, minute, step), to place slow frames
        self.overruns = []

    def hold(self, keys, seconds):
        for key in keys:
            self.game.key_down(key)
        time.sleep(seconds)
        for key in reversed(keys):
            self.game.key_up(key)

    def look(self, steps):
        # Each move is one motion event (a frame apart, after the game's warp).
        for dx in [LOOK_STEP_PX] * steps + [-LOOK_STEP_PX] * steps:
            self.game.move(CENTRE[0] + dx, CENTRE[1])
            time.sleep(0.1)
        self.game.move(*CENTRE)

    def cycle(self, start):
        for step in CYCLE:
            kind, args = step[0], step[1:]
            self.steps.append((len(self.game.lines()), self.minute, step))
            if kind == "hold":
                self.hold(*args)
            elif kind == "tap":
                self.game.key(args[0])
            elif kind == "click":
                self.game.click(*args)
                time.sleep(0.1)
                self.game.move(*CENTRE)
            elif kind == "look":
                self.look(*args)
            elif kind == "wait":
                time.sleep(args[0])
            elif kind == "until":
                delay = start + args[0] - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                else:
                    self.overruns.append((self.minute, -delay))
            elif kind == "shot":
                if self.minute == self.shot_minute:
                    path = os.path.join(self.out, args[0] + ".png")
                    self.game.screenshot(save=path)
                    self.shots.append(path)
            harness.check(self.game.running(), "the game ended during minute %d\n%s" % (
                self.minute, self.game._describe()))


def frames_from(lines):
    """[(line index, engine time ms, period ms, loading)] of every probe line.

    A period spans what was logged since the previous probe line; it counts
    as loading when a loading line is among them, and so does the next one."""
    frames = []
    loading_seen = False
    previous_loading = False
    for index, line in enumerate(lines):
        m = PROBE_LINE.match(line)
        if m:
            frames.append((index, int(m.group(1)), int(m.group(2)), loading_seen or previous_loading,
                           loading_seen))
            previous_loading = loading_seen
            loading_seen = False
        elif LOADING_LINE.match(line):
            loading_seen = True
    return frames


def describe_periods(periods):
    if not periods:
        return "none"
    ordered = sorted(periods)
    p99 = ordered[max(0, -(-99 * len(ordered) // 100) - 1)]
    return "%d frames, median %g ms, p99 %d ms, max %d ms" % (len(periods), statistics.median(periods), p99,
                                                             ordered[-1])


def sample_nearest(samples, seconds):
    return min(samples, key=lambda s: abs(s[0] - seconds))


def module_of(pc, maps):
    for low, high, path in maps:
        if low <= pc < high:
            return os.path.basename(path) or "anonymous mapping"
    return "unmapped"


def report_leaks(stderr, maps):
    """Sorts the leaks reported at exit by the library whose code allocated
    each block (its innermost frame outside the sanitizer runtime), placed
    with the address map taken before the quit: Mesa's driver is unloaded at
    exit, so the report itself names no module for it.  Prints the totals;
    returns stderr without the leak report and whether every leak belongs to
    Mesa, freeglut or OpenAL."""
    start = stderr.find(LEAK_REPORT_START)
    if start < 0:
        print("leak check at exit: no leak reported")
        return stderr, True
    end = stderr.find("\n", stderr.find("SUMMARY: AddressSanitizer", start))
    end = len(stderr) if end < 0 else end + 1
    report_text = stderr[start:end]
    start = stderr.rfind("\n", 0, start) + 1  # the "==PID==" prefix of the first line
    by_library = {}
    foreign = []
    for kind, size, frames in LEAK_BLOCK.findall(report_text):
        pcs = [int(pc, 16) for pc in LEAK_FRAME.findall(frames)]
        owners = [m for m in (module_of(pc, maps) for pc in pcs) if not SANITIZER_RUNTIME.search(m)]
        owner = owners[0] if owners else "sanitizer runtime"
        total = by_library.setdefault(owner, [0, 0])
        total[0] += 1
        total[1] += int(size)
        if not ALLOWED_LEAKERS.search(owner):
            foreign.append("%s leak of %s bytes, allocated in %s:\n%s" % (kind, size, owner, frames.rstrip()))
    print("leak check at exit (blocks by the library that allocated them):")
    for owner, (count, size) in sorted(by_library.items()):
        print("  %-28s %4d leaks, %10d bytes%s" % (owner, count, size, "" if ALLOWED_LEAKERS.search(owner)
                                                   else "   <- not Mesa, freeglut or OpenAL"))
    for text in foreign:
        print(text)
    return stderr[:start] + stderr[end:], not foreign


def report(args, samples, lines, stderr, status, driver, maps):
    """Prints the figures; returns the list of failed verdicts."""
    failed = []
    frames = frames_from(lines)
    play = [f for f in frames if not f[3]]
    loading = [f for f in frames if f[3]]
    judged = args.mode == "release"

    print("\n==== per minute (RSS at the minute's end; frames whose period spans a load left out)")
    print("minute  RSS MB  (min..max)          fds  threads  frames  fps    max period ms  loading frames"
          "  load avg")
    minutes = {}
    for s in samples:
        minutes.setdefault(max(0, math.ceil(round(s[0]) / 60.0) - 1), []).append(s)
    first_line, previous = 0, None
    for minute in sorted(minutes):
        inside = minutes[minute]
        last_line = inside[-1][4]
        in_minute = [f for f in frames if first_line <= f[0] < last_line]
        played = [f[2] for f in in_minute if not f[3]]
        span = inside[-1][0] - (previous[0] if previous else 0.0)
        print("%6d  %6.1f  (%6.1f..%6.1f)  %5d  %7d  %6d  %5.1f  %13s  %14d  %8.1f" % (
            minute + 1, inside[-1][1] / 1024.0, min(s[1] for s in inside) / 1024.0,
            max(s[1] for s in inside) / 1024.0, inside[-1][2], inside[-1][3], len(in_minute),
            len(in_minute) / span if span > 0 else 0.0, max(played) if played else "-",
            len(in_minute) - len(played), max(s[5] for s in inside)))
        first_line, previous = last_line, inside[-1]

    print("\n==== resident memory (VmRSS, sampled every %g s)" % args.sample)
    base = sample_nearest(samples, BASELINE_S)
    end = samples[-1]
    ratio = end[1] / base[1]
    rss_ok = abs(ratio - 1.0) <= RSS_TOLERANCE
    print("after the first minute (t = %.0f s): %d kB (%.1f MB)" % (base[0], base[1], base[1] / 1024.0))
    print("at the end             (t = %.0f s): %d kB (%.1f MB)" % (end[0], end[1], end[1] / 1024.0))
    print("peak: %.1f MB; open descriptors %d -> %d; threads %d -> %d" % (
        max(s[1] for s in samples) / 1024.0, base[2], end[2], base[3], end[3]))
    verdict = ("PASS" if rss_ok else "FAIL") if judged else "not judged in a sanitizer build"
    print("ratio end / first minute: %.3f (within %d %%: %s)" % (ratio, RSS_TOLERANCE * 100, verdict))
    if judged and not rss_ok:
        failed.append("resident memory")

    print("\n==== frame period (time between lua_loop calls, engine clock in ms)")
    print("outside loading: %s" % describe_periods([f[2] for f in play]))
    print("loading frames (left out): %s" % describe_periods([f[2] for f in loading]))
    print("all frames: %s" % describe_periods([f[2] for f in frames]))
    worst = sorted(play, key=lambda f: -f[2])[:8]
    step_starts = [step[0] for step in driver.steps]
    for index, clock, period, _, _ in worst:
        context = [line for line in lines[max(0, index - 6):index] if not PROBE_LINE.match(line)]
        at = bisect.bisect_right(step_starts, index) - 1
        during = "minute %d, %s" % (driver.steps[at][1] + 1, " ".join(map(str, driver.steps[at][2]))) \
            if at >= 0 else "before the first cycle"
        print("  %4d ms at engine time %d ms (%s)%s" % (period, clock, during, (
            "; logged before it: " + " | ".join(context)) if context else ""))
    slow = [f for f in play if f[2] > FRAME_LIMIT_MS]
    frame_ok = bool(play) and not slow
    verdict = ("PASS" if frame_ok else "FAIL") if judged else "not judged in a sanitizer build"
    print("frames above %d ms outside loading: %d (%s)" % (FRAME_LIMIT_MS, len(slow), verdict))
    if judged and not frame_ok:
        failed.append("frame period")

    print("\n==== the run")
    print("exit status after Escape, q: %s" % status)
    print("machine: %d cores; load average (1 min) during the run %.1f .. %.1f" % (
        os.cpu_count(), min(s[5] for s in samples), max(s[5] for s in samples)))
    leaks_ok = True
    if args.leak_check:
        stderr, leaks_ok = report_leaks(stderr, maps)
        if not leaks_ok:
            failed.append("leak at exit")
    markers = [m for m in harness.SANITIZER_MARKERS if m in stderr]
    if status != 0 and not (args.leak_check and status == harness.SANITIZER_EXIT_CODE and leaks_ok
                            and not markers):
        failed.append("exit status")
    if args.mode == "sanitize":
        print("sanitizer report on stderr%s: %s" % (" (beside the leak check)" if args.leak_check else "",
                                                    ", ".join(markers) if markers else "none"))
    if markers:
        failed.append("sanitizer report")
    saves = sum(1 for line in lines if line.startswith("Saving game into file "))
    loads = sum(1 for line in lines if line.startswith("Loading game from file "))
    print("game saves %d, game loads %d, coins collected %d" % (
        saves, loads, sum(1 for line in lines if line.startswith("lua print: coin "))))
    for minute, late in driver.overruns:
        print("input cycle of minute %d ran %.1f s late" % (minute + 1, late))
    for path in driver.shots:
        print("screenshot: %s" % path)
    return failed


def write_logs(out, samples, lines, stdout, stderr):
    with open(os.path.join(out, "stdout.txt"), "w") as f:
        f.write(stdout)
    with open(os.path.join(out, "stderr.txt"), "w") as f:
        f.write(stderr)
    with open(os.path.join(out, "samples.csv"), "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["seconds", "rss_kb", "fds", "threads", "stdout_lines", "load_average"])
        writer.writerows([("%.1f" % s[0],) + s[1:] for s in samples])
    with open(os.path.join(out, "frames.csv"), "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["engine_ms", "period_ms", "left_out", "loading_logged"])
        writer.writerows([(f[1], f[2], int(f[3]), int(f[4])) for f in frames_from(lines)])


def address_map(pid):
    """[(low, high, path)] of the process's mappings."""
    maps = []
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            fields = line.split(None, 5)
            low, high = (int(a, 16) for a in fields[0].split("-"))
            maps.append((low, high, fields[5].strip() if len(fields) > 5 else ""))
    return maps


def environment(args):
    env = {"ALSOFT_DRIVERS": "null",
           "UBSAN_OPTIONS": "print_stacktrace=1:exitcode=%d" % harness.SANITIZER_EXIT_CODE}
    env["ASAN_OPTIONS"] = "detect_leaks=%d:exitcode=%d" % (args.leak_check, harness.SANITIZER_EXIT_CODE)
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the cubeworld program")
    parser.add_argument("--mode", choices=("release", "sanitize"), default="release",
                        help="sanitize: judge sanitizer reports instead of memory and frame figures")
    parser.add_argument("--minutes", type=float, help="length of play (default 20, sanitize 5)")
    parser.add_argument("--sample", type=float, default=5.0, help="seconds between memory samples")
    parser.add_argument("--leak-check", action="store_true",
                        help="sanitize: leak check at exit; only leaks of Mesa, freeglut and OpenAL pass")
    parser.add_argument("--out", required=True, help="folder for logs, samples and screenshots")
    args = parser.parse_args()
    if args.minutes is None:
        args.minutes = 20.0 if args.mode == "release" else 5.0
    if args.minutes < 1.5:
        fail("at least 1.5 minutes: the memory baseline is taken after the first one")
    if args.leak_check and args.mode != "sanitize":
        fail("--leak-check needs --mode sanitize")
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith((".png", ".txt", ".csv")):
            os.remove(os.path.join(out, name))

    display = harness.PrivateDisplay()
    os.environ["DISPLAY"] = display.start()
    with open(os.path.join(ROOT, "demo", "world.lua")) as f:
        script = f.read()
    with open(os.path.join(HERE, "frame_probe.lua")) as f:
        script += f.read()
    duration = args.minutes * 60.0
    print("soak: %s build %s, %g minutes of play on %s" % (args.mode, args.binary, args.minutes,
                                                            os.environ["DISPLAY"]), flush=True)
    game = harness.Game(files=harness.SHELL_FILES, write={"world.lua": script}, binary=args.binary,
                        env=environment(args), time_limit=duration + 600)
    sampler = None
    try:
        game.start()
        game.wait_ready(timeout=180)
        game.move(*CENTRE)
        driver = Driver(game, out, shot_minute=int(args.minutes // 2))
        driver.hold(("Return",), HOLD_S)        # past the help picture
        start = time.monotonic()
        sampler = Sampler(game, start, args.sample)
        sampler.start()
        while (driver.minute + 1) * CYCLE_S <= duration:
            cycle_start = start + driver.minute * CYCLE_S
            delay = cycle_start - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            driver.cycle(cycle_start)
            driver.minute += 1
            row = sampler.samples[-1]
            print("soak: minute %d done, RSS %.1f MB" % (driver.minute, row[1] / 1024.0), flush=True)
        driver.steps.append((len(game.lines()), driver.minute - 1, ("idle until the end",)))
        delay = start + duration - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        sampler.stop()
        harness.check(sampler.sample() is not None, "the game ended before the end\n" + game._describe())
        maps = address_map(game.process.pid)
        game.key("Escape")
        time.sleep(1.0)
        game.key("q")
        status = game.wait_exit(timeout=120)
        lines, stdout, stderr = game.lines(), game.stdout, game.stderr
    except harness.CaseFailure as error:
        if sampler:
            sampler.stopped.set()
        write_logs(out, sampler.samples if sampler else [], game.lines() if game.process else [],
                   game.stdout if game.process else "", game.stderr if game.process else "")
        fail("%s\n(logs in %s)" % (error, out))
    finally:
        game.close()
        display.stop()

    write_logs(out, sampler.samples, lines, stdout, stderr)
    failed = report(args, sampler.samples, lines, stderr, status, driver, maps)
    print("\nlogs, samples and screenshots: %s" % out)
    print("soak: %s" % ("FAIL (" + ", ".join(failed) + ")" if failed else "PASS"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
