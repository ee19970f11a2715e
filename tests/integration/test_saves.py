"""Saves killed at chosen system calls leave the old file or the new one.

A dry run of the save under strace lists the system calls that touch the
temporary file, the folder and a stale temporary; each later run kills the
program with SIGKILL on entry to one of them (the call itself does not
happen), with the same path filter, so the instant is the same on every
machine.  strace -D keeps the program's own pid, which names its temporary
("<name>.<pid>.saving"), so the filter can name that file before the start.
"""

import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import time

from harness import DEFAULT_BIN, Game, check, fail, scaled
from test_world import DATA_FILES
from worlds import STONE, cube_type, two_region_world

STRACE = "/usr/bin/strace"
TRACED_CALLS = "openat,write,fsync,close,rename,unlink,unlinkat,link,linkat"
GAME_BIN = os.environ.get("CUBEWORLD_BIN") or DEFAULT_BIN
# Every program of the build lands in the same folder.
WORLD_SAVE_DRIVER = os.path.join(os.path.dirname(GAME_BIN), "world_save_driver")


# ------------------------------------------------------------ traced runs

def traced_command(program, target, stale, trace_file="/dev/null", inject=""):
    """sh execs strace -D, which execs the program in the same process: "$$"
    is the program's pid.  The path filter is the temporary (as opened and as
    its descriptor resolves), the working folder (as opened and as its
    descriptor resolves), a stale temporary and the link that keeps the
    replaced file ("<name>.bak.<pid>.saving")."""
    check(os.access(STRACE, os.X_OK), STRACE + " is missing (scripts/setup installs it)")
    check(re.match(r"^[\w.]+$", target) and re.match(r"^[\w.]+$", stale), "plain names only")
    paths = ['"%s.$$.saving"' % target, '"$dir/%s.$$.saving"' % target, ".", '"$dir"', '"%s"' % stale,
             '"%s.bak.$$.saving"' % target, '"$dir/%s.bak.$$.saving"' % target]
    script = 'dir=$(pwd -P); exec %s -D -o %s -y -e trace=%s %s %s -- "$0"' % (
        STRACE, shlex.quote(trace_file), TRACED_CALLS, " ".join("-P " + p for p in paths), inject)
    return ["/bin/sh", "-c", script, program]


def kill_option(call, ordinal):
    return "--inject=%s:signal=KILL:when=%d" % (call, ordinal)


_LINE = re.compile(r"^(\w+)\((.*)$")


def read_trace(path, timeout=30):
    """[(call, rest of line)] of a trace, once strace has written the
    program's end ("+++ exited with 0 +++")."""
    deadline = time.monotonic() + scaled(timeout)
    while True:
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
        if lines and lines[-1].startswith("+++ "):
            break
        if time.monotonic() > deadline:
            fail("the trace %s did not end within %g s" % (path, timeout))
        time.sleep(0.05)
    calls = []
    for line in lines:
        m = _LINE.match(line)
        if m:
            calls.append((m.group(1), m.group(2)))
    return calls


class Instant:
    """A call of the save to kill the program at: the `ordinal`-th `call` of
    the filtered calls, and what the folder must hold afterwards."""

    def __init__(self, what, call, ordinal, replaced, temporary_left, stale_left, link_left=False,
                 backup_replaced=False):
        self.what = what
        self.call = call
        self.ordinal = ordinal
        self.replaced = replaced
        self.temporary_left = temporary_left
        self.stale_left = stale_left
        self.link_left = link_left
        self.backup_replaced = backup_replaced


