#!/usr/bin/python3
"""Drives the real cubeworld program in an X window, as a user would.

A case is a function in a tests/integration/test_*.py file:

    from harness import Game, SHELL_FILES

    def test_escape_then_q_quits():
        with Game(files=SHELL_FILES) as game:
            game.wait_ready()
            game.key("Escape", "q")
            game.expect_exit(0)

Each case gets a fresh temporary directory holding only the data files it
names, runs the program there under $DISPLAY with a time limit, and ends
with only the processes it started killed.  Run one case by hand with
    tests/integration/harness.py tests/integration/test_shell.py test_escape_then_q_quits
(without DISPLAY the runner starts its own Xvfb).

Standard library only: this runs on Debian's /usr/bin/python3.
"""

import ctypes
import importlib.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("CUBEWORLD_SOURCE_DIR") or os.path.dirname(os.path.dirname(HERE))
DEMO_DIR = os.path.join(SOURCE_DIR, "demo")
DEFAULT_BIN = os.path.join(SOURCE_DIR, "build", "test", "cubeworld")

# The first convert on PATH may not be ImageMagick's.
CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"

FIRST_DRAW_LINE = "================ Initialized, first draw ..."
INITIALIZING_LINE = "================ Initializing ..."
FATAL_REPORT_START = "ERROR : The program aborted unexpectedly."


def demo_files(exclude=()):
    """Every top-level file and directory of demo/ but the excluded ones."""
    names = sorted(os.listdir(DEMO_DIR)) if os.path.isdir(DEMO_DIR) else []
    return [n for n in names if n not in exclude]


# What the program needs to start and show its menus: the demo world.
SHELL_FILES = demo_files()

# Sanitizer reports must never pass as a clean run or as the fatal report's
# exit status 1, so they get exit codes of their own.
SANITIZER_EXIT_CODE = 86
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

MAIN_WINDOW_SIZE = (800, 600)

# Every time limit of a case (waits, the program's run) is multiplied by this
# factor, for runs on a deliberately slow program (CUBEWORLD_TEST_FRAME_DELAY_MS).
TIME_SCALE = float(os.environ.get("CUBEWORLD_TEST_TIMEOUT_SCALE") or 1)


def scaled(seconds):
    return seconds * TIME_SCALE


class CaseFailure(AssertionError):
    """A check of an integration case failed."""


def fail(message):
    raise CaseFailure(message)


def check(condition, message):
    if not condition:
        fail(message)


def _run(cmd, timeout=15, input_bytes=None):
    """Runs a helper tool (xdotool, xwininfo, ImageMagick) and returns its stdout bytes."""
    try:
        done = subprocess.run(cmd, input=input_bytes, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        fail("helper command timed out: %s" % " ".join(cmd))
    if done.returncode != 0:
        fail("helper command failed (%d): %s\n%s" % (done.returncode, " ".join(cmd),
                                                   done.stderr.decode(errors="replace")))
    return done.stdout


def _die_with_parent():
    """Runs in the child before exec: a harness killed from outside takes its children along."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _merged_options(current, defaults):
    """Adds key=value defaults to a sanitizer option string without overriding the caller's."""
    parts = [p for p in (current or "").split(":") if p]
    keys = {p.split("=", 1)[0] for p in parts}
    parts += ["%s=%s" % (k, v) for k, v in defaults if k not in keys]
    return ":".join(parts)


# ---------------------------------------------------------------- X display

class PrivateDisplay:
    """An Xvfb server of our own; -displayfd picks a free display number."""

    def __init__(self, screen="1024x768x24"):
        self.screen = screen
        self.process = None
        self.name = None

    def start(self, timeout=20):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=_die_with_parent)
        os.close(write_fd)
        data = b""
        deadline = time.monotonic() + timeout
        try:
            while not data.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                ready, _, _ = select.select([read_fd], [], [], max(0.0, remaining))
                if not ready:
                    fail("Xvfb did not report its display within %g s" % timeout)
                chunk = os.read(read_fd, 64)
                if not chunk:
                    fail("Xvfb ended before reporting its display (status %s)" % self.process.poll())
                data += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_fd)
        self.name = ":" + data.decode().strip()
        return self.name

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


# ------------------------------------------------------------------ windows

_TREE_LINE = re.compile(r"^\s*(0x[0-9a-fA-F]+) .*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$")


