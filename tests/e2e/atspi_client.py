#!/usr/bin/python3
# Reads the browser through AT-SPI as a screen reader does, one question per
# run: "heading TEXT" waits for a heading of the page, "keybinding NAME" and
# "description NAME" read an object found by its name, "press NAME" runs its
# first action and prints how long the call took, "focused" names the
# focused object and its parent, "window" gives the main window's role and
# whether it is active, with the number of windows the program offers, and
# "showing NAME" says whether an object is on screen.
import sys
import time

import pyatspi

APP = "Orvexa's Christian Webbrowser"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def find(predicate, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        app = application()
        if app is not None:
            for node in walk(app):
                try:
                    if predicate(node):
                        return node
                except Exception:
                    pass
        if time.monotonic() > deadline:
            return None
        time.sleep(0.5)


def named(name):
    return find(lambda n: n.name == name)


def main(argv):
    command, arg = argv[1], argv[2] if len(argv) > 2 else ""
    if command == "heading":
        node = find(lambda n: n.getRole() == pyatspi.ROLE_HEADING and arg in n.name, timeout=90.0)
        print("found" if node is not None else "missing")
    elif command == "keybinding":
        node = named(arg)
        print(node.queryAction().getKeyBinding(0) if node is not None else "")
    elif command == "description":
        node = named(arg)
        print(node.description if node is not None else "")
    elif command == "press":
        node = named(arg)
        start = time.monotonic()
        node.queryAction().doAction(0)
        print("%.3f" % (time.monotonic() - start))
    elif command == "focused":
        node = find(lambda n: n.getState().contains(pyatspi.STATE_FOCUSED) and n.getRole() != pyatspi.ROLE_FRAME)
        print("%s|%s" % (node.name, node.parent.name) if node is not None else "")
    elif command == "window":
        app = application()
        window = app.getChildAtIndex(0)
        print("%s|%s|%d" % (window.getRoleName(), window.getState().contains(pyatspi.STATE_ACTIVE), app.childCount))
    elif command == "showing":
        node = named(arg)
        print(node is not None and node.getState().contains(pyatspi.STATE_SHOWING))
    else:
        print("unknown command", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
