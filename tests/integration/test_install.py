"""cmake --install: the engine, its world tool, the new-game starter and the
demo under a prefix; the installed starter makes a game without the source
tree, and the installed engine plays it from another folder."""

import os
import shutil
import subprocess
import tempfile

from harness import DEFAULT_BIN, Game, check

INSTALLED_PROGRAMS = ("cubeworld", "worldtool", "cubeworld-new-game")


def build_dir():
    return os.path.dirname(os.path.abspath(os.environ.get("CUBEWORLD_BIN") or DEFAULT_BIN))


def run(command, **kwargs):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, check=False,
                          **kwargs)
    check(done.returncode == 0, "%s failed (%d):\n%s%s" % (
        " ".join(command), done.returncode, done.stdout.decode(errors="replace"),
        done.stderr.decode(errors="replace")))
    return done.stdout.decode(errors="replace")


def test_installed_starter_makes_a_game_the_installed_engine_plays_from_elsewhere():
    root = tempfile.mkdtemp(prefix="cubeworld-install-")
    try:
        prefix = os.path.join(root, "prefix")
        run([shutil.which("cmake") or "cmake", "--install", build_dir(), "--prefix", prefix])
        bin_dir = os.path.join(prefix, "bin")
        for program in INSTALLED_PROGRAMS:
            check(os.access(os.path.join(bin_dir, program), os.X_OK), "not installed: bin/" + program)
        demo = os.path.join(prefix, "share", "cubeworld", "demo")
        check(os.path.isfile(os.path.join(demo, "world.dat")), "the demo is not installed")

        # Only the prefix's programs on the path, no build folder named: the
        # starter must take everything from the prefix.
        env = {"PATH": bin_dir + ":/usr/bin:/bin", "HOME": root}
        game_folder = os.path.join(root, "games", "mine")
        said = run([os.path.join(bin_dir, "cubeworld-new-game"), game_folder], env=env, cwd=root)
        check("Play it:  '%s/cubeworld' '%s'" % (bin_dir, game_folder) in said, "the starter said:\n" + said)
        for name in ("world.dat", "world.lua", "models/coin.obj", "sound/pickup.wav"):
            check(os.path.isfile(os.path.join(game_folder, name)), "the new game lacks " + name)

        for folder in (game_folder, demo):
            with Game(binary=os.path.join(bin_dir, "cubeworld"), args=[folder]) as game:
                game.wait_ready()
                game.wait_for_line("==== Loading world done", from_start=True)
                check(not os.path.exists(os.path.join(game.dir, "extensions.txt")),
                      "the engine did not play in %s" % folder)
                game.key("Escape", "q")
                game.expect_exit(0)
    finally:
        shutil.rmtree(root, ignore_errors=True)
