#!/usr/bin/env python3
"""Plays the real Gribouk.exe under Wine through its window, as a player would.

    e2e.py BUILD_DIR PROBE_EXE CASE

Run inside tools/wine-run.sh TEMPLATE --command, which gives it a Wine prefix and a display
of its own. BUILD_DIR holds Gribouk.exe and its Data folder; PROBE_EXE is the small Win32
helper that reads window texts. Each run copies the game into a fresh folder, since the
game keeps its settings and scores in its current directory. The board is read off the
screen by matching each cell with the tile pictures of the Data folder.
"""

import ctypes
import dataclasses
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SIZE = 12
CELL = 20
BOARD_LEFT = 5
BOARD_TOP = 55
NEXT_ROW_TOP = 302
TILE_VALUES = (0, 1, 2, 3, 4, 10, 20, 30, 40)

# Panel text positions in the client area.
SCORE_AT = (255, 83)
SELECTION_AT = (255, 128)
MODE_AT = (255, 175)
MODE_SECOND_AT = (265, 200)
BEST_AT = (265, 275)

MAIN_CLASS = "std"
DIALOG_CLASS = "#32770"
MENU_CLASS = "#32768"
NAME_CAPTION = "vous faites partie des 5 meilleurs scores"
SCORES_CAPTION = "Meilleurs Scores de Gribouk"
OPTIONS_CAPTION = "Options de Gribouk"
MESSAGE_TEXT_ID = 0xFFFF  # the text of a message box

# Items of the "| Jeu |" menu, as the Down key reaches them from the closed state.
MENU_NEW_GAME = 1
MENU_HIGH_SCORES = 2
MENU_OPTIONS = 3
MENU_QUIT = 4
CMD_QUIT = 40003

SAMPLE_SPOT = (800, 40)  # where the probe shows reference texts, away from every window
WAIT = 20.0  # seconds; every wait polls and fails at its deadline


class Failure(Exception):
    pass


@dataclasses.dataclass
class Run:
    build: str
    probe: str
    env: dict
    work: str  # scratch folder of this run
    processes: list  # every process started, stopped by PID at the end
    tiles: dict  # tile set name -> {cell pixels: value}
    samples: dict  # text -> its pixels in the panel font
    last_shot: object = None


@dataclasses.dataclass
class Game:
    folder: str
    token: str  # unique piece of the executable's path, for the probe
    process: subprocess.Popen
    xwindow: str
    client: tuple  # left, top, width, height on screen
    home: str  # its current directory, where it keeps its files
    process_id: int  # as Windows numbers it, which its temporary file names hold


@dataclasses.dataclass
class Shot:
    width: int
    height: int
    rgb: bytes

    def block(self, x, y, w, h):
        rows = []
        for row in range(y, y + h):
            start = (row * self.width + x) * 3
            rows.append(self.rgb[start:start + w * 3])
        return b"".join(rows)

    def save(self, path):
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (self.width, self.height))
            out.write(self.rgb)


# --- Wine, display and processes -------------------------------------------------------

