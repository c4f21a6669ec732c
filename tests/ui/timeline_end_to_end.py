#!/usr/bin/env python3
"""The timeline end to end, on the real program under Xvfb, driven by xdotool.

A show whose patch holds one universe (4 x 4 RGB lamps) is opened through the
settings menu. A take is armed by dragging the new-clip box onto the stage,
recorded through the clip panel while a finger drags across the stage, and
the new clip is dragged from the clip list onto the timeline. Playing from the
playback panel, an E1.31 receiver of the test's own (e131_watch.py) sees the
universe's slots change; after pause they stay still. The show is saved,
opened again and saved once more: the second file still holds the clip and
its segment.

Nothing is timed: every wait is for the event itself, with bounds of minutes
(a sanitizer build on a loaded machine is slow), and ends as soon as the
program has ended. The only fixed spans are the watches for "no change" after
pause.

    timeline_end_to_end.py <program> <e131_watch.py>
"""
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time

UNIVERSE = 1
SCRUB_COLOUR = (93, 0, 78)
TIMELINE_HEIGHT = 244
PANEL_WIDTH = 80      # clip panel, effect panel
BOX_HEIGHT = 60       # the four boxes of the left column
STILL_SECONDS = 3.0   # how long the slots must stay unchanged after pause

program = os.path.abspath(sys.argv[1])
watcher = os.path.abspath(sys.argv[2])
work = tempfile.mkdtemp(dir=os.environ.get("LUMA_TEST_SCRATCH", "/tmp"))
images = os.path.join(os.path.dirname(program), "assets", "images")
failures = []
# The program while it runs: no wait outlives it.
process = None


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


def png_size(name):
    with open(os.path.join(images, name), "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                          stdout=subprocess.PIPE, universal_newlines=True).stdout


def ended(code):
    if code < 0:
        return "ended on signal %d (%s)" % (-code, signal.Signals(-code).name)
    return "ended with exit status %d" % code


def wait_for(predicate, what, seconds=180):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        if process is not None and process.poll() is not None:
            raise RuntimeError("the program %s while waiting for %s" % (ended(process.returncode), what))
        time.sleep(0.1)
    raise RuntimeError("gave up waiting for " + what)


def geometry(window):
    out = xdo("getwindowgeometry", "--shell", window)
    values = dict(line.split("=") for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screenshot():
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True, stdout=subprocess.PIPE).stdout
    # P6 <w> <h> <max>\n then RGB bytes.
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(match.group(1)), int(match.group(2))
    return width, height, data[match.end():]


def find_colour(shot, colour):
    width, height, pixels = shot
    needle = bytes(colour)
    index = pixels.find(needle)
    while index >= 0 and index % 3 != 0:
        index = pixels.find(needle, index + 1)
    if index < 0:
        return None
    return (index // 3) % width, (index // 3) // width


def pause():
    time.sleep(0.15)


def click(x, y):
    xdo("mousemove", x, y)
    pause()
    xdo("click", "1")
    pause()


def drag(points, steps=8):
    """Presses at the first point, moves through the others in small steps and lets go."""
    xdo("mousemove", *points[0])
    pause()
    xdo("mousedown", "1")
    pause()
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        for i in range(1, steps + 1):
            xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.05)
    pause()
    xdo("mouseup", "1")
    pause()


def windows_of(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         stdout=subprocess.PIPE, universal_newlines=True).stdout
    return [w for w in out.split() if w]


def file_dialog(pid, main_window, title, path):
    """Types the path into the program's own file dialog once it shows."""
    def dialog():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                             stdout=subprocess.PIPE, universal_newlines=True).stdout.split()
        return out[0] if out else None
    window = wait_for(dialog, "the " + title + " dialog", 60)
    # No window manager runs: the focus is given directly.
    subprocess.run(["xdotool", "windowfocus", "--sync", window])
    pause()
    xdo("key", "ctrl+a")
    xdo("type", "--delay", "20", path)
    pause()
    xdo("key", "Return")
    wait_for(lambda: not dialog(), "the " + title + " dialog to close", 60)


