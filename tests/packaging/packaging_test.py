"""The portable zip, the installer and the Linux launcher, as a player gets them.

The installer runs in a new copy of a prefix that only wineboot has run in, so that nothing
installed before can make it pass; the launcher makes its own prefix. Run by CTest inside
tools/wine-run.sh, which gives each a display of its own, with the environment:
  GRIBOUK_BUILD_DIR   the Windows build folder (Gribouk.exe, Data, the zip and the setup)
  GRIBOUK_PROBE       the end-to-end tests' probe, which finds the game's windows and posts commands
  GRIBOUK_WORK_DIR    a folder of this test's own, emptied at start
  python3 packaging_test.py ZipTest | InstallerTest | LinuxLauncherTest
"""
import os
import re
import struct
import subprocess
import sys
import time
import unittest
import zipfile

from wine_game import (DATA_FILES, Display, Wine, drive_game_to_write_its_files, fresh_folder,
                       given_prefix, quit_game)

BUILD = os.environ.get("GRIBOUK_BUILD_DIR", "")
PROBE = os.environ.get("GRIBOUK_PROBE", "")
WORK = os.environ.get("GRIBOUK_WORK_DIR", "")
VERSION = "1.0"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gribouk"
def wait_for_process(words, running, seconds=600):
    """Until some process runs (or none runs) a command line holding every one of words."""
    for _ in range(seconds * 10):
        found = False
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as stream:
                    command_line = stream.read()
                found = all(word.encode() in command_line for word in words)
            except OSError:
                continue
            if found:
                break
        if found == running:
            return True
        time.sleep(0.1)
    return False


def files_under(folder):
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/") for name in names]
    return sorted(found)


def read_shortcut(path):
    """Target and working directory of a shell link (.lnk), as the binary format lays them out."""
    with open(path, "rb") as stream:
        data = stream.read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & 0x2:  # HasLinkInfo
        info_size, header_size, info_flags = struct.unpack_from("<III", data, offset)
        base_offset, _, suffix_offset = struct.unpack_from("<III", data, offset + 16)

        def ansi_at(start):
            return data[start:data.index(b"\0", start)].decode("cp1252")

        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            target = ansi_at(offset + base_offset) + ansi_at(offset + suffix_offset)
        offset += info_size
    strings = {}
    unicode = bool(flags & 0x80)
    for flag, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working_dir"), (0x20, "arguments"),
                       (0x40, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            size = count * 2 if unicode else count
            raw = data[offset + 2:offset + 2 + size]
            # Some writers count the terminator too.
            strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            offset += 2 + size
    return target, strings.get("working_dir", "")


def registry_values(wine, key):
    """Name -> (type, text) of the values under key, or None when the key does not exist."""
    result = wine.run("reg", "query", key)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.decode("latin-1").splitlines():
        match = re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*?)\s*$", line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3))
    return values


class ZipTest(unittest.TestCase):
    def test_holds_the_game_its_data_and_the_notes(self):
        archive = os.path.join(BUILD, "Gribouk-%s-win64.zip" % VERSION)
        with zipfile.ZipFile(archive) as packed:
            files = sorted(info.filename for info in packed.infolist() if not info.is_dir())
            self.assertIsNone(packed.testzip())
            with open(os.path.join(BUILD, "Gribouk.exe"), "rb") as built:
                self.assertEqual(packed.read("Gribouk.exe"), built.read())
        expected = sorted(["Gribouk.exe", "LISEZMOI.txt", "README.txt"] + ["Data/" + name for name in DATA_FILES])
        self.assertEqual(files, expected)


