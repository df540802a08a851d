#!/usr/bin/env python3
"""The window's title bar as a user meets it, with real clicks and keys.

    title_bar.py wayland WESTON_DIR PROGRAM
        on the compositor of tests/ui/weston.sh, with Qt's own title bar:
        a drag on the frame's corner and the maximise button leave the
        window as it is and the program running, and its close button ends
        the program;
    title_bar.py openbox XVFB_DIR PROGRAM
        under the window manager of tests/ui/xvfb.sh: a drag on the frame's
        corner, a double click on the title bar (openbox's way to maximise)
        and its maximise button leave the window as it is, and Alt+F4 ends
        the program.

A degree is typed first, and the window's contents must show it unchanged
after each of these. Clicks and keys are sent by xdotool to the X
server the compositor or the window manager runs on; the window is found on
a screenshot of that server, by the window colour of the form.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FORM_COLOUR = bytes((239, 239, 239))  # Fusion's window colour
FORM_WIDTH = 490


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


class Screen:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def point(self, x, y):
        """Puts the pointer at (x, y). Weston on X11 moves its pointer by the
        X pointer's steps, stopping at its edges: a step past the top left
        corner brings both to (0, 0) first."""
        self.xdotool("mousemove", 1279, 1023)
        self.xdotool("mousemove", 0, 0)
        self.xdotool("mousemove", x, y)
        time.sleep(0.3)

    def shot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, check=True, capture_output=True).stdout
        magic, size, _maxval, pixels = ppm.split(b"\n", 3)
        assert magic == b"P6", magic
        width, height = map(int, size.split())
        return width, height, pixels

    def form(self):
        """The rows and columns in the form's colour: (left, top, right, bottom)
        of the window's frame where the frame has that colour too (Qt's title
        bar), or of the form where it has not (openbox's)."""
        width, height, pixels = self.shot()
        rows = []
        left, right = width, -1
        for y in range(height):
            row = pixels[y * width * 3:(y + 1) * width * 3]
            xs = [x for x in range(width) if row[3 * x:3 * x + 3] == FORM_COLOUR]
            if len(xs) >= FORM_WIDTH * 8 // 10:
                rows.append(y)
                left, right = min(left, xs[0]), max(right, xs[-1])
        if not rows:
            return None
        return left, rows[0], right, rows[-1]

    def contents(self, box, frame):
        """The pixels of the box within the frame's margins (left, top,
        right, bottom)."""
        width, _height, pixels = self.shot()
        left, top, right, bottom = (a + b for a, b in zip(box, frame))
        return b"".join(pixels[(y * width + left) * 3:(y * width + right + 1) * 3]
                        for y in range(top, bottom + 1))


def wait_for(what, condition, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    fail("no " + what + " within %d s" % seconds)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("wayland", "openbox"):
        print(__doc__)
        return 2
    kind, server_dir, program = sys.argv[1:]
    if kind == "wayland":
        display_file = os.path.join(server_dir, "x", "display")
        runner = [os.path.join(HERE, "weston.sh"), "run", server_dir, program]
    else:
        display_file = os.path.join(server_dir, "display")
        runner = [os.path.join(HERE, "xvfb.sh"), "run", server_dir, program]
    with open(display_file) as f:
        screen = Screen(":" + f.readline().strip())

    app = subprocess.Popen(runner)
    try:
        box = wait_for("window", screen.form)
        # The compositor draws the pointer into the screenshots, and the form
        # would show its hover: the pointer waits in the screen's corner
        # farthest from the window (below the panel at the top), never over it.
        centre_x, centre_y = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
        away = max(((x, y) for x in (10, 1270) for y in (40, 1014)),
                   key=lambda p: abs(p[0] - centre_x) + abs(p[1] - centre_y))
        screen.point(*away)
        # Qt's frame shares the form's colour, openbox's does not: Qt's title
        # bar of 30 pixels and its borders of 3, which the compositor draws a
        # pointer's hover into, are left out of what must stay the same.
        frame = (3, 30, -3, -3) if kind == "wayland" else (0, 0, 0, 0)
        print("window at", box)
        time.sleep(0.5)
        # The focus starts in the first degree field: degree 2, three rows.
        # The contents are compared with the focus in the table, where no
        # caret blinks; the title bar is clicked with it back in the field,
        # whose blinking caret keeps the window drawing new frames.
        screen.xdotool("key", "--delay", "50", "ctrl+a", "2", "Tab")
        time.sleep(0.5)
        before = screen.contents(box, frame)
        screen.xdotool("key", "shift+Tab")

        def unchanged(action):
            time.sleep(1.5)
            if app.poll() is not None:
                fail("the program ended (exit code %d) after %s" % (app.returncode, action))
            screen.point(*away)
            now = screen.form()
            if now != box:
                fail("after %s the window is at %s, not %s" % (action, now, box))
            screen.xdotool("key", "Tab")
            time.sleep(0.5)
            if screen.contents(box, frame) != before:
                fail("after %s the window's contents changed" % action)
            screen.xdotool("key", "shift+Tab")
            print("unchanged after", action)

        left, top, right, bottom = box

        def drag(x, y, dx, dy):
            screen.point(x, y)
            screen.xdotool("mousedown", 1)
            for step in range(1, 6):
                screen.xdotool("mousemove", x + dx * step // 5, y + dy * step // 5)
                time.sleep(0.05)
            screen.xdotool("mouseup", 1)

        # The frame's bottom right corner, pulled outwards; Qt's frame there
        # is the window's own outermost pixel, openbox's lies just outside.
        corner = 0 if kind == "wayland" else 1
        drag(right + corner, bottom + corner, 100, 100)
        unchanged("a drag on the frame's corner")
        if kind == "wayland":
            # Qt's title bar: 30 pixels high, buttons of 18 from the right
            # edge, 8 from it, 5 apart: close, maximise, minimise.
            for _ in range(2):
                screen.point(right - 40, top + 15)
                screen.xdotool("click", 1)
                unchanged("a click on maximise")
            screen.point(right - 17, top + 15)
            screen.xdotool("click", 1)
        else:
            screen.point((left + right) // 2, top - 10)
            screen.xdotool("click", "--repeat", 2, "--delay", 100, 1)
            unchanged("a double click on the title bar")
            # openbox draws its maximise button also where the window does
            # not allow the action: the second of three buttons of 12 pixels,
            # 16 apart, whose last ends 4 pixels before the frame's right edge.
            screen.point(right - 25, top - 10)
            screen.xdotool("click", 1)
            unchanged("a click on maximise")
            screen.xdotool("key", "alt+F4")
        wait_for("end of the program", lambda: app.poll() is not None, 5)
        if app.returncode != 0:
            fail("the program ended with exit code %d" % app.returncode)
        print("closed")
        return 0
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


if __name__ == "__main__":
    sys.exit(main())
