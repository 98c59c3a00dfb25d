#!/usr/bin/python3
"""Drives the real bell program through its accessibility tree, as a person with a screen reader would.

Usage: drive_window.py PROGRAM DATA_DIR STEPS_JSON
Starts a private X server (Xvfb) and the accessibility bus, starts PROGRAM --data-dir DATA_DIR, runs the
steps and ends the program. Steps (lists):
  ["press", NAME]             press the button or box whose accessible name is NAME
  ["value", NAME, NUMBER]     set the slider NAME to NUMBER
  ["dialog", TEXT, BUTTON]    wait for a window that shows TEXT and press its button BUTTON
  ["file", PATH]              wait for the file dialog, type PATH into its name box and open it
  ["text", NAME, TEXT]        put TEXT into the text field NAME
  ["tick", NAME, BOOL]        set the check box NAME ticked or not
  ["click", NAME]             a real mouse click in the middle of the control NAME (the window must be shown)
  ["show"]                    map the main window (it starts minimised where there is no tray area)
  ["shot", PNG]               write a picture of the main window to PNG
  ["shot", PNG, TITLE]        write a picture of the window whose title starts with TITLE to PNG
  ["screen", PNG]             write a picture of the whole screen to PNG
  ["wait", NAME, SECONDS]     wait until a control of that name is on the screen (a window the program
                              opens by itself)
  ["ends", SECONDS]           wait until the program has ended by itself
  ["ends", SECONDS, CODE]     the same, and its exit code must be CODE (a negative one: killed by that signal)
  ["sleep", SECONDS]          let the program work for a while
  ["signal", NAME]            send the program the signal NAME (TERM, INT, HUP), as a logout would
The program's name in the accessibility tree is "tanvolet" unless DRIVE_APP says otherwise.
The screen is 1024x768 unless DRIVE_SCREEN says otherwise (for example 1920x1080).
Exit code 0 when every step was carried out; else 1 and the reason on stderr.
Run it inside `dbus-run-session`.
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi  # system package python3-pyatspi

TIMEOUT = 20.0


def fail(message):
    sys.stderr.write("drive_window: " + message + "\n")
    raise SystemExit(1)


def start_x():
    read_fd, write_fd = os.pipe()
    screen = os.environ.get("DRIVE_SCREEN", "1024x768") + "x24"
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.time() + TIMEOUT
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def application(name):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == name:
                return app
        time.sleep(0.2)
    fail("the program did not appear in the accessibility tree")


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def find(app, test, what):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        for node in walk(app):
            try:
                if test(node):
                    return node
            except Exception:
                pass
        time.sleep(0.2)
    fail("not found: " + what)


def named(app, name):
    # Controls people use; a page's tab of the same name is found only when there is no such control.
    kinds = ("push button", "check box", "slider", "text", "combo box", "toggle button", "radio button",
             "spin button")

    def matches(node):
        return node.name == name and node.getRoleName() in kinds

    # A control in sight first: two windows may each have a "Kapat".
    for node in walk(app):
        try:
            if matches(node) and node.getState().contains(pyatspi.STATE_SHOWING):
                return node
        except Exception:
            pass
    return find(app, matches, repr(name))


def showing(app, name):
    for node in walk(app):
        try:
            if node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
                return True
        except Exception:
            pass
    return False


def editable(node):
    # An editable drop-down holds its text in a field of its own.
    for part in walk(node):
        try:
            return part.queryEditableText()
        except NotImplementedError:
            pass
    fail("no text to edit in " + repr(node.name))


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "toggle", "Press", "Toggle", "SetFocus") and action.getName(i) != "SetFocus":
            action.doAction(i)
            return
    action.doAction(0)


def window_of(node):
    while node is not None and node.getRoleName() not in ("dialog", "frame", "window", "alert"):
        node = node.parent
    return node


def main_window(title="TANVOLET"):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title], capture_output=True, text=True)
    ids = found.stdout.split()
    if not ids:
        fail("no window " + title)
    return ids[0]


def run(steps, app, program):
    for step in steps:
        kind = step[0]
        if kind == "press":
            press(named(app, step[1]))
        elif kind == "value":
            named(app, step[1]).queryValue().currentValue = float(step[2])
        elif kind == "dialog":
            text = find(app, lambda n: n.getRoleName() == "label" and n.name == step[1], "message " + step[1])
            window = window_of(text)
            press(find(window, lambda n: n.getRoleName() == "push button" and n.name == step[2],
                       "button " + step[2]))
        elif kind == "file":
            dialog = find(app, lambda n: n.getRoleName() == "dialog", "file dialog")
            box = find(dialog, lambda n: n.getRoleName() == "text" and n.getState().contains(pyatspi.STATE_EDITABLE)
                       and n.getState().contains(pyatspi.STATE_FOCUSED), "file name box")
            box.queryEditableText().setTextContents(step[1])
            time.sleep(0.3)
            button = find(dialog, lambda n: n.getRoleName() == "push button" and n.name in ("Aç", "Open", "&Aç")
                          and n.getState().contains(pyatspi.STATE_ENABLED), "open button")
            press(button)
        elif kind == "text":
            editable(named(app, step[1])).setTextContents(step[2])
        elif kind == "tick":
            box = named(app, step[1])
            if box.getState().contains(pyatspi.STATE_CHECKED) != bool(step[2]):
                press(box)
        elif kind == "click":
            extents = named(app, step[1]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
            subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)
        elif kind == "item":
            # A click on an entry of the list of that name; with "ctrl" it is added to the selection.
            view = find(app, lambda n: n.getRoleName() in ("list", "table", "tree table") and n.name == step[1]
                        and n.getState().contains(pyatspi.STATE_SHOWING), "list " + step[1])
            node = find(view, lambda n: n.getRoleName() in ("list item", "table cell") and n.name == step[2]
                        and n.getState().contains(pyatspi.STATE_SHOWING), "entry " + step[2])
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
            command = ["xdotool", "mousemove", "--sync", str(x), str(y)]
            if len(step) > 3 and step[3] == "ctrl":
                command += ["keydown", "ctrl", "click", "1", "keyup", "ctrl"]
            else:
                command += ["click", "1"]
            subprocess.run(command, check=True)
        elif kind == "show":
            subprocess.run(["xdotool", "windowmap", "--sync", main_window()], check=True)
        elif kind == "shot":
            time.sleep(0.5)
            window = main_window(step[2]) if len(step) > 2 else main_window()
            subprocess.run(["import", "-window", window, step[1]], check=True)
        elif kind == "screen":
            time.sleep(0.5)
            subprocess.run(["import", "-window", "root", step[1]], check=True)
        elif kind == "sleep":
            time.sleep(float(step[1]))
        elif kind == "signal":
            program.send_signal(getattr(signal, "SIG" + step[1]))
        elif kind == "ends":
            try:
                program.wait(float(step[1]))
            except subprocess.TimeoutExpired:
                fail("the program did not end")
            if len(step) > 2 and program.returncode != step[2]:
                fail("the program ended with %d, not %d" % (program.returncode, step[2]))
            return
        elif kind == "wait":
            deadline = time.time() + float(step[2])
            while not showing(app, step[1]):
                if time.time() > deadline:
                    fail("did not appear: " + repr(step[1]))
                time.sleep(0.5)
        else:
            fail("unknown step " + kind)
        time.sleep(0.3)


def main():
    if len(sys.argv) != 4:
        fail("usage: drive_window.py PROGRAM DATA_DIR STEPS_JSON")
    program, data_dir, steps = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
    xvfb, display = start_x()
    runtime = tempfile.mkdtemp(prefix="drive-window-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_RUNTIME_DIR=runtime)
    env.setdefault("TANVOLET_AUDIO_SINK", "fakesink sync=true")
    os.environ.update(DISPLAY=display)
    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program looks for it
    bell = subprocess.Popen([program, "--data-dir", data_dir], env=env)
    try:
        app = application(os.environ.get("DRIVE_APP", "tanvolet"))
        run(steps, app, bell)
    finally:
        bell.send_signal(signal.SIGTERM)
        try:
            bell.wait(10)
        except subprocess.TimeoutExpired:
            bell.kill()
        xvfb.kill()


if __name__ == "__main__":
    main()