def list_windows():
    """All windows below the root: {id: (width, height, abs_x, abs_y)}."""
    out = _run(["xwininfo", "-root", "-tree"]).decode(errors="replace")
    windows = {}
    for line in out.splitlines():
        m = _TREE_LINE.match(line)
        if m:
            w, h, _, _, ax, ay = (int(v) for v in m.groups()[1:])
            windows[m.group(1)] = (w, h, ax, ay)
    return windows


def window_info(wid):
    """(width, height, abs_x, abs_y, viewable) of one window, or None once it is gone."""
    done = subprocess.run(["xwininfo", "-id", wid], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=15, check=False)
    if done.returncode != 0:
        return None
    text = done.stdout.decode(errors="replace")

    def field(name):
        m = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(name), text, re.M)
        return int(m.group(1))

    viewable = re.search(r"Map State:\s*IsViewable", text) is not None
    return (field("Width"), field("Height"), field("Absolute upper-left X"),
            field("Absolute upper-left Y"), viewable)


# ------------------------------------------------------------------- images

class Image:
    """A screenshot of the game window; coordinates are window pixels, origin top-left."""

    def __init__(self, ppm, origin=(0, 0)):
        self.ppm = ppm
        # Parts of a window outside the screen are not captured: a window at
        # (-1, -1) yields a picture whose first pixel is window pixel (1, 1).
        self.origin = origin
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        check(fields[0] == b"P6", "screenshot is not a binary PPM")
        self.captured_width, self.captured_height, self.maxval = (int(f) for f in fields[1:])
        self.bytes_per_sample = 1 if self.maxval < 256 else 2
        self.data = ppm[pos + 1:]
        check(len(self.data) >= self.captured_width * self.captured_height * 3 * self.bytes_per_sample,
              "truncated screenshot")

    @property
    def width(self):
        return self.origin[0] + self.captured_width

    @property
    def height(self):
        return self.origin[1] + self.captured_height

    def pixel(self, x, y):
        """(r, g, b) in 0..255 at window pixel (x, y); alpha is dropped."""
        cx, cy = x - self.origin[0], y - self.origin[1]
        check(0 <= cx < self.captured_width and 0 <= cy < self.captured_height,
              "pixel (%d, %d) is outside the captured window area" % (x, y))
        n = self.bytes_per_sample
        i = (cy * self.captured_width + cx) * 3 * n
        if n == 1:
            return tuple(self.data[i:i + 3])
        return tuple(int.from_bytes(self.data[i + 2 * k:i + 2 * k + 2], "big") * 255 // self.maxval
                     for k in range(3))

    def _clip(self, x0, y0, x1, y1):
        """A rectangle cut to the captured area (window row and column 0 may lie off screen)."""
        return (max(x0, self.origin[0]), max(y0, self.origin[1]), min(x1, self.width), min(y1, self.height))

    def brightness(self, x, y):
        """Mean of the three channels at (x, y), 0..255."""
        return sum(self.pixel(x, y)) / 3.0

    def mean_brightness(self, x0, y0, x1, y1):
        """Mean brightness over the captured pixels x0 <= x < x1, y0 <= y < y1."""
        x0, y0, x1, y1 = self._clip(x0, y0, x1, y1)
        total = count = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                total += self.brightness(x, y)
                count += 1
        check(count > 0, "empty rectangle")
        return total / count

    def changed_pixels(self, other, x0, y0, x1, y1, threshold=60):
        """How many pixels of the rectangle differ from another screenshot by
        more than `threshold` in brightness."""
        x0, y0, x1, y1 = self._clip(x0, y0, x1, y1)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if abs(self.brightness(x, y) - other.brightness(x, y)) > threshold)

    def difference(self, other, x0, y0, x1, y1, step=2):
        """Mean absolute channel difference to another screenshot over the
        rectangle x0 <= x < x1, y0 <= y < y1 (every `step`-th pixel), 0..255."""
        x0, y0, x1, y1 = self._clip(x0, y0, x1, y1)
        total = count = 0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                total += sum(abs(a - b) for a, b in zip(self.pixel(x, y), other.pixel(x, y)))
                count += 3
        check(count > 0, "empty rectangle")
        return total / count

    def save(self, path):
        """Writes the picture as PNG (or any format ImageMagick names by extension)."""
        _run([CONVERT, "ppm:-", path], input_bytes=self.ppm)
        return path