def settings_button(pid, main_window, panel_centre, index):
    """Clicks the settings box and then the index-th button of its menu."""
    click(*panel_centre)
    main = set([main_window])

    def popup():
        others = [w for w in windows_of(pid) if w not in main]
        return others[0] if others else None
    window = wait_for(popup, "the settings menu", 60)
    px, py, pw, ph = geometry(window)
    names = ["IconInterface.png", "IconFX.png", "IconLampDimmer.png", "IconVideoOutput.png", "IconInput.png",
             "IconNewFile.png", "IconOpenFile.png", "IconSaveFile.png"]
    sizes = [png_size(n) for n in names]
    margin, arrow = 9, 18
    # Placed to the right of the box: the arrow is on its left edge.
    cx, cy = px + arrow + margin, py + margin
    cw = pw - margin - arrow - margin
    ch = ph - 2 * margin
    total = sum(h for _, h in sizes)
    gap = (ch - total) // len(sizes)
    y = cy + gap
    for i in range(index):
        y += sizes[i][1] + gap
    click(cx + cw // 2, y + sizes[index][1] // 2)


def slot_log_lines(path):
    with open(path) as f:
        return [line for line in f.read().splitlines() if not line.startswith("listening")]


def main():
    # QuickStart: plug-ins loaded and the window full size at once.
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "QLX", "lumaTile.conf")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as f:
        f.write("[Debug]\nQuickStart=1\n")

    lamps = "".join('<Lamp Port="%d" Mode="RGB" Index="%d" Footprint="3"/>' % (3 * i, i) for i in range(16))
    show = os.path.join(work, "one-universe.xml")
    with open(show, "w") as f:
        f.write('<lumaTile Version="1.0.0.0"><RigOutput><Patch Priority="100" Width="4" Height="4"><Universes>'
                '<Universe Id="%d"><Lamps>%s</Lamps></Universe></Universes></Patch></RigOutput></lumaTile>\n'
                % (UNIVERSE, lamps))
    saved = os.path.join(work, "saved.xml")
    saved_again = os.path.join(work, "saved-again.xml")

    slots = os.path.join(work, "slots.log")
    receiver = subprocess.Popen([sys.executable, watcher, str(UNIVERSE), slots, "48"])
    out = open(os.path.join(work, "out.txt"), "w")
    global process
    process = subprocess.Popen([program], cwd=work, stdout=out, stderr=subprocess.STDOUT)
    try:
        run(process, show, saved, saved_again, slots)
    except Exception as error:  # a step that never happened
        fail(str(error))
    finally:
        code = process.poll()
        if code is not None and not any(ended(code) in f for f in failures):
            fail("the program " + ended(code) + " before the test ended it")
        process.terminate()
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            process.kill()
        receiver.terminate()
        receiver.wait()
    if failures:
        with open(os.path.join(work, "out.txt")) as f:
            print("--- the program's output")
            print(f.read())
        xlog = os.path.join(os.environ.get("LUMA_TEST_SCRATCH", ""), "xvfb.log")
        print("--- the X server's log (%s)" % xlog)
        try:
            with open(xlog) as f:
                print(f.read() or "(empty)")
        except OSError:
            print("(none)")
        return 1
    print("end to end: all steps passed")
    return 0


