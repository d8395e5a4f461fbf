#!/usr/bin/python3
"""Prints the shown controls of an application's accessible tree, one a line:
"role: name". Used by tst_e2e_accessibility; exits 3 when pyatspi is missing."""
import sys
import time

try:
    import pyatspi
except ImportError:
    sys.exit(3)

CONTROLS = {"push button", "check box", "radio button", "list", "combo box", "progress bar", "scroll bar",
            "image", "page tab", "menu item", "label", "panel", "tree", "table"}


def find(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "") == name:
                return app
        time.sleep(0.1)
    return None


def walk(node):
    role = node.getRoleName()
    if not node.getState().contains(pyatspi.STATE_SHOWING) and role != "application":
        return
    if role in CONTROLS:
        print(f"{role}: {node.name or ''}")
    if role in ("list", "table", "tree", "combo box"):
        return  # the entries are the list's, not controls
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child)


app = find(sys.argv[1])
if app is None:
    sys.exit(2)
walk(app)