class Picture:
    """A picture file with alpha (any format ImageMagick reads), e.g. a sprite's source."""

    def __init__(self, path):
        pam = _run([CONVERT, path, "-depth", "8", "-alpha", "on", "pam:-"])
        header, _, data = pam.partition(b"ENDHDR\n")
        fields = dict(line.split(b" ", 1) for line in header.splitlines()[1:] if b" " in line)
        self.width, self.height = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
        check(int(fields[b"DEPTH"]) == 4 and int(fields[b"MAXVAL"]) == 255, "unexpected PAM from " + path)
        self.data = data
        self._opaque = None

    def pixel(self, x, y):
        """(r, g, b, a) at (x, y), origin top-left."""
        i = (y * self.width + x) * 4
        return tuple(self.data[i:i + 4])

    def opaque_pixels(self):
        """[(x, y)] of the fully opaque pixels."""
        if self._opaque is None:
            w = self.width
            self._opaque = [(i % w, i // w) for i, a in enumerate(self.data[3::4]) if a == 255]
        return self._opaque


_pictures = {}


def demo_picture(name):
    """The Picture of a file of demo/, read once."""
    if name not in _pictures:
        _pictures[name] = Picture(os.path.join(DEMO_DIR, name))
    return _pictures[name]


def shown_fraction(image, picture, x=0, y=0, tolerance=40, samples=4000):
    """Which share of the picture's opaque pixels the screenshot shows, unscaled
    with its top-left corner at window pixel (x, y), each channel within
    `tolerance` (about `samples` of them are compared).  Pixels outside the
    captured area count as not shown."""
    if isinstance(picture, str):
        picture = demo_picture(picture)
    points = picture.opaque_pixels()
    check(points, "the picture has no opaque pixel")
    points = points[::max(1, len(points) // samples)]
    shown = 0
    for px, py in points:
        wx, wy = x + px, y + py
        cx, cy = wx - image.origin[0], wy - image.origin[1]
        if not (0 <= cx < image.captured_width and 0 <= cy < image.captured_height):
            continue
        got = image.pixel(wx, wy)
        if all(abs(a - b) <= tolerance for a, b in zip(got, picture.pixel(px, py)[:3])):
            shown += 1
    return shown / len(points)


# --------------------------------------------------------------------- game

class _FrameCounter(threading.Thread):
    """Counts the bytes the program writes after each event pump
    (CUBEWORLD_TEST_FRAME_FD)."""

    def __init__(self, fd, cond):
        super().__init__(name="reader-frames", daemon=True)
        self.fd = fd
        self.cond = cond
        self.count = 0
        self.eof = False

    def run(self):
        while True:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                chunk = b""
            with self.cond:
                if chunk:
                    self.count += len(chunk)
                else:
                    self.eof = True
                self.cond.notify_all()
            if not chunk:
                os.close(self.fd)
                return


class _StreamReader(threading.Thread):
    """Collects one output stream of the program as it arrives."""

    def __init__(self, pipe, cond, name):
        super().__init__(name="reader-" + name, daemon=True)
        self.pipe = pipe
        self.cond = cond
        self.chunks = []
        self.lines = []
        self.partial = b""
        self.eof = False

    def run(self):
        fd = self.pipe.fileno()
        while True:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            with self.cond:
                if not chunk:
                    if self.partial:
                        self.lines.append(self.partial.decode(errors="replace"))
                        self.partial = b""
                    self.eof = True
                    self.cond.notify_all()
                    return
                self.chunks.append(chunk)
                data = self.partial + chunk
                *complete, self.partial = data.split(b"\n")
                self.lines.extend(line.decode(errors="replace") for line in complete)
                self.cond.notify_all()

    def text(self):
        return b"".join(self.chunks).decode(errors="replace")


def _matcher(pattern):
    if isinstance(pattern, re.Pattern):
        return pattern.search
    return lambda line: line if pattern in line else None


# Games started and not closed yet; the runner closes what a case left open.
_open_games = []


class Game:
    """One run of the program in a fresh directory.

    files: data files to copy; each entry is a path relative to demo/ (a file
        or a whole directory, copied to the same relative path) or a pair
        (source path, destination path relative to the run directory).
    write: {destination path: str or bytes} files written into the directory.
    args: command-line arguments after the program path.
    env: extra environment variables (None as a value removes one).
    time_limit: seconds after which the program is killed and the case fails.
    window_size: the size of the window to look for; None takes any new window.
    sound_capture: record what is played through OpenAL Soft's wave backend
        into self.sound_file (complete once the program has ended).
    """

    def __init__(self, files=(), write=None, args=(), env=None, time_limit=60,
                 window_size=MAIN_WINDOW_SIZE, sound_capture=False, binary=None):
        self.files = list(files)
        self.write = dict(write or {})
        self.args = [str(a) for a in args]
        self.extra_env = dict(env or {})
        self.time_limit = time_limit
        self.window_size = window_size
        self.sound_capture = sound_capture
        self.binary = binary or os.environ.get("CUBEWORLD_BIN") or DEFAULT_BIN
        self.dir = None
        self._root = None
        self.sound_file = None
        self.process = None
        self.wid = None
        self.expired = False
        self.last_screenshot = None
        self._pointer = None
        self._cond = threading.Condition()
        self._readers = {}
        self._cursors = {"stdout": 0, "stderr": 0}
        self._frames = None
        self._watchdog = None

    # -- set-up and tear-down

    def __enter__(self):
        return self.start()

    def __exit__(self, exc_type, exc, tb):
        try:
            if exc_type is None:
                self.check_no_sanitizer_report()
        except CaseFailure:
            self._save_artifacts()
            self.close()
            raise
        if exc_type is not None:
            self._save_artifacts()
        self.close()
        return False

    def start(self):
        check(os.environ.get("DISPLAY"), "DISPLAY is not set (run through ctest or harness.py)")
        check(os.access(self.binary, os.X_OK), "program not found: %s (set CUBEWORLD_BIN)" % self.binary)
        _open_games.append(self)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def _start(self):
        # The program's directory holds only the case's files; the harness's own
        # files (sound capture) live next to it.
        self._root = tempfile.mkdtemp(prefix="cubeworld-case-")
        self.dir = os.path.join(self._root, "run")
        os.mkdir(self.dir)
        self._populate()
        env = self._environment()
        # The program signals each event pump on this pipe: cases wait for
        # frames, never for seconds.
        frame_read, frame_write = os.pipe()
        env["CUBEWORLD_TEST_FRAME_FD"] = str(frame_write)
        self._windows_before = set(list_windows())
        try:
            self.process = subprocess.Popen(
                [os.path.abspath(self.binary)] + self.args, cwd=self.dir, env=env,
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                pass_fds=(frame_write,), start_new_session=True, preexec_fn=_die_with_parent)
        except BaseException:
            os.close(frame_read)
            raise
        finally:
            os.close(frame_write)
        self._frames = _FrameCounter(frame_read, self._cond)
        self._frames.start()
        for name, pipe in (("stdout", self.process.stdout), ("stderr", self.process.stderr)):
            reader = _StreamReader(pipe, self._cond, name)
            reader.start()
            self._readers[name] = reader
        self._watchdog = threading.Timer(scaled(self.time_limit), self._expire)
        self._watchdog.daemon = True
        self._watchdog.start()

    def _populate(self):
        for entry in self.files:
            if isinstance(entry, (tuple, list)):
                source, dest = entry
            else:
                source, dest = os.path.join(DEMO_DIR, entry), entry
            target = os.path.join(self.dir, dest)
            os.makedirs(os.path.dirname(target) or self.dir, exist_ok=True)
            if os.path.isdir(source):
                shutil.copytree(source, target, dirs_exist_ok=True)
            elif os.path.isfile(source):
                shutil.copyfile(source, target)
            else:
                fail("data file not found: %s" % source)
        for dest, content in self.write.items():
            target = os.path.join(self.dir, dest)
            os.makedirs(os.path.dirname(target) or self.dir, exist_ok=True)
            with open(target, "wb") as f:
                f.write(content.encode() if isinstance(content, str) else content)

    def _environment(self):
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = _merged_options(env.get("ASAN_OPTIONS"), [
            ("detect_leaks", "0"), ("exitcode", str(SANITIZER_EXIT_CODE))])
        env["UBSAN_OPTIONS"] = _merged_options(env.get("UBSAN_OPTIONS"), [
            ("print_stacktrace", "1"), ("exitcode", str(SANITIZER_EXIT_CODE))])
        env.setdefault("ALSOFT_DRIVERS", "null")
        if self.sound_capture:
            self.sound_file = os.path.join(self._root, "sound-capture.wav")
            conf = os.path.join(self._root, "sound-capture.conf")
            with open(conf, "w") as f:
                f.write("[general]\ndrivers=wave\nsample-type=int16\nchannels=mono\n"
                        "frequency=22050\n[wave]\nfile=%s\n" % self.sound_file)
            env["ALSOFT_CONF"] = conf
            env.pop("ALSOFT_DRIVERS", None)
        for key, value in self.extra_env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = str(value)
        return env

    def _expire(self):
        self.expired = True
        self.kill()

    def kill(self):
        """Kills the program and anything it started (its own process group)."""
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()

    def close(self):
        """Kills the program if it still runs and removes the directory
        (kept when CUBEWORLD_KEEP_DIRS=1).  Safe to call twice."""
        if self in _open_games:
            _open_games.remove(self)
        if self._watchdog:
            self._watchdog.cancel()
        self.kill()
        for reader in self._readers.values():
            reader.join(timeout=5)
        if self._frames:
            self._frames.join(timeout=5)
        if self.process:
            self.process.stdout.close()
            self.process.stderr.close()
        if self._root and os.environ.get("CUBEWORLD_KEEP_DIRS") != "1":
            shutil.rmtree(self._root, ignore_errors=True)

    # -- output

    @property
    def stdout(self):
        with self._cond:
            return self._readers["stdout"].text()

    @property
    def stderr(self):
        with self._cond:
            return self._readers["stderr"].text()

    def lines(self, stream="stdout"):
        with self._cond:
            return list(self._readers[stream].lines)

    def _describe(self):
        status = self.process.poll() if self.process else None
        state = "running" if status is None else "ended with status %d" % status
        if self.expired:
            state = "killed after the time limit of %g s" % scaled(self.time_limit)
        return "program %s\n--- stdout (last lines):\n%s\n--- stderr (last lines):\n%s" % (
            state, "\n".join(self.lines("stdout")[-25:]), "\n".join(self.lines("stderr")[-25:]))

    def wait_for_line(self, pattern, timeout=30, stream="stdout", from_start=False):
        """Waits for a line containing `pattern` (a str, or a compiled regex searched
        in the line).  Searches after the line of the previous match on that stream
        unless from_start.  Returns the line (str pattern) or the match (regex)."""
        match = _matcher(pattern)
        timeout = scaled(timeout)
        deadline = time.monotonic() + timeout
        with self._cond:
            reader = self._readers[stream]
            index = 0 if from_start else self._cursors[stream]
            while True:
                while index < len(reader.lines):
                    found = match(reader.lines[index])
                    index += 1
                    if found:
                        self._cursors[stream] = index
                        return found
                if reader.eof:
                    break
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    break
                self._cond.wait(min(remaining, 0.5))
            ended = reader.eof
        if ended:
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
            fail("%s ended without a line matching %r\n%s" % (
                stream, getattr(pattern, "pattern", pattern), self._describe()))
        fail("no %s line matching %r within %g s\n%s" % (
            stream, getattr(pattern, "pattern", pattern), timeout, self._describe()))

    def check_no_sanitizer_report(self):
        err = self.stderr
        for marker in SANITIZER_MARKERS:
            check(marker not in err, "sanitizer report on stderr:\n" + err[-6000:])

    # -- exit

    def wait_exit(self, timeout=30):
        """Waits for the program to end; returns its exit status."""
        timeout = scaled(timeout)
        try:
            status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            fail("program still running after %g s\n%s" % (timeout, self._describe()))
        for reader in self._readers.values():
            reader.join(timeout=5)
        check(not self.expired, self._describe())
        return status

    def expect_exit(self, status, timeout=30):
        got = self.wait_exit(timeout)
        check(got == status, "expected exit status %d, got %d\n%s" % (status, got, self._describe()))

    def running(self):
        return self.process.poll() is None

    # -- window

    def wait_for_window(self, timeout=30):
        """Finds the program's window: a window that appeared since start, of
        window_size when given, and viewable.  Returns its id."""
        timeout = scaled(timeout)
        deadline = time.monotonic() + timeout
        while True:
            check(self.running(), "program ended before its window appeared\n" + self._describe())
            candidates = []
            seen = []
            for wid, (w, h, _, _) in list_windows().items():
                if wid in self._windows_before:
                    continue
                seen.append("%s %dx%d" % (wid, w, h))
                if self.window_size and (w, h) != tuple(self.window_size):
                    continue
                if self.window_size is None and (w < 64 or h < 64):
                    continue
                info = window_info(wid)
                if info and info[4]:
                    candidates.append((int(wid, 16), wid))
            if candidates:
                self.wid = max(candidates)[1]  # the newest one
                return self.wid
            if time.monotonic() > deadline:
                fail("no new %s window within %g s (new windows: %s)\n%s" % (
                    "x".join(map(str, self.window_size or ("any",))), timeout,
                    ", ".join(seen) or "none", self._describe()))
            time.sleep(0.05)

    def wait_ready(self, timeout=30):
        """Waits for the first-draw log line and the window, then for the
        program's loop to run a few frames."""
        self.wait_for_line(FIRST_DRAW_LINE, timeout)
        self.wait_for_window(timeout)
        self.wait_frames()
        return self

    def frames(self):
        """How many event pumps the program has signalled so far."""
        with self._cond:
            return self._frames.count

    def wait_frames(self, count=3, timeout=30):
        """Waits until the program has pumped its events `count` more times.
        Input sent before the call has then been handled, and a frame drawn
        after it shown, once count >= 3 (the first pump may have started
        before the input arrived; the frame that handles it is shown by the
        swap before the third)."""
        timeout = scaled(timeout)
        deadline = time.monotonic() + timeout
        with self._cond:
            target = self._frames.count + count
            while self._frames.count < target:
                if self._frames.eof:
                    break
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    break
                self._cond.wait(min(remaining, 0.5))
            reached = self._frames.count >= target
        check(reached, "the program did not run %d more frames within %g s\n%s" % (
            count, timeout, self._describe()))

    def wait_handled(self):
        """Waits until everything sent so far has been handled and shown."""
        self.wait_frames(3)

    def window_geometry(self):
        """(width, height, abs_x, abs_y) of the window now."""
        info = window_info(self._window())
        check(info is not None, "the window is gone\n" + self._describe())
        return info[:4]

    def _window(self):
        if self.wid is None:
            self.wait_for_window()
        return self.wid

    # -- input

    def _pointer_inside(self):
        # Keys reach only the window under the pointer.  By default the pointer
        # rests in the bottom-right corner, where a cursor sprite hanging from
        # it stays out of the picture.
        if self._pointer is None:
            w, h, _, _ = self.window_geometry()
            self._pointer = (w - 1, h - 1)
        _run(["xdotool", "mousemove", "--window", self._window(), str(self._pointer[0]), str(self._pointer[1])])

    def move(self, x, y):
        """Moves the pointer to window pixel (x, y)."""
        self._pointer = (x, y)
        _run(["xdotool", "mousemove", "--window", self._window(), str(x), str(y)])

    def click(self, x, y, button=1):
        """Moves the pointer to window pixel (x, y) and clicks (1 left, 2 middle, 3 right)."""
        self._pointer = (x, y)
        _run(["xdotool", "mousemove", "--window", self._window(), str(x), str(y), "click", str(button)])

    def mouse_down(self, button=1):
        self._pointer_inside()
        _run(["xdotool", "mousedown", str(button)])

    def mouse_up(self, button=1):
        self._pointer_inside()
        _run(["xdotool", "mouseup", str(button)])

    def key(self, *names, delay_ms=30):
        """Presses and releases keys in order (xdotool names: "Escape", "q", "Up", "Prior", "F1")."""
        self._pointer_inside()
        _run(["xdotool", "key", "--delay", str(delay_ms)] + list(names))

    def key_down(self, name):
        self._pointer_inside()
        _run(["xdotool", "keydown", name])

    def key_up(self, name):
        self._pointer_inside()
        _run(["xdotool", "keyup", name])

    def hold(self, name, until):
        """Holds a key down until until() returns (a wait on the program's log,
        screen or frames): a script polling the key sees it held."""
        self.key_down(name)
        try:
            return until()
        finally:
            self.key_up(name)

    def type(self, text, delay_ms=30):
        """Types text character by character."""
        self._pointer_inside()
        _run(["xdotool", "type", "--delay", str(delay_ms), text])

    # -- screen

    def screenshot(self, save=None):
        """Captures the window; returns an Image (and writes it to `save` when given)."""
        wid = self._window()
        info = window_info(wid)
        check(info is not None, "the window is gone\n" + self._describe())
        ppm = _run([IMPORT, "-window", wid, "-depth", "8", "ppm:-"])
        image = Image(ppm, origin=(max(0, -info[2]), max(0, -info[3])))
        self.last_screenshot = image
        if save:
            image.save(save)
        return image

    def wait_for_screen(self, predicate, what, timeout=15):
        """Takes screenshots until predicate(image) is true; returns that image."""
        timeout = scaled(timeout)
        deadline = time.monotonic() + timeout
        while True:
            check(self.running(), "program ended while waiting for: %s\n%s" % (what, self._describe()))
            image = self.screenshot()
            if predicate(image):
                return image
            if time.monotonic() > deadline:
                self._save_artifacts()
                fail("screen never showed: %s (within %g s)\n%s" % (what, timeout, self._describe()))
            time.sleep(0.03)

    def screen_holds(self, predicate, what, frames=20):
        """Once what was sent has been handled, checks that predicate(image)
        stays true on every screenshot while the program runs `frames` frames."""
        self.wait_handled()
        end = self.frames() + frames
        while True:
            check(self.running(), "program ended while checking: %s\n%s" % (what, self._describe()))
            done = self.frames() >= end
            image = self.screenshot()
            if not predicate(image):
                self._save_artifacts()
                fail("screen stopped showing: %s\n%s" % (what, self._describe()))
            if done:
                return image
            time.sleep(0.05)

    # -- sound

    def sound_stats(self):
        """`sox FILE -n stat` of the captured sound as {name: value}, e.g. "Maximum amplitude",
        "RMS amplitude", "Rough frequency"; call after the program ended."""
        check(self.sound_file, "Game(sound_capture=True) is needed for sound_stats")
        check(os.path.isfile(self.sound_file), "no sound was captured")
        done = subprocess.run(["sox", self.sound_file, "-n", "stat"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=30, check=False)
        check(done.returncode == 0, "sox failed: " + done.stderr.decode(errors="replace"))
        stats = {}
        for line in done.stderr.decode(errors="replace").splitlines():
            name, sep, value = line.partition(":")
            if sep:
                try:
                    stats[" ".join(name.split())] = float(value)
                except ValueError:
                    pass
        return stats

    # -- diagnostics

    def _save_artifacts(self):
        """Keeps logs and the last screenshot of a failed case for a person to look at."""
        out = os.environ.get("CUBEWORLD_ARTIFACTS")
        if not out:
            return
        try:
            os.makedirs(out, exist_ok=True)
            with open(os.path.join(out, "stdout.txt"), "w") as f:
                f.write(self.stdout)
            with open(os.path.join(out, "stderr.txt"), "w") as f:
                f.write(self.stderr)
            if self.last_screenshot:
                self.last_screenshot.save(os.path.join(out, "last-screenshot.png"))
            sys.stderr.write("artifacts of the failed case: %s\n" % out)
        except Exception as error:  # diagnostics must not hide the real failure
            sys.stderr.write("could not save artifacts: %s\n" % error)


# ------------------------------------------------------------------- runner

def _load_case_module(path):
    name = os.path.splitext(os.path.basename(path))[0]
    source = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(source)
    source.loader.exec_module(module)
    return module


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: harness.py CASE_FILE [FUNCTION...]\n")
        return 2
    sys.dont_write_bytecode = True  # keep the source tree clean
    # Cases import this file as "harness"; share one copy with the runner.
    sys.modules.setdefault("harness", sys.modules[__name__])
    sys.path.insert(0, HERE)
    module = _load_case_module(argv[1])
    names = argv[2:] or sorted(n for n in dir(module) if n.startswith("test_") and callable(getattr(module, n)))
    if os.environ.get("CUBEWORLD_ARTIFACTS"):
        shutil.rmtree(os.environ["CUBEWORLD_ARTIFACTS"], ignore_errors=True)  # no leftovers of older runs
    display = None
    if not os.environ.get("DISPLAY"):
        display = PrivateDisplay()
        os.environ["DISPLAY"] = display.start()
    failed = 0
    try:
        for name in names:
            started = time.monotonic()
            try:
                getattr(module, name)()
            except Exception:
                failed += 1
                traceback.print_exc()
                print("FAIL %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
            else:
                print("PASS %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
            finally:
                for game in list(_open_games):
                    game.close()
    finally:
        if display:
            display.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
