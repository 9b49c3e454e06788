"""Gribouk under Wine, driven from outside: a display, a Wine prefix, the game's windows.

The end-to-end tests' probe (tests/e2e/probe.cpp) finds the game's windows and posts
commands to them: probe("find" | "gone", MS, CLASS, CAPTION) or probe("command", CLASS, CAPTION, ID).
"""
import os
import shutil
import subprocess
import sys
import tempfile

TILES = sorted(["0", "1", "2", "3", "4", "10", "20", "30", "40"])
DATA_FILES = (["fond.bmp", "Gribo1.wav", "Gribo2.wav", "tada.wav"]
              + ["%s/%s.bmp" % (folder, value) for folder in ("boules", "formes") for value in TILES])
PATIENCE_MS = "60000"  # a safety net against a hang: a first Wine start can be slow

# Menu commands and dialog button ids of the game.
CMD_QUIT, CMD_OPTIONS, CMD_HIGH_SCORES = "40003", "40007", "40015"
ID_OK, ID_RAZ, ID_YES = "1", "2", "6"
OPTIONS_CAPTION = "Options de Gribouk"
SCORES_CAPTION = "Meilleurs Scores de Gribouk"


def given_prefix():
    """The Wine prefix tools/wine-run.sh gives the run (with --fresh, a new copy of a prefix that
    only wineboot has run in)."""
    prefix = os.environ.get("WINEPREFIX", "")
    if not prefix:
        raise RuntimeError("WINEPREFIX is not set: run under tools/wine-run.sh TEMPLATE --command")
    return prefix


def fresh_folder(work, name):
    path = os.path.join(work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


class Display:
    """The DISPLAY given, or an Xvfb of our own, stopped by its PID."""

    def __init__(self):
        self.process = None
        self.name = os.environ.get("DISPLAY", "")
        if self.name:
            return
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            self.name = ":" + reader.readline().strip()

    def stop(self):
        if self.process:
            self.process.kill()
            self.process.wait()


class Wine:
    """Wine in one prefix, quiet, without Mono, Gecko or menu entries of its own."""

    def __init__(self, prefix, display, probe):
        self.prefix = prefix
        self.probe_exe = probe
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d", DISPLAY=display.name)
        home = self.env.get("HOME", "")
        if not home or not os.path.isdir(home) or os.stat(home).st_uid != os.getuid():
            self.env["HOME"] = prefix + ".home"
            os.makedirs(self.env["HOME"], exist_ok=True)

    def call(self, args, timeout=300, cwd=None):
        return subprocess.run(args, env=self.env, cwd=cwd, timeout=timeout, capture_output=True)

    def start(self, *args, cwd=None, stderr=subprocess.DEVNULL):
        """Without our pipes: what it starts would hold them open until it ends."""
        return subprocess.run(["wine"] + list(args), env=self.env, cwd=cwd, timeout=300,
                              stdout=subprocess.DEVNULL, stderr=stderr).returncode

    def run(self, *args, **kwargs):
        return self.call(["wine"] + list(args), **kwargs)

    def wait(self):
        """Until every process of the prefix has ended, the installers' helpers included."""
        self.call(["wineserver", "-w"], timeout=300)

    def stop(self):
        self.call(["wineserver", "-k"], timeout=60)

    def unix_path(self, windows_path):
        return self.call(["winepath", "-u", windows_path]).stdout.decode().strip()

    def variable(self, name):
        return self.run("cmd", "/c", "echo %" + name + "%").stdout.decode("latin-1").strip()

    def probe(self, *args):
        """True when it succeeds; only the windows of a process named Gribouk.exe count.
        A failure is told on stderr with the probe's own words and the exit status."""
        with tempfile.TemporaryFile() as errors:  # a file: nothing holds it open as it would a pipe
            status = self.start(self.probe_exe, "Gribouk.exe", *args, stderr=errors)
            if status != 0:
                errors.seek(0)
                sys.stderr.write("probe %s: status %d\n%s" % (" ".join(args), status,
                                                               errors.read().decode("latin-1")))
        return status == 0


def drive_game_to_write_its_files(test, wine):
    """Options confirmed writes the settings; a confirmed reset writes the scores."""
    test.assertTrue(wine.probe("find", PATIENCE_MS, "std", "Gribouk"), "the game window did not open")
    test.assertTrue(wine.probe("command", "std", "Gribouk", CMD_OPTIONS))
    test.assertTrue(wine.probe("find", PATIENCE_MS, "#32770", OPTIONS_CAPTION))
    test.assertTrue(wine.probe("command", "#32770", OPTIONS_CAPTION, ID_OK))
    test.assertTrue(wine.probe("gone", PATIENCE_MS, "#32770", OPTIONS_CAPTION))
    test.assertTrue(wine.probe("command", "std", "Gribouk", CMD_HIGH_SCORES))
    test.assertTrue(wine.probe("find", PATIENCE_MS, "#32770", SCORES_CAPTION))
    test.assertTrue(wine.probe("command", "#32770", SCORES_CAPTION, ID_RAZ))
    test.assertTrue(wine.probe("find", PATIENCE_MS, "#32770", "Gribouk"), "no reset question")
    test.assertTrue(wine.probe("command", "#32770", "Gribouk", ID_YES))
    test.assertTrue(wine.probe("gone", PATIENCE_MS, "#32770", SCORES_CAPTION))


def quit_game(test, wine):
    test.assertTrue(wine.probe("command", "std", "Gribouk", CMD_QUIT))
    test.assertTrue(wine.probe("gone", PATIENCE_MS, "std", "Gribouk"), "the game did not quit")
