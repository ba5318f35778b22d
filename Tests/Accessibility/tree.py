"""Prints the note window's page tabs and its shown editor as AT-SPI gives them, one per line:
"tab TITLE [selected]" for each page tab, then "editor NAME" for the editor that shows (the one
that is visible). With --select N, runs the select action of tab N instead."""
import sys

import pyatspi


def find(node, role, found):
    """Every descendant of node with role, depth first."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        find(child, role, found)
    return found


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name.lower() == "notelark":
            return app
    sys.exit("notelark is not on the accessibility bus")


def main():
    app = application()
    lists = find(app, pyatspi.ROLE_PAGE_TAB_LIST, [])
    if not lists:
        sys.exit("no page tab list")
    tabs = [tab for tab in lists[0] if tab is not None]
    if len(sys.argv) == 3 and sys.argv[1] == "--select":
        action = tabs[int(sys.argv[2])].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("select"))
        return
    for tab in tabs:
        selected = tab.getState().contains(pyatspi.STATE_SELECTED)
        print("tab " + tab.name + (" selected" if selected else ""))
    for editor in find(app, pyatspi.ROLE_TEXT, []):
        if editor.getState().contains(pyatspi.STATE_SHOWING):
            print("editor " + editor.name)


main()