def save_instants(calls, target, dry_pid, stale, backup=False):
    """The instants of one save in the dry run's filtered calls: the removal
    of the stale temporary, the creation of the temporary, spread writes to
    it, its sync, its close, (with `backup`: the link that keeps the
    replaced file), the rename, (the rename of the link over the backup),
    then the opening, the sync and the close of the folder."""
    temporary = "%s.%d.saving" % (target, dry_pid)
    on_temporary = re.compile(r"^\d+<[^>]*/%s>" % re.escape(temporary)).match
    on_folder = re.compile(r"^\d+<[^>]*>").match
    ordinals = []
    seen = {}
    for call, _ in calls:
        seen[call] = seen.get(call, 0) + 1
        ordinals.append(seen[call])

    def first(what, predicate, start=0):
        for i in range(start, len(calls)):
            if predicate(*calls[i]):
                return i
        fail("the dry run has no %s:\n%s" % (what, "\n".join(c + "(" + r for c, r in calls)))

    stale_removal = first("stale removal", lambda c, r: c in ("unlink", "unlinkat") and '"%s"' % stale in r)
    creation = first("creation", lambda c, r: c == "openat" and '"%s"' % temporary in r)
    rename = first("rename", lambda c, r: c == "rename" and r.startswith('"%s"' % temporary))
    writes = [i for i, (c, r) in enumerate(calls) if c == "write" and on_temporary(r)]
    check(writes and creation < writes[0] and writes[-1] < rename, "writes outside the save: %r" % writes)
    sync = first("sync", lambda c, r: c == "fsync" and on_temporary(r), creation)
    close = first("close", lambda c, r: c == "close" and on_temporary(r), creation)
    # On disk before it replaces the target, or a crash of the machine could
    # leave a renamed but empty file.
    check(writes[-1] < sync < close < rename, "the temporary is not synced and closed before the rename")
    link = backup_rename = None
    if backup:
        link_name = "%s.bak.%d.saving" % (target, dry_pid)
        link = first("link", lambda c, r: c in ("link", "linkat") and '"%s"' % link_name in r)
        backup_rename = first("backup rename", lambda c, r: c == "rename" and r.startswith('"%s"' % link_name))
        check(close < link < rename < backup_rename, "the link is not made between the close and the rename")
        rename_end = backup_rename
    else:
        rename_end = rename
    folder_open = first("folder opening", lambda c, r: c == "openat" and '"."' in r, rename_end)
    folder_sync = first("folder sync", lambda c, r: c == "fsync" and on_folder(r), folder_open)
    picked = [
        (stale_removal, "the removal of a stale temporary"),
        (creation, "the creation of the temporary"),
    ] + [(writes[k], "write %d of %d to the temporary" % (k + 1, len(writes)))
         for k in sorted({0, 1, len(writes) // 4, len(writes) // 2, 3 * len(writes) // 4, len(writes) - 1})
         if k < len(writes)] + [
        (sync, "the sync of the temporary"),
        (close, "the close of the temporary"),
    ] + ([(link, "the link to the replaced file")] if backup else []) + [
        (rename, "the rename"),
    ] + ([(backup_rename, "the rename of the link over the backup")] if backup else []) + [
        (folder_open, "the opening of the folder"),
        (folder_sync, "the sync of the folder"),
        (first("folder close", lambda c, r: c == "close" and on_folder(r), folder_sync), "the close of the folder"),
    ]
    return [Instant("%s (%s %d)" % (what, calls[i][0], ordinals[i]), calls[i][0], ordinals[i],
                    replaced=i > rename, temporary_left=creation < i <= rename, stale_left=i <= stale_removal,
                    link_left=backup and link < i <= backup_rename, backup_replaced=backup and i > backup_rename)
            for i, what in picked]


def ended_pid():
    """The pid of a process that has ended and been waited for."""
    child = subprocess.Popen(["/bin/true"])
    child.wait()
    return child.pid


def temporaries(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".saving"))


def check_kill_outcome(folder, target, instant, pid, old, new, kept, stale, backup_before=None):
    """After a save killed at `instant`: the target is the old file or the new
    one, and only the temporaries that instant may leave are there; with
    `backup_before` (what "<target>.bak" held), the backup is that or, once
    replaced, the old file."""
    with open(os.path.join(folder, target), "rb") as f:
        content = f.read()
    expected = new if instant.replaced else old
    check(content == expected, "killed at %s: %s is %s (%d bytes)" % (
        instant.what, target, "the old file" if content == old else
        "the new file" if content == new else "neither the old nor the new file", len(content)))
    temporary = "%s.%d.saving" % (target, pid)
    link = "%s.bak.%d.saving" % (target, pid)
    expected_left = sorted([kept] + ([temporary] if instant.temporary_left else []) +
                           ([stale] if instant.stale_left else []) + ([link] if instant.link_left else []))
    check(temporaries(folder) == expected_left, "killed at %s: temporaries %r, expected %r" % (
        instant.what, temporaries(folder), expected_left))
    if backup_before is not None:
        with open(os.path.join(folder, target + ".bak"), "rb") as f:
            kept_backup = f.read()
        check(kept_backup == (old if instant.backup_replaced else backup_before),
              "killed at %s: %s.bak is %s" % (instant.what, target, "the old file" if kept_backup == old else
                                               "as before" if kept_backup == backup_before else "neither"))
    if instant.link_left:
        with open(os.path.join(folder, link), "rb") as f:
            check(f.read() == old, "killed at %s: the link is not the replaced file" % instant.what)
    left = ""
    if instant.temporary_left:
        with open(os.path.join(folder, temporary), "rb") as f:
            partial = f.read()
        check(new.startswith(partial), "killed at %s: the temporary is not a beginning of the new file" %
              instant.what)
        left = ", its temporary holds %d of %d bytes" % (len(partial), len(new))
    print("killed at %s: %s is the %s file%s" % (instant.what, target, "new" if instant.replaced else "old", left),
          flush=True)


# ------------------------------------------------------------- world save

ZONES_PER_REGION = 125
SHADOW_POINTS = 1000  # one face of every zone: 12 kB of points


def large_world(with_added_zone=False):
    """About 24 MB: 16 regions of 125 zones, each zone with 12 kB of shadow
    points, in the region table the engine writes back unchanged.  The
    driver's save adds one zone without shadows to region (0, 0, 0)."""
    points = struct.pack("<%df" % (3 * SHADOW_POINTS), *[(i % 7) * 0.5 for i in range(3 * SHADOW_POINTS)])
    faces = struct.pack("<ii", -1, SHADOW_POINTS) + points + struct.pack("<i", 0) * 4
    origin, size = (-1, -1, -1), (5, 2, 5)
    parts = [b"WORLD", struct.pack("<ii", 1, 1), cube_type(STONE), struct.pack("<3i3i", *origin, *size)]
    for x in range(origin[0], origin[0] + size[0]):
        for y in range(origin[1], origin[1] + size[1]):
            for z in range(origin[2], origin[2] + size[2]):
                zones = []
                if y == 0 and x >= 0 and z >= 0:
                    for i in range(ZONES_PER_REGION):
                        center = (x * 320 + 5 + 10 * (i % 5), 5 + 10 * (i // 5 % 5), z * 320 + 5 + 10 * (i // 25))
                        zones.append(struct.pack("<3f3fii", *center, 10, 10, 10, 0, 0) + faces)
                if with_added_zone and (x, y, z) == (0, 0, 0):
                    zones.append(struct.pack("<3f3fii", 155, 305, 155, 10, 10, 10, 0, 0) + struct.pack("<i", 0) * 6)
                parts += [struct.pack("<ii", len(zones), 0)] + zones + [struct.pack("<ii", 0, 0)]
    return b"".join(parts)


def run_world_save(folder, command):
    """Runs a world save in the folder; returns (status, pid, output)."""
    process = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    try:
        out, err = process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        fail("the world save did not end within 60 s")
    if b"ERROR: AddressSanitizer" in err or b"runtime error:" in err:
        fail("sanitizer report:\n" + err.decode(errors="replace"))
    return process.returncode, process.pid, out.decode(errors="replace") + err.decode(errors="replace")


def test_world_save_killed_at_every_step_leaves_the_old_or_the_new_file():
    check(os.access(WORLD_SAVE_DRIVER, os.X_OK), "driver not built: " + WORLD_SAVE_DRIVER)
    root = tempfile.mkdtemp(prefix="cubeworld-saves-")
    try:
        folder = os.path.realpath(os.path.join(root, "run"))
        os.mkdir(folder)
        world = os.path.join(folder, "world.dat")
        old = large_world()
        # A temporary of a save that may still be running (this process),
        # and one of a process that has ended.
        kept = "world.dat.%d.saving" % os.getpid()
        stale = "world.dat.%d.saving" % ended_pid()

        backup_before = b"the backup before the save"

        def prepare(plant_stale):
            with open(world, "wb") as f:
                f.write(old)
            with open(world + ".bak", "wb") as f:
                f.write(backup_before)
            if plant_stale:
                with open(os.path.join(folder, stale), "wb") as f:
                    f.write(b"left by a killed save")

        with open(os.path.join(folder, kept), "wb") as f:
            f.write(b"being written")
        prepare(plant_stale=True)
        trace_file = os.path.join(root, "dry.trace")
        status, dry_pid, output = run_world_save(
            folder, traced_command(WORLD_SAVE_DRIVER, "world.dat", stale, trace_file))
        check(status == 0, "dry run failed (%d):\n%s" % (status, output))
        with open(world, "rb") as f:
            new = f.read()
        check(len(old) > 24_000_000 and new == large_world(with_added_zone=True),
              "the dry run saved %d bytes, not the world with one more zone" % len(new))
        check(temporaries(folder) == [kept], "after the dry run: %r" % temporaries(folder))
        with open(world + ".bak", "rb") as f:
            check(f.read() == old, "the dry run did not keep the replaced file as world.dat.bak")
        instants = save_instants(read_trace(trace_file), "world.dat", dry_pid, stale, backup=True)

        for n, instant in enumerate(instants):
            # Each run starts from the old file; the temporaries the earlier
            # killed runs left stay, and this run's save must remove them.
            prepare(plant_stale=n == 0)
            status, pid, output = run_world_save(folder, traced_command(
                WORLD_SAVE_DRIVER, "world.dat", stale, inject=kill_option(instant.call, instant.ordinal)))
            check(status == -9, "not killed at %s (status %d):\n%s" % (instant.what, status, output))
            check_kill_outcome(folder, "world.dat", instant, pid, old, new, kept, stale, backup_before)

        # The next start loads what the last kill left and saves without a
        # leftover; the temporary of the running process stays untouched.
        status, _, output = run_world_save(folder, [WORLD_SAVE_DRIVER])
        check(status == 0, "the next start failed (%d):\n%s" % (status, output))
        check(temporaries(folder) == [kept], "after the next start: %r" % temporaries(folder))
        with open(os.path.join(folder, kept), "rb") as f:
            check(f.read() == b"being written", "the running save's temporary was changed")
    finally:
        shutil.rmtree(root, ignore_errors=True)


# -------------------------------------------------------------- game save

SAVE_SCRIPT = """
frames = 0
function lua_onInitGame() setPlayerMovementNone() setGlobalVar("coins", 7) end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frames = frames + 1
  if frames == 2 then
    setPlayerPosition(12.5, 30, -7.25)
    setCameraAngleAndDistance(-20, 135, 40)
    saveGame("slot.sav")
  end
  if frames == 4 then quitGame() end
end
"""


def game_save(position, angle_y, angle_x, movement, coins):
    return (struct.pack("<5fii", *position, angle_y, angle_x, movement, 1) + struct.pack("<i", 5) + b"coins" +
            struct.pack("<i", coins))


OLD_SAVE = game_save((1, 2, 3), 0, 0, 0, 1)
# What the script's save holds: the player does not move (movement 3, none).
NEW_SAVE = game_save((12.5, 30, -7.25), 135, -20, 3, 7)


def game_run(command_args, kept, stale, plant_stale):
    write = {"world.dat": two_region_world(), "world.lua": SAVE_SCRIPT, "slot.sav": OLD_SAVE,
             kept: b"being written"}
    if plant_stale:
        write[stale] = b"left by a killed save"
    return Game(files=DATA_FILES, write=write, binary="/bin/sh", args=command_args, window_size=None)


def test_game_save_killed_at_every_step_leaves_the_old_or_the_new_file():
    kept = "slot.sav.%d.saving" % os.getpid()
    stale = "slot.sav.%d.saving" % ended_pid()
    root = tempfile.mkdtemp(prefix="cubeworld-saves-")
    try:
        trace_file = os.path.join(root, "dry.trace")
        dry_run = traced_command(GAME_BIN, "slot.sav", stale, trace_file)[1:]
        with game_run(dry_run, kept, stale, plant_stale=True) as game:
            game.expect_exit(0)
            dry_pid = game.process.pid
            with open(os.path.join(game.dir, "slot.sav"), "rb") as f:
                new = f.read()
            check(temporaries(game.dir) == [kept], "after the dry run: %r" % temporaries(game.dir))
        check(new == NEW_SAVE, "the dry run saved %r" % new)
        instants = save_instants(read_trace(trace_file), "slot.sav", dry_pid, stale)
    finally:
        shutil.rmtree(root, ignore_errors=True)

    # Every run starts with the stale temporary: only the kill before its
    # removal leaves it.
    for instant in instants:
        command = traced_command(GAME_BIN, "slot.sav", stale, inject=kill_option(instant.call, instant.ordinal))
        with game_run(command[1:], kept, stale, plant_stale=True) as game:
            status = game.wait_exit()
            check(status == -9, "not killed at %s (status %d)" % (instant.what, status))
            check_kill_outcome(game.dir, "slot.sav", instant, game.process.pid, OLD_SAVE, new, kept, stale)