def wine_env():
    """The prefix and display that tools/wine-run.sh gives this run, and a quiet Wine."""
    env = dict(os.environ)
    for needed in ("WINEPREFIX", "DISPLAY"):
        if not env.get(needed):
            raise Failure(needed + " is not set: run under tools/wine-run.sh TEMPLATE --command")
    env.update(WINEARCH="win64", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    return env


def stop(process):
    if process.poll() is None:
        process.kill()
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        pass


def run_tool(run, args, timeout=60):
    result = subprocess.run(args, env=run.env, capture_output=True, timeout=timeout)
    return result.returncode, result.stdout


def probe(run, token, *args, timeout=60):
    code, out = run_tool(run, ["wine", run.probe, token] + list(args), timeout)
    return code, out.decode("latin-1")


def wait_for(run, what, attempt, timeout=WAIT):
    """Calls attempt() until it gives something other than None or False."""
    deadline = time.monotonic() + timeout
    while True:
        got = attempt()
        if got is not None and got is not False:
            return got
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


# --- The screen ------------------------------------------------------------------------

def grab(run):
    """The whole screen, as ImageMagick reads it (binary PPM)."""
    code, data = run_tool(run, ["import", "-window", "root", "-depth", "8", "ppm:-"])
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if code != 0 or not header:
        raise Failure("no screenshot")
    width, height = int(header.group(1)), int(header.group(2))
    rgb = data[header.end():]
    if len(rgb) != width * height * 3:
        raise Failure("short screenshot")
    run.last_shot = Shot(width, height, rgb)
    return run.last_shot


def read_picture(path, width, height):
    """The pixels of a 24-bit, bottom-up BMP file of that size, as a Shot."""
    with open(path, "rb") as bmp:
        data = bmp.read()
    offset = int.from_bytes(data[10:14], "little")
    size = (int.from_bytes(data[18:22], "little"), int.from_bytes(data[22:26], "little"))
    if size != (width, height) or int.from_bytes(data[28:30], "little") != 24:
        raise Failure("%s is not a %d by %d picture of 24 bits" % (path, width, height))
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        row = data[offset + (height - 1 - y) * stride:][:width * 3]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        rows.append(bytes(rgb))
    return Shot(width, height, b"".join(rows))


def load_tiles(data_dir):
    """For each tile set, the pixels of its nine pictures."""
    tiles = {}
    for folder in ("formes", "boules"):
        by_pixels = {}
        for value in TILE_VALUES:
            picture = read_picture(os.path.join(data_dir, folder, "%d.bmp" % value), CELL, CELL)
            by_pixels[picture.rgb] = value
        tiles[folder] = by_pixels
    return tiles


def wait_for_background(run, game):
    """Waits until the band above the board shows the background picture of the game's Data."""
    picture = read_picture(os.path.join(game.folder, "Data", "fond.bmp"), 355, 334)
    band = picture.block(0, 0, 352, BOARD_TOP)
    left, top = game.client[0], game.client[1]
    wait_for(run, "the background picture", lambda: grab(run).block(left, top, 352, BOARD_TOP) == band)


def read_board(run, game, tile_set, shot=None):
    """(board, next row) as shown, or None while any cell is not a whole tile picture."""
    shot = shot or grab(run)
    tiles = run.tiles[tile_set]
    left, top = game.client[0], game.client[1]

    def cell(x, y):
        return tiles.get(shot.block(left + x, top + y, CELL, CELL))

    board = [[cell(BOARD_LEFT + CELL * c, BOARD_TOP + CELL * r) for c in range(SIZE)] for r in range(SIZE)]
    next_row = [cell(BOARD_LEFT + CELL * i, NEXT_ROW_TOP) for i in range(SIZE)]
    if any(v is None for row in board for v in row) or None in next_row:
        return None
    return board, next_row


def wait_for_board(run, game, tile_set, board=None, next_row=None, what="the board"):
    """Waits until the screen shows this board (and next row). Without a board, waits for
    any board full of cells, as dealt: the background picture shows empty cells where the
    board lies, so a paint caught half-way reads as a board with empty columns."""
    def attempt():
        seen = read_board(run, game, tile_set)
        if seen is None:
            return None
        if board is None and any(0 in row for row in seen[0]):
            return None
        if board is not None and seen[0] != board:
            return None
        if next_row is not None and seen[1] != next_row:
            return None
        return seen
    return wait_for(run, what, attempt)


def panel_samples(run, texts):
    """The pixels of each text as the panel font draws it, shown by the probe."""
    missing = [t for t in texts if t not in run.samples]
    if missing:
        args = ["wine", run.probe, "-", "text", str(SAMPLE_SPOT[0]), str(SAMPLE_SPOT[1])]
        args += [t.encode("cp1252").hex() for t in missing]
        shower = subprocess.Popen(args, env=run.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        run.processes.append(shower)
        try:
            sizes = []
            for _ in missing:
                w, h = shower.stdout.readline().split()
                sizes.append((int(w), int(h)))
            if shower.stdout.readline().strip() != b"ready":
                raise Failure("the probe could not show its texts")
            x, y = SAMPLE_SPOT
            area = (x, y, max(w for w, _ in sizes) + 10, 40 * len(sizes))
            seen = []

            # Shown once the first box is white and two screenshots in a row agree.
            def shown():
                shot = grab(run)
                pixels = shot.block(*area)
                steady = seen and seen[-1] == pixels and shot.block(x, y, 1, 1) == b"\xff\xff\xff"
                seen.append(pixels)
                return shot if steady else None
            shot = wait_for(run, "the probe's sample texts", shown)
            for i, (text, (w, h)) in enumerate(zip(missing, sizes)):
                run.samples[text] = (w, h, shot, x, y + 40 * i)
        finally:
            shower.stdin.close()
            stop_after(shower, 10)
    return {t: run.samples[t] for t in texts}


def stop_after(process, seconds):
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        stop(process)


def panel_mismatches(run, game, expected, shot):
    """The panel texts of `expected` ({position: text}) that the screen does not show."""
    samples = panel_samples(run, list(expected.values()))
    wrong = []
    for (px, py), text in expected.items():
        w, h, sample_shot, sx, sy = samples[text]
        w = min(w, game.client[2] - px)  # the client area cuts long texts at its right edge
        want = sample_shot.block(sx, sy, w, h)
        got = shot.block(game.client[0] + px, game.client[1] + py, w, h)
        if want != got:
            wrong.append(text)
    return wrong


def wait_for_panel(run, game, expected, what="the score panel"):
    panel_samples(run, list(expected.values()))
    last = []

    def attempt():
        last[:] = panel_mismatches(run, game, expected, grab(run))
        return not last
    try:
        wait_for(run, what, attempt)
    except Failure as failure:
        raise Failure("%s: the panel does not show %r" % (failure, last)) from None


def panel(score=0, selection=0, crazy=False, best=0):
    return {
        SCORE_AT: "%d           " % score,
        SELECTION_AT: "+%d        " % selection if selection else "    -           ",
        MODE_AT: "D\xe9calage" if crazy else "Normal",
        MODE_SECOND_AT: "fou" if crazy else " ",
        BEST_AT: "%d" % best,
    }


# --- The game's windows ----------------------------------------------------------------

def game_folder(run, under=None):
    """A fresh folder holding Gribouk.exe and its Data folder, in the run's scratch folder
    or under another."""
    folder = tempfile.mkdtemp(prefix="game-", dir=under or run.work)
    shutil.copy2(os.path.join(run.build, "Gribouk.exe"), folder)
    shutil.copytree(os.path.join(run.build, "Data"), os.path.join(folder, "Data"))
    return folder


def start_game(run, folder=None, exe="Gribouk.exe", home=None):
    """The game in a fresh folder (or again in `folder`), started there or in `home`. Under
    another executable name, a second copy can run from the same folder."""
    if folder is None:
        folder = game_folder(run)
    if not os.path.exists(os.path.join(folder, exe)):
        shutil.copy2(os.path.join(folder, "Gribouk.exe"), os.path.join(folder, exe))
    home = home or folder
    # Wine's own words go to a file, told should the window not come.
    errors = tempfile.TemporaryFile(dir=run.work)
    process = subprocess.Popen(["wine", os.path.join(folder, exe)], cwd=home,
                               env=dict(run.env, WINEDEBUG="fixme-all"),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors)
    process.errors = errors
    run.processes.append(process)
    token = os.path.basename(folder) + "\\" + exe

    def window():
        code, out = run_tool(run, ["xdotool", "search", "--pid", str(process.pid), "--name", "^Gribouk$"])
        if code == 0 and out.split():
            return out.split()[0].decode()
        if process.poll() is not None:
            raise Failure("the game ended before its window came")
        return None
    try:
        xwindow = wait_for(run, "the main window", window, timeout=60)
    except Failure as failure:
        raise Failure("%s: %s" % (failure, why_no_window(run, process))) from None
    code, out = probe(run, token, "find", "30000", MAIN_CLASS, "Gribouk")
    if code != 0:
        raise Failure("the probe does not find the main window (its status %d)" % code)
    numbers = [int(v) for v in out.split()]
    game = Game(folder, token, process, xwindow, tuple(numbers[5:9]), home, numbers[9])
    if game.client[2:] != (352, 334):
        raise Failure("client area %r, not the 352 by 334 of a 360 by 380 window" % (game.client[2:],))
    return game


def why_no_window(run, process):
    """What the display and the process show when a game's window does not come."""
    status = process.poll()
    told = ["wine pid %d %s" % (process.pid, "running" if status is None else "ended with %d" % status)]
    process.errors.seek(0)
    told.append("its stderr %r" % process.errors.read()[-2000:].decode("latin-1"))
    code, out = run_tool(run, ["xdotool", "getdisplaygeometry"])
    told.append("display %s %s" % (run.env.get("DISPLAY"), "answers" if code == 0 else "does not answer"))
    code, out = run_tool(run, ["xdotool", "search", "--name", "."])
    for xwindow in out.split() if code == 0 else []:
        _, name = run_tool(run, ["xdotool", "getwindowname", xwindow])
        _, pid = run_tool(run, ["xdotool", "getwindowpid", xwindow])
        told.append("window %s %r pid %s" % (xwindow.decode(), name.decode("latin-1").strip(),
                                             pid.decode().strip() or "?"))
    return "; ".join(told)


def move_game(run, game, x, y):
    """Moves the main window's top-left corner to (x, y) and takes its client area anew."""
    if probe(run, game.token, "move", MAIN_CLASS, "Gribouk", str(x), str(y))[0] != 0:
        raise Failure("the probe cannot move the main window")
    wanted = lambda numbers: numbers if numbers[5] >= x else None
    numbers = wait_for(run, "the window moved", lambda: wanted(window_rect(run, game, MAIN_CLASS, "Gribouk")))
    game.client = tuple(numbers[5:9])


def window_rect(run, game, class_name, caption, timeout=WAIT):
    code, out = probe(run, game.token, "find", str(int(timeout * 1000)), class_name, caption)
    if code != 0:
        raise Failure("no window %r" % caption)
    return [int(v) for v in out.split()]


def wait_gone(run, game, class_name, caption):
    code, _ = probe(run, game.token, "gone", str(int(WAIT * 1000)), class_name, caption)
    if code != 0:
        raise Failure("the window %r stays open" % caption)


def texts(run, game, class_name, caption, *ids):
    code, out = probe(run, game.token, "texts", class_name, caption, *[str(i) for i in ids])
    if code != 0:
        raise Failure("cannot read the controls %r of %r" % (ids, caption))
    return [bytes.fromhex(line).decode("cp1252") for line in out.splitlines()[:len(ids)]]


def checked(run, game, caption, *ids):
    code, out = probe(run, game.token, "checked", DIALOG_CLASS, caption, *[str(i) for i in ids])
    if code != 0:
        raise Failure("cannot read the buttons of %r" % caption)
    return [int(v) for v in out.split()]


def click_at(run, x, y):
    run_tool(run, ["xdotool", "mousemove", str(x), str(y), "click", "1"])


def click_control(run, game, class_name, caption, control):
    code, out = probe(run, game.token, "item", class_name, caption, str(control))
    if code != 0:
        raise Failure("no control %d in %r" % (control, caption))
    x, y, w, h = [int(v) for v in out.split()]
    click_at(run, x + w // 2, y + h // 2)


def click_cell(run, game, row, column):
    click_at(run, game.client[0] + BOARD_LEFT + CELL * column + CELL // 2,
             game.client[1] + BOARD_TOP + CELL * row + CELL // 2)


def choose_game_menu(run, game, item):
    """Opens "| Jeu |" with a click on the menu bar and picks an item with the keyboard."""
    click_at(run, game.client[0] + 20, game.client[1] - 10)
    window_rect(run, game, MENU_CLASS, "")
    run_tool(run, ["xdotool", "windowfocus", "--sync", game.xwindow])
    run_tool(run, ["xdotool", "key"] + ["Down"] * item + ["Return"])
    wait_gone(run, game, MENU_CLASS, "")


def quit_game(run, game):
    """Sends the Quit command, as the menu item does, and waits for the process to end."""
    probe(run, game.token, "command", MAIN_CLASS, "Gribouk", str(CMD_QUIT))
    try:
        game.process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure("the process goes on after the Quit command") from None


def xwindow_named(run, game, caption):
    def attempt():
        code, out = run_tool(run, ["xdotool", "search", "--pid", str(game.process.pid),
                                   "--name", "^%s$" % caption])
        return out.split()[0].decode() if code == 0 and out.split() else None
    return wait_for(run, "the X window of %r" % caption, attempt)


# --- The rules, as a player sees them ----------------------------------------------------

def highlight(board, row, column):
    """The cells that a click on (row, column) highlights: 25 marking passes."""
    colour = board[row][column]
    marked = [[False] * SIZE for _ in range(SIZE)]
    marked[row][column] = True
    matches = 0
    for _ in range(25):
        for r in range(SIZE):
            for c in range(SIZE):
                for nr, nc in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
                    if 0 <= nr < SIZE and 0 <= nc < SIZE and marked[nr][nc] and board[r][c] == colour:
                        marked[r][c] = True
                        matches += 1
    if matches < 2:
        return set()
    return {(r, c) for r in range(SIZE) for c in range(SIZE) if marked[r][c]}


def shown_with(board, cells):
    return [[v * 10 if (r, c) in cells else v for c, v in enumerate(row)] for r, row in enumerate(board)]


def fall(board, cells):
    """The board once the cells are destroyed and the rest has fallen (Normal mode)."""
    columns = []
    for c in range(SIZE):
        kept = [board[r][c] for r in range(SIZE) if board[r][c] and (r, c) not in cells]
        columns.append([0] * (SIZE - len(kept)) + kept)
    return [[columns[c][r] for c in range(SIZE)] for r in range(SIZE)]


def has_pair(board):
    return any(board[r][c] and ((r + 1 < SIZE and board[r + 1][c] == board[r][c]) or
                                (c + 1 < SIZE and board[r][c + 1] == board[r][c]))
               for r in range(SIZE) for c in range(SIZE))


def next_random(state):
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return state, (state >> 16) & 0x7FFF


def deal(state, crazy):
    """The board and next row that NewBoard deals from this generator state."""
    board = [[0] * SIZE for _ in range(SIZE)]
    for c in range(SIZE):
        for r in range(SIZE):
            state, value = next_random(state)
            board[r][c] = value % 4 + 1
    next_row = []
    for _ in range(SIZE):
        state, value = next_random(state)
        entry = value % 5 * (1 if crazy else 0)
        state, value = next_random(state)
        next_row.append(0 if value % 2 else entry)
    return state, board, next_row


def find_first_deal(board, started, crazy):
    """The first deal of a run, found from its board: the seed is the time in seconds at
    start-up. Returns the generator state after it and the next row it dealt."""
    for seed in range(int(started) - 5, int(time.time()) + 2):
        state, dealt, next_row = deal(seed, crazy)
        if dealt == board:
            return state, next_row
    raise Failure("no seed near the start time deals the board shown")


# --- The tests ----------------------------------------------------------------------------

def pick_block(board):
    """A cell of some block of two or more cells, and the block it highlights."""
    for r in range(SIZE):
        for c in range(SIZE):
            if board[r][c]:
                cells = highlight(board, r, c)
                if cells:
                    return (r, c), cells
    return None, set()


def test_board_click(run):
    game = start_game(run)
    board, next_row = wait_for_board(run, game, "formes")
    if next_row != [0] * SIZE:
        raise Failure("a Normal game starts with an empty next row")
    wait_for_panel(run, game, panel())

    # The biggest block shows its worth clearly.
    best = max(((r, c) for r in range(SIZE) for c in range(SIZE)), key=lambda rc: len(highlight(board, *rc)))
    cells = highlight(board, *best)
    n = len(cells)
    if n < 2:
        raise Failure("the dealt board holds no block")
    click_cell(run, game, *best)
    wait_for_board(run, game, "formes", shown_with(board, cells), what="the block highlighted")
    wait_for_panel(run, game, panel(selection=n * (n - 1)))

    # The second click, on another cell of the block, destroys it; the rest falls.
    other = max(cells - {best})
    click_cell(run, game, *other)
    after = fall(board, cells)
    wait_for_board(run, game, "formes", after, [0] * SIZE, what="the block destroyed and the cells fallen")
    wait_for_panel(run, game, panel(score=n * (n - 1)))


def test_quit(run):
    game = start_game(run)
    wait_for_board(run, game, "formes")
    choose_game_menu(run, game, MENU_QUIT)
    try:
        game.process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure("the process goes on after Quitter") from None
    # Nothing is saved at exit.
    left = sorted(os.listdir(game.folder))
    if left != ["Data", "Gribouk.exe"]:
        raise Failure("files left after quitting: %r" % left)


def play_to_the_end(run, game, tile_set="formes"):
    """Clicks blocks until none is left; returns the final board and the score."""
    board, _ = wait_for_board(run, game, tile_set)
    score = 0
    while True:
        cell, cells = pick_block(board)
        if not cells:
            return board, score
        click_cell(run, game, *cell)
        wait_for_board(run, game, tile_set, shown_with(board, cells), what="the block highlighted")
        click_cell(run, game, *cell)
        board = fall(board, cells)
        score += len(cells) * (len(cells) - 1)
        if not has_pair(board):
            return board, score  # the game-end dialogs come before the repaint
        wait_for_board(run, game, tile_set, board, what="the cells fallen")


def enter_name(run, game, name):
    """Types the name into the name dialog, whose field starts empty, and presses Enter."""
    window_rect(run, game, DIALOG_CLASS, NAME_CAPTION)
    if texts(run, game, DIALOG_CLASS, NAME_CAPTION, 1007) != [""]:
        raise Failure("the name field does not start empty")
    click_control(run, game, DIALOG_CLASS, NAME_CAPTION, 1007)
    run_tool(run, ["xdotool", "windowfocus", "--sync", xwindow_named(run, game, NAME_CAPTION)])
    run_tool(run, ["xdotool", "type", "--delay", "50", name])
    wait_for(run, "the typed name", lambda: texts(run, game, DIALOG_CLASS, NAME_CAPTION, 1007) == [name])
    run_tool(run, ["xdotool", "key", "Return"])
    wait_gone(run, game, DIALOG_CLASS, NAME_CAPTION)


def expect_le_roi_entered(run, game, score, settings):
    """After "Le Roi" was entered with that score: the high-scores dialog shows the entry
    with its space, the files hold it in stored form, Reglages.cfg after the three tokens
    `settings`; then closes the dialog."""
    window_rect(run, game, DIALOG_CLASS, SCORES_CAPTION)
    normal_best = texts(run, game, DIALOG_CLASS, SCORES_CAPTION, 1004, 1005)
    if normal_best != ["Le Roi", str(score)]:
        raise Failure("the high-scores dialog shows %r, not Le Roi with %d" % (normal_best, score))
    with open(os.path.join(game.home, "SCORES.sco"), "rb") as scores:
        stored = scores.read()
    if not stored.startswith(b"Le\xa4Roi %d " % score):
        raise Failure("SCORES.sco begins %r" % stored[:40])
    with open(os.path.join(game.home, "Reglages.cfg"), "rb") as cfg:
        if cfg.read() != settings + b"Le\xa4Roi":
            raise Failure("Reglages.cfg does not hold the name")
    click_control(run, game, DIALOG_CLASS, SCORES_CAPTION, 1)
    wait_gone(run, game, DIALOG_CLASS, SCORES_CAPTION)


def test_whole_game(run):
    game = start_game(run)
    board, score = play_to_the_end(run, game)

    # The name dialog: the field is empty, as no name was ever entered.
    enter_name(run, game, "Le Roi")

    expect_le_roi_entered(run, game, score, b"0 0 0 ")

    # The board as the last move left it, and the panel with the new best score.
    wait_for_board(run, game, "formes", board, [0] * SIZE, what="the final board")
    wait_for_panel(run, game, panel(score=score, best=score))

    # Opened from the menu, the dialog reads the file again.
    choose_game_menu(run, game, MENU_HIGH_SCORES)
    window_rect(run, game, DIALOG_CLASS, SCORES_CAPTION)
    if texts(run, game, DIALOG_CLASS, SCORES_CAPTION, 1004, 1005) != ["Le Roi", str(score)]:
        raise Failure("the high-scores dialog from the menu lost the entry")


def test_options(run):
    started = time.time()
    game = start_game(run)
    board, _ = wait_for_board(run, game, "formes")
    state, _ = find_first_deal(board, started, crazy=False)

    choose_game_menu(run, game, MENU_OPTIONS)
    window_rect(run, game, DIALOG_CLASS, OPTIONS_CAPTION)
    if checked(run, game, OPTIONS_CAPTION, 1001, 1002, 1003, 1004, 1005) != [1, 0, 0, 0, 1]:
        raise Failure("the Options dialog does not show the defaults")
    click_control(run, game, DIALOG_CLASS, OPTIONS_CAPTION, 1002)  # "Decalage Fou"
    click_control(run, game, DIALOG_CLASS, OPTIONS_CAPTION, 1004)  # "Boules"
    wait_for(run, "the choices checked",
             lambda: checked(run, game, OPTIONS_CAPTION, 1001, 1002, 1003, 1004, 1005) == [0, 1, 0, 1, 0])
    click_control(run, game, DIALOG_CLASS, OPTIONS_CAPTION, 1)

    # The mode waits for the next game, and a message says so.
    window_rect(run, game, DIALOG_CLASS, "Gribouk")
    notice = texts(run, game, DIALOG_CLASS, "Gribouk", MESSAGE_TEXT_ID)[0]
    if notice != "Le nouveau mode de jeu ne sera pris en compte \nqu'apres la creation d'une nouvelle partie.":
        raise Failure("the mode notice reads %r" % notice)
    with open(os.path.join(game.folder, "Reglages.cfg"), "rb") as cfg:
        if cfg.read() != b"1 1 0 ":
            raise Failure("Reglages.cfg does not hold the choices")
    click_control(run, game, DIALOG_CLASS, "Gribouk", 1)
    wait_gone(run, game, DIALOG_CLASS, "Gribouk")

    # The same game, now in balls, still Normal.
    wait_for_board(run, game, "boules", board, [0] * SIZE, what="the same board in balls")
    wait_for_panel(run, game, panel())

    # The next game is dealt in the new mode, with a next row.
    _, new_board, new_row = deal(state, crazy=True)
    choose_game_menu(run, game, MENU_NEW_GAME)
    wait_for_board(run, game, "boules", new_board, new_row, what="the new game's board in balls")
    wait_for_panel(run, game, panel(crazy=True))

    # So is the first game of the next run.
    quit_game(run, game)
    started = time.time()
    again = start_game(run, folder=game.folder)
    board, next_row = wait_for_board(run, again, "boules", what="the board in balls")
    if next_row != find_first_deal(board, started, crazy=True)[1]:
        raise Failure("the first game of the next run is not dealt in Decalage Fou")
    wait_for_panel(run, again, panel(crazy=True))


def read_file(folder, name):
    with open(os.path.join(folder, name), "rb") as stream:
        return stream.read()


def confirm_options(run, game, *buttons):
    """Opens Options, clicks these buttons and confirms, which saves the settings."""
    choose_game_menu(run, game, MENU_OPTIONS)
    window_rect(run, game, DIALOG_CLASS, OPTIONS_CAPTION)
    for button in buttons:
        click_control(run, game, DIALOG_CLASS, OPTIONS_CAPTION, button)
    if buttons:
        wait_for(run, "the choices checked",
                 lambda: checked(run, game, OPTIONS_CAPTION, *buttons) == [1] * len(buttons))
    click_control(run, game, DIALOG_CLASS, OPTIONS_CAPTION, 1)
    wait_gone(run, game, DIALOG_CLASS, OPTIONS_CAPTION)


def focused_control(run, game, class_name, caption):
    code, out = probe(run, game.token, "focus", class_name, caption)
    return int(out) if code == 0 else None


def ask_reset(run, game):
    """Opens the high scores and presses Esc, which asks the reset question; returns once
    a button of the question has the focus, as the box gives it to its default button."""
    choose_game_menu(run, game, MENU_HIGH_SCORES)
    window_rect(run, game, DIALOG_CLASS, SCORES_CAPTION)
    run_tool(run, ["xdotool", "windowfocus", "--sync", xwindow_named(run, game, SCORES_CAPTION)])
    run_tool(run, ["xdotool", "key", "Escape"])
    window_rect(run, game, DIALOG_CLASS, "Gribouk")
    return wait_for(run, "the focus on a button of the question",
                    lambda: focused_control(run, game, DIALOG_CLASS, "Gribouk"))


def reset_scores(run, game):
    ask_reset(run, game)
    click_control(run, game, DIALOG_CLASS, "Gribouk", 6)  # "Oui"
    wait_gone(run, game, DIALOG_CLASS, SCORES_CAPTION)


SAVED_SCORES = b"Ann 50 Bob 40 Cid 30 Dan 20 Eve 10 Fay 5 Gus 4 Hal 3 Ivy 2 Joe 1 "
EMPTY_SCORES = b"<...VIDE...> 0 " * 10


def plant_link(run, folder, name, target=None):
    """A symbolic link `name` in the game folder to a file `target` there, or to a file of
    its own outside; returns the path of that file."""
    target = os.path.join(folder, target) if target else os.path.join(run.work, "victim-" + name)
    with open(target, "wb") as stream:
        stream.write(b"precious")
    os.symlink(target, os.path.join(folder, name))
    return target


def test_saves_destroy_nothing(run):
    folder = game_folder(run)
    with open(os.path.join(folder, "SCORES.sco"), "wb") as stream:
        stream.write(SAVED_SCORES)
    game = start_game(run, folder)
    wait_for_board(run, game, "formes")
    code, out = probe(run, "-", "pid")
    if code != 0:
        raise Failure("the probe does not tell its process id")
    ended = int(out)
    # Links planted where saves once put their temporary files, at the names this very
    # game takes first, and at the names of a save that never ended in a copy that has.
    # Under Wine deleting a link deletes the file it leads to: the game removes no link.
    links = {}
    for name in ("Reglages.cfg", "SCORES.sco"):
        for link in (name + ".tmp", "%s.%d-0.tmp" % (name, game.process_id), "%s.%d-0.tmp" % (name, ended)):
            links[link] = plant_link(run, folder, link)
    # Two to files of the game folder itself, under another name and under the same name in
    # other case.
    for link, target in (("Reglages.cfg.%d-1.tmp" % ended, "notes.txt"),
                         ("SCORES.sco.%d-1.tmp" % ended, "scores.sco.%d-1.tmp" % ended)):
        links[link] = plant_link(run, folder, link, target)
    # A leftover that is no link is still removed.
    with open(os.path.join(folder, "SCORES.sco.%d-2.tmp" % ended), "wb") as stream:
        stream.write(SAVED_SCORES)

    # Esc then Enter on the high scores, a reflex when closing a box, keeps every score:
    # "Non" (7) is the default button.
    default = ask_reset(run, game)
    if default != 7:
        raise Failure("the reset question's default button is %d, not Non" % default)
    run_tool(run, ["xdotool", "key", "Return"])
    wait_gone(run, game, DIALOG_CLASS, "Gribouk")
    window_rect(run, game, DIALOG_CLASS, SCORES_CAPTION)
    if read_file(folder, "SCORES.sco") != SAVED_SCORES:
        raise Failure("Esc then Enter erased the scores")
    click_control(run, game, DIALOG_CLASS, SCORES_CAPTION, 1)
    wait_gone(run, game, DIALOG_CLASS, SCORES_CAPTION)

    # Both files saved through the links' places: the linked files stay as they were.
    confirm_options(run, game)
    reset_scores(run, game)
    for link, victim in links.items():
        if not os.path.isfile(victim) or read_file(os.path.dirname(victim), os.path.basename(victim)) != b"precious":
            raise Failure("a save wrote or removed %s, which the link %s leads to" % (victim, link))
        if not os.path.islink(os.path.join(folder, link)):
            raise Failure("the link %s was removed" % link)
    for name in ("Reglages.cfg", "SCORES.sco"):
        if os.path.islink(os.path.join(folder, name)):
            raise Failure("%s became a link" % name)
    if read_file(folder, "Reglages.cfg") != b"0 0 0 " or read_file(folder, "SCORES.sco") != EMPTY_SCORES:
        raise Failure("the saves did not reach the game's files")

    # Files the player made read-only are neither replaced nor made writable.
    kept = {"Reglages.cfg": b"1 1 1 Lea", "SCORES.sco": SAVED_SCORES}
    for name, content in kept.items():
        with open(os.path.join(folder, name), "wb") as stream:
            stream.write(content)
        os.chmod(os.path.join(folder, name), 0o444)
    confirm_options(run, game)
    reset_scores(run, game)
    for name, content in kept.items():
        mode = os.stat(os.path.join(folder, name)).st_mode & 0o777
        if read_file(folder, name) != content or mode != 0o444:
            raise Failure("the read-only %s was replaced or made writable (mode %o)" % (name, mode))
    leftovers = [name for name in os.listdir(folder) if name.endswith(".tmp") and not os.path.islink(os.path.join(folder, name))
                 and os.path.join(folder, name) not in links.values()]
    if leftovers:
        raise Failure("temporary files left: %r" % leftovers)


def test_two_copies(run):
    """Two copies of the game in one folder each enter a score: both entries stay."""
    folder = game_folder(run)
    # Both load the empty tables at their start. Side by side, so that a click meant for one
    # never lands on the other, whichever the display puts on top.
    second = start_game(run, folder, "Gribouk2.exe")
    move_game(run, second, 600, 0)
    first = start_game(run, folder)
    entries = []
    for game, name in ((first, "Ann"), (second, "Bob")):
        _, score = play_to_the_end(run, game)
        enter_name(run, game, name)
        entries.append((name, score))
        window_rect(run, game, DIALOG_CLASS, SCORES_CAPTION)
        shown = texts(run, game, DIALOG_CLASS, SCORES_CAPTION, 1004, 1005, 1006, 1007)
        click_control(run, game, DIALOG_CLASS, SCORES_CAPTION, 1)
        wait_gone(run, game, DIALOG_CLASS, SCORES_CAPTION)
        if game is first:
            quit_game(run, game)
    best = sorted(reversed(entries), key=lambda entry: -entry[1])  # equal scores: the later entry above
    expected = [best[0][0], str(best[0][1]), best[1][0], str(best[1][1])]
    if shown != expected:
        raise Failure("the second copy shows %r, not %r" % (shown, expected))
    stored = read_file(folder, "SCORES.sco")
    if not stored.startswith(("%s %d %s %d " % (best[0] + best[1])).encode()):
        raise Failure("SCORES.sco begins %r" % stored[:40])


class ReadWatch:
    """The names of the files read in a folder from now on (inotify's read events), for
    sounds, which show nowhere on the screen."""
    IN_ACCESS = 0x1

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.fsencode(folder), self.IN_ACCESS) < 0:
            raise Failure("cannot watch the reads in %s" % folder)
        self.read = set()

    def names(self):
        while True:
            try:
                events = os.read(self.fd, 65536)
            except BlockingIOError:
                return self.read
            at = 0
            while at < len(events):
                _, _, _, length = struct.unpack_from("iIII", events, at)
                self.read.add(events[at + 16:at + 16 + length].rstrip(b"\0").decode())
                at += 16 + length

    def close(self):
        os.close(self.fd)


def far_folder(run, names, length):
    """The game's folder under names..., deep enough for an executable path (Z:\\...) of at
    least `length` characters, and a fresh folder at the top for its current directory: the
    system takes none of 260 characters or more. The game's own folder name is ASCII, for
    the probe."""
    home = tempfile.mkdtemp(prefix="far-", dir=run.work)
    folder = os.path.join(home, *names)
    while len("Z:" + folder + "/game-12345678/Gribouk.exe") < length:
        folder = os.path.join(folder, "d" * 50)
    os.makedirs(folder)
    return game_folder(run, folder), home


def test_far_folders(run):
    # A player's folder named in Cyrillic and Chinese: the game opens and draws every
    # picture of the shapes, a block of each colour highlighted in turn.
    folder, home = far_folder(run, ("Игрок", "玩家"), 0)
    game = start_game(run, folder, home=home)
    board, _ = wait_for_board(run, game, "formes")
    wait_for_background(run, game)
    for colour in range(1, 5):
        cells = max((highlight(board, r, c) for r in range(SIZE) for c in range(SIZE) if board[r][c] == colour),
                    key=len, default=set())
        if not cells:
            continue  # no block of that colour in this deal
        click_cell(run, game, *min(cells))
        wait_for_board(run, game, "formes", shown_with(board, cells), what="a block of colour %d highlighted" % colour)
    quit_game(run, game)

    # The same, more than 300 characters deep: a whole game in balls, heard and saved.
    folder, home = far_folder(run, ("Игрок", "玩家"), 320)
    reads = ReadWatch(os.path.join(folder, "Data"))
    try:
        game = start_game(run, folder, home=home)
        wait_for_board(run, game, "formes")
        wait_for_background(run, game)
        confirm_options(run, game, 1003, 1004)  # the sound on, the balls
        board, score = play_to_the_end(run, game, "boules")
        enter_name(run, game, "Le Roi")
        expect_le_roi_entered(run, game, score, b"0 1 1 ")
        heard = reads.names() & {"Gribo1.wav", "Gribo2.wav", "tada.wav"}
        if heard != {"Gribo1.wav", "Gribo2.wav", "tada.wav"}:
            raise Failure("the sounds read from their files: only %r" % sorted(heard))
    finally:
        reads.close()
    wait_for_board(run, game, "boules", board, [0] * SIZE, what="the final board")
    confirm_options(run, game, 1005)  # the shapes
    wait_for_board(run, game, "formes", board, [0] * SIZE, what="the final board in shapes")
    quit_game(run, game)


TESTS = {
    "board_click": test_board_click,
    "quit": test_quit,
    "whole_game": test_whole_game,
    "options": test_options,
    "saves_destroy_nothing": test_saves_destroy_nothing,
    "two_copies": test_two_copies,
    "far_folders": test_far_folders,
}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in TESTS:
        print(__doc__.strip() + "\nCASE: " + ", ".join(TESTS), file=sys.stderr)
        return 2
    build, probe_exe, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    try:
        env = wine_env()
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 2
    run = Run(build, probe_exe, env, tempfile.mkdtemp(prefix="gribouk-e2e-"), [],
              load_tiles(os.path.join(build, "Data")), {})
    status = 0
    try:
        TESTS[case](run)
        print("%s: passed" % case)
    except Failure as failure:
        status = 1
        print("%s: FAILED: %s" % (case, failure), file=sys.stderr)
        if run.last_shot:
            path = os.path.abspath("e2e-%s-failure.ppm" % case)
            run.last_shot.save(path)
            print("last screenshot: " + path, file=sys.stderr)
    finally:
        for process in reversed(run.processes):
            stop(process)
        shutil.rmtree(run.work, ignore_errors=True)
    return status


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
