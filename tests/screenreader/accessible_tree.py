#!/usr/bin/python3
"""What a screen reader meets in a running application, read over AT-SPI as Orca reads it.

  accessible_tree.py <application name>                 prints its tree
  accessible_tree.py <application name> press <name>    presses the button called <name>, then prints

One line per object that is showing: its depth as leading tabs, then role, name, description and
states, tab-separated ("enabled", "focused", "checked", "selected" where they hold). The first line
is "windows <n>". Exits 1 when no such application is on the accessibility bus, 2 when nothing
called <name> can be pressed."""
import sys

import pyatspi

KEPT = {pyatspi.STATE_ENABLED: "enabled", pyatspi.STATE_FOCUSED: "focused",
        pyatspi.STATE_CHECKED: "checked", pyatspi.STATE_SELECTED: "selected"}


def showing(acc):
    return pyatspi.STATE_SHOWING in acc.getState().getStates()


def walk(acc, depth, out):
    states = acc.getState().getStates()
    if depth > 1 and pyatspi.STATE_SHOWING not in states:
        return
    marks = ",".join(word for state, word in KEPT.items() if state in states)
    fields = [acc.getRoleName(), acc.name or "", acc.description or "", marks]
    out.append("\t" * depth + "\t".join(field.replace("\t", " ").replace("\n", " ") for field in fields))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def find(acc, name):
    if acc.name == name and showing(acc):
        try:
            return acc.queryAction()
        except NotImplementedError:
            pass
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        found = child is not None and find(child, name)
        if found:
            return found
    return None


def main():
    wanted = sys.argv[1]
    running = [app for app in pyatspi.Registry.getDesktop(0) if app is not None]
    apps = [app for app in running if app.name == wanted]
    if not apps:
        print("on the bus: " + ", ".join(repr(app.name) for app in running), file=sys.stderr)
        return 1
    app = apps[0]
    if len(sys.argv) > 3 and sys.argv[2] == "press":
        action = find(app, sys.argv[3])
        if not action or action.nActions == 0:
            return 2
        action.doAction(0)
    out = [f"windows {app.childCount}"]
    walk(app, 0, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