class InstallerTest(unittest.TestCase):
    """One silent install into a fresh prefix; the uninstall comes last."""

    @classmethod
    def setUpClass(cls):
        cls.display = Display()
        cls.wine = Wine(given_prefix(), cls.display, PROBE)
        os.makedirs(WORK, exist_ok=True)
        setup = os.path.join(BUILD, "Gribouk-%s-setup.exe" % VERSION)
        cls.install_result = cls.wine.run(setup, "/S")
        cls.wine.wait()
        cls.install_dir = cls.wine.variable("LOCALAPPDATA") + "\\Programs\\Gribouk"
        cls.install_folder = cls.wine.unix_path(cls.install_dir)
        start_menu = cls.wine.unix_path(cls.wine.variable("APPDATA") + "\\Microsoft\\Windows\\Start Menu\\Programs")
        cls.shortcut = os.path.join(start_menu, "Gribouk", "Gribouk.lnk")

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        cls.display.stop()

    def test_installs_the_files_in_the_user_programs_folder(self):
        self.assertEqual(self.install_result.returncode, 0)
        expected = sorted(["Gribouk.exe", "LISEZMOI.txt", "README.txt", "uninstall.exe"]
                          + ["Data/" + name for name in DATA_FILES])
        self.assertEqual(files_under(self.install_folder), expected)
        with open(os.path.join(self.install_folder, "Gribouk.exe"), "rb") as installed, \
                open(os.path.join(BUILD, "Gribouk.exe"), "rb") as built:
            self.assertEqual(installed.read(), built.read())

    def test_start_menu_shortcut_starts_the_game_in_its_folder(self):
        target, working_dir = read_shortcut(self.shortcut)
        self.assertEqual(target.lower(), (self.install_dir + "\\Gribouk.exe").lower())
        self.assertEqual(working_dir.lower(), self.install_dir.lower())

    def test_uninstall_entry(self):
        values = registry_values(self.wine, UNINSTALL_KEY)
        self.assertIsNotNone(values, "no uninstall entry")
        self.assertEqual(values["DisplayName"], ("REG_SZ", "Gribouk"))
        self.assertEqual(values["DisplayVersion"], ("REG_SZ", VERSION))
        self.assertEqual(values["DisplayIcon"][1].lower(), (self.install_dir + "\\Gribouk.exe,0").lower())
        self.assertEqual(values["UninstallString"][1].lower(), ('"%s\\uninstall.exe"' % self.install_dir).lower())
        kind, size = values["EstimatedSize"]
        self.assertEqual(kind, "REG_DWORD")
        program = [name for name in files_under(self.install_folder) if name != "uninstall.exe"]
        program_bytes = sum(os.path.getsize(os.path.join(self.install_folder, name)) for name in program)
        # In kilobytes, each file rounded up.
        self.assertLessEqual(abs(int(size, 16) - program_bytes / 1024), len(program))

    def test_played_from_the_shortcut_then_uninstalled_keeps_the_player_files(self):
        # Started from elsewhere: only the shortcut's working directory puts the files in place.
        self.assertEqual(self.wine.start("start", "/unix", self.shortcut, cwd=WORK), 0)
        drive_game_to_write_its_files(self, self.wine)
        quit_game(self, self.wine)
        self.wine.wait()
        player_files = ["Reglages.cfg", "SCORES.sco"]
        kept = {}
        for name in player_files:
            with open(os.path.join(self.install_folder, name), "rb") as stream:
                kept[name] = stream.read()
        self.assertEqual(kept["SCORES.sco"], b"<...VIDE...> 0 " * 10)

        uninstalled = self.wine.run(self.install_dir + "\\uninstall.exe", "/S")
        self.assertEqual(uninstalled.returncode, 0)
        self.wine.wait()  # the uninstaller runs on from a copy of itself
        self.assertEqual(files_under(self.install_folder), player_files)
        for name in player_files:
            with open(os.path.join(self.install_folder, name), "rb") as stream:
                self.assertEqual(stream.read(), kept[name])
        self.assertFalse(os.path.exists(os.path.dirname(self.shortcut)))
        self.assertIsNone(registry_values(self.wine, UNINSTALL_KEY))