def run(process, show, saved, saved_again, slots):
    window = wait_for(lambda: (subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^lumaTile$"],
                                              stdout=subprocess.PIPE, universal_newlines=True).stdout.split()
                               or [None])[0], "the program's window")
    wait_for(lambda: geometry(window)[2] >= 600, "the window to cover the screen")
    X, Y, W, H = geometry(window)
    scrub = wait_for(lambda: find_colour(screenshot(), SCRUB_COLOUR), "the timeline to show")
    # The scrub bar's top-left is (sw + 3, bar + 3) inside the window.
    sw = scrub[0] - X - 3
    bar = scrub[1] - Y - 3
    lower = Y + bar + TIMELINE_HEIGHT + 3
    stage = (X + sw + PANEL_WIDTH + 4, lower, W - sw - 2 * PANEL_WIDTH - 7, H - bar - TIMELINE_HEIGHT - 5)
    clip_panel = (X + sw + 3, lower)
    playback = (X + 2, Y + bar + 3)
    new_clip = (X + 2 + sw // 2, Y + bar + BOX_HEIGHT + 4 + BOX_HEIGHT // 2)
    settings_box = (X + 2 + sw // 2, Y + bar + 3 * BOX_HEIGHT + 6 + BOX_HEIGHT // 2)
    timeline_row0 = (X + sw + 3, Y + bar + 3 + 21 + 24)
    print("layout: window %s, left column %d, bar %d, stage %s" % ((X, Y, W, H), sw, bar, stage), flush=True)

    # The show with its one-universe patch.
    settings_button(process.pid, window, settings_box, 6)
    file_dialog(process.pid, window, "Open Show", show)
    wait_for(lambda: len(slot_log_lines(slots)) > 0, "the universe on the network", 60)

    # An effect on the stage, then a take armed by the new-clip box.
    click(X + W - 2 - PANEL_WIDTH // 2, lower + PANEL_WIDTH // 2)
    stage_centre = (stage[0] + stage[2] // 2, stage[1] + stage[3] // 2)
    drag([new_clip, (new_clip[0] + 60, new_clip[1]), stage_centre])
    record_w, record_h = png_size("IconRecord.png")
    record = (clip_panel[0] + PANEL_WIDTH // 2, clip_panel[1] + record_h // 2)
    time.sleep(1.0)  # the record options slide in over 500 ms
    click(*record)

    # The take: a finger dragged around the stage.
    sx, sy, sw_, sh = stage
    drag([(sx + sw_ // 4, sy + sh // 4), (sx + 3 * sw_ // 4, sy + sh // 4), (sx + 3 * sw_ // 4, sy + 3 * sh // 4),
          (sx + sw_ // 4, sy + 3 * sh // 4), (sx + sw_ // 2, sy + sh // 2)], steps=12)
    click(*record)
    time.sleep(1.0)  # the clip list slides back

    # The new clip (first in the list) pulled sideways out of the list and
    # up onto the timeline's first row.
    item = (clip_panel[0] + PANEL_WIDTH // 2, clip_panel[1] + PANEL_WIDTH // 2)
    drag([item, (item[0] + PANEL_WIDTH, item[1]), (timeline_row0[0] + 200, item[1] - 60),
          (timeline_row0[0] + 200, timeline_row0[1])])
    time.sleep(0.5)

    # Nothing plays yet: the take ended with the stage's effect, the slots
    # stay still until the timeline plays.
    time.sleep(1.0)
    before = len(slot_log_lines(slots))
    time.sleep(STILL_SECONDS)
    if len(slot_log_lines(slots)) != before:
        fail("the slots changed before playing")
        before = len(slot_log_lines(slots))
    play = (playback[0] + sw // 4, playback[1] + BOX_HEIGHT // 2)
    click(*play)
    try:
        wait_for(lambda: len(slot_log_lines(slots)) >= before + 3, "the slots to change during playback", 60)
    except RuntimeError as error:
        fail(str(error))
    click(*play)  # the pause button takes the play button's place
    time.sleep(1.0)  # frames already on their way
    settled = len(slot_log_lines(slots))
    time.sleep(STILL_SECONDS)
    if len(slot_log_lines(slots)) != settled:
        fail("the slots kept changing after pause")

    # Save, open again, save again: the clip and its segment survive.
    settings_button(process.pid, window, settings_box, 7)
    file_dialog(process.pid, window, "Save Show", saved)
    wait_for(lambda: os.path.exists(saved), "the saved show", 60)
    settings_button(process.pid, window, settings_box, 6)
    file_dialog(process.pid, window, "Open Show", saved)
    time.sleep(1.0)
    settings_button(process.pid, window, settings_box, 7)
    file_dialog(process.pid, window, "Save Show", saved_again)
    wait_for(lambda: os.path.exists(saved_again), "the show saved again", 60)
    with open(saved_again) as f:
        text = f.read()
    clip = re.search(r"<Clip [^>]*>.*?</Clip>", text, re.S)
    if not clip or "<TouchEvent" not in clip.group(0):
        fail("the reopened show lost its clip or the clip its touches")
    segment = re.search(r"<Segment [^>]*/?>", text)
    if not segment or 'Mode="Clip"' not in segment.group(0):
        fail("the reopened show lost its clip segment")
    else:
        print("segment after reopening:", segment.group(0), flush=True)


if __name__ == "__main__":
    sys.exit(main())
