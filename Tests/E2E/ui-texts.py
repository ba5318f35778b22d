"""Prints the texts of the program's showing windows as AT-SPI gives them, one per line:
"window TITLE" for each window, then "menu NAME" for each menu of its menu bar, "tab NAME" for
each tab of a tab widget, "label NAME" for each label and "button NAME" for each push button."""
import sys

import pyatspi

KINDS = {
    pyatspi.ROLE_PAGE_TAB: "tab",
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_PUSH_BUTTON: "button",
}


def walk(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        role = child.getRole()
        # The menu bar's items are the menus' titles; what the menus hold is not shown until
        # one opens.
        if role == pyatspi.ROLE_MENU_BAR:
            for item in child:
                if item is not None:
                    print("menu " + item.name)
            continue
        if role in KINDS and child.getState().contains(pyatspi.STATE_SHOWING):
            print(KINDS[role] + " " + child.name)
        walk(child)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.name.lower() != "notelark":
            continue
        for window in app:
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                print("window " + window.name)
                walk(window)
        return
    sys.exit("notelark is not on the accessibility bus")


main()