class LinuxLauncherTest(unittest.TestCase):
    SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    INSTALLED = sorted(["Gribouk.exe"] + ["Data/" + name for name in DATA_FILES])

    def install_linux(self, env, *args):
        script = os.path.join(self.SOURCE, "packaging", "install-linux.sh")
        done = subprocess.run(["bash", script] + list(args), env=env, capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode())

    def launch_from_menu(self, desktop, env, log):
        """As a desktop does: gio reads the entry and runs its Exec line. Without our pipes,
        which the game would hold open."""
        with open(log, "wb") as out:
            launched = subprocess.run(["gio", "launch", desktop], env=env, stdout=out, stderr=out, timeout=60)
        with open(log, "rb") as out:
            self.assertEqual(launched.returncode, 0, out.read().decode(errors="replace"))

    def assert_valid_entry(self, desktop):
        checked = subprocess.run(["desktop-file-validate", desktop], capture_output=True)
        self.assertEqual(checked.returncode, 0, checked.stdout.decode())

    def test_menu_entry_runs_the_launcher_whatever_its_folder_is_called(self):
        # The characters the menu entry rules reserve; % aside, since GLib runs no program with
        # one in its path, however it is written.
        for name in ["with space", 'dou"ble', "sin'gle", "dol$lar", "back\\slash", "back`tick",
                     "a;b&c|d(e)#~*?<>"]:
            with self.subTest(folder=name):
                prefix = os.path.join(fresh_folder(WORK, "names"), name, ".local")
                env = dict(os.environ, PREFIX=prefix, XDG_DATA_HOME=os.path.join(prefix, "share"))
                self.install_linux(env, BUILD)
                desktop = os.path.join(prefix, "share", "applications", "gribouk.desktop")
                self.assert_valid_entry(desktop)
                # In place of the launcher, one that writes down how it was called: whole
                # once the file has its name, which a loaded machine may show in between.
                launcher = os.path.join(prefix, "bin", "gribouk")
                called = launcher + ".called"
                with open(launcher, "w") as stub:
                    stub.write('#!/bin/sh\nprintf "%s|%s" "$0" "$#" >"$0.part" && mv "$0.part" "$0.called"\n')
                self.launch_from_menu(desktop, env, os.path.join(WORK, "names.log"))
                for _ in range(400):
                    if os.path.exists(called):
                        break
                    time.sleep(0.05)
                with open(called) as stream:
                    self.assertEqual(stream.read(), launcher + "|0")

    def test_installed_in_a_home_with_a_space_started_from_the_menu_then_uninstalled(self):
        home = os.path.join(fresh_folder(WORK, "linux"), "Mon dossier")
        os.makedirs(home)
        env = {name: value for name, value in os.environ.items() if name not in ("PREFIX", "XDG_DATA_HOME")}
        env["HOME"] = home
        self.install_linux(env, BUILD)
        prefix = os.path.join(home, ".local")
        launcher = os.path.join(prefix, "bin", "gribouk")
        desktop = os.path.join(prefix, "share", "applications", "gribouk.desktop")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "256x256", "apps", "gribouk.png")
        lib = os.path.join(prefix, "lib", "gribouk")
        self.assertTrue(os.access(launcher, os.X_OK))
        with open(desktop, encoding="utf-8") as stream:
            entry = stream.read()
        self.assertIn('\nExec="%s"\n' % launcher, entry)
        self.assertIn("\nIcon=gribouk\n", entry)
        self.assert_valid_entry(desktop)
        with open(icon, "rb") as stream:
            self.assertEqual(stream.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertEqual(files_under(lib), self.INSTALLED)

        display = Display()
        data_folder = os.path.join(home, ".local", "share", "gribouk")
        wine = Wine(os.path.join(data_folder, "wine"), display, PROBE)
        env["DISPLAY"] = display.name
        wine.env["HOME"] = home
        game = (home, "Gribouk.exe")  # as the launcher starts it, from the folder of its own
        try:
            self.launch_from_menu(desktop, env, os.path.join(WORK, "linux.log"))
            # The probe may use the prefix only once the launcher has made it and handed over to Wine.
            self.assertTrue(wait_for_process(game, True), "the launcher did not start the game")
            drive_game_to_write_its_files(self, wine)
            quit_game(self, wine)
            self.assertTrue(wait_for_process(game, False), "the game did not end")
            wine.wait()
            kept = {}
            for name in ("Reglages.cfg", "SCORES.sco"):
                with open(os.path.join(data_folder, name), "rb") as stream:
                    kept[name] = stream.read()
            self.assertEqual(files_under(lib), self.INSTALLED)
        finally:
            wine.stop()
            display.stop()

        self.install_linux(env, "--uninstall")
        for gone in (lib, launcher, desktop, icon):
            self.assertFalse(os.path.exists(gone), gone)
        # The launcher's Wine prefix goes; the player's files stay as they were.
        self.assertEqual(files_under(data_folder), sorted(kept))
        for name, content in kept.items():
            with open(os.path.join(data_folder, name), "rb") as stream:
                self.assertEqual(stream.read(), content)


if __name__ == "__main__":
    chosen = sys.argv[1:] or ["ZipTest", "InstallerTest", "LinuxLauncherTest"]
    ordered = {"InstallerTest": ["test_installs_the_files_in_the_user_programs_folder",
                                 "test_start_menu_shortcut_starts_the_game_in_its_folder",
                                 "test_uninstall_entry",
                                 "test_played_from_the_shortcut_then_uninstalled_keeps_the_player_files"]}
    suite = unittest.TestSuite()
    for name in chosen:
        case = globals()[name]
        methods = ordered.get(name) or unittest.TestLoader().getTestCaseNames(case)
        suite.addTests(case(method) for method in methods)
    outcome = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if outcome.wasSuccessful() else 1)
