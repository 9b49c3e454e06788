"""Gribouk.exe and its Data folder deep in nested folders, with executable paths up to far
past the 260 characters of the system's short form: the game starts, works and quits
through its own loop.

Started as `wine PATH` starts it, since Wine's CreateProcess takes no path of more than
260 characters. Run by CTest inside tools/wine-run.sh with GRIBOUK_BUILD_DIR, GRIBOUK_PROBE
and GRIBOUK_WORK_DIR (see tests/packaging/packaging_test.py).
"""
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging"))
from wine_game import (CMD_OPTIONS, CMD_QUIT, ID_OK, OPTIONS_CAPTION, PATIENCE_MS, Display, Wine,
                       fresh_folder, given_prefix)

BUILD = os.environ.get("GRIBOUK_BUILD_DIR", "")
PROBE = os.environ.get("GRIBOUK_PROBE", "")
WORK = os.environ.get("GRIBOUK_WORK_DIR", "")

# 240: every path under 260 characters. 252: the tile pictures' paths reach 260.
# 259 and 260: the longest executable path of the short form and the first past it.
# 300 and 1000: every path in the long form.
LENGTHS = (240, 252, 259, 260, 300, 1000)


def deep_folder(root, exe_length):
    """A folder under root in which Gribouk.exe has a Windows path (Z:\\...) of that length."""
    length = exe_length - len("Z:") - len("/Gribouk.exe")
    folder = root
    while len(folder) < length:
        needed = length - len(folder)  # a separator and a name
        folder += "/" + "d" * (needed - 1 if needed <= 61 else 50)
    os.makedirs(folder)
    return folder


class DeepFolderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = Display()
        cls.wine = Wine(given_prefix(), cls.display, PROBE)

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        cls.display.stop()

    def test_runs_and_quits_from_every_depth(self):
        for length in LENGTHS:
            with self.subTest(length=length):
                self.run_from_depth(length)

    def run_from_depth(self, length):
        root = fresh_folder(WORK, "deep-%d" % length)
        folder = deep_folder(root, length)
        exe = os.path.join(folder, "Gribouk.exe")
        self.assertEqual(len("Z:" + exe), length)
        shutil.copy(os.path.join(BUILD, "Gribouk.exe"), exe)
        shutil.copytree(os.path.join(BUILD, "Data"), os.path.join(folder, "Data"))
        log = open(os.path.join(WORK, "deep-%d.log" % length), "wb")  # what Wine says, for a failure
        game = subprocess.Popen(["wine", exe], env=self.wine.env, cwd=root, stdout=log, stderr=log)
        try:
            probe = self.wine.probe
            self.assertTrue(probe("find", PATIENCE_MS, "std", "Gribouk"), "no game window")
            # Confirmed options rebuild the tile folder, repaint and save in the current directory.
            self.assertTrue(probe("command", "std", "Gribouk", CMD_OPTIONS))
            self.assertTrue(probe("find", PATIENCE_MS, "#32770", OPTIONS_CAPTION))
            self.assertTrue(probe("command", "#32770", OPTIONS_CAPTION, ID_OK))
            self.assertTrue(probe("gone", PATIENCE_MS, "#32770", OPTIONS_CAPTION))
            self.assertTrue(probe("command", "std", "Gribouk", CMD_QUIT))
            # Quit ends the loop with -1; a crash would end with the low byte of its exception code.
            self.assertEqual(game.wait(timeout=120), 255)
            self.assertTrue(os.path.isfile(os.path.join(root, "Reglages.cfg")))
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
            log.close()


if __name__ == "__main__":
    unittest.main()
