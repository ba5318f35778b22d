#!/usr/bin/python3
"""Times the portal hot key of the running program under sway: from the fake portal's
Activated signal to the note window mapped (shown) and, for the next Activated, unmapped.
Prints "show_ms=MEDIAN hide_ms=MEDIAN rounds=N". Run by Bench/portal-hotkey.sh."""
import json
import os
import select
import statistics
import subprocess
import sys
import time

import dbus

rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
pid = int(sys.argv[2])
control = dbus.SessionBus().get_object("org.freedesktop.portal.Desktop", "/control")
events = subprocess.Popen(["swaymsg", "-t", "subscribe", "-m", '["window"]'],
                          stdout=subprocess.PIPE)
time.sleep(0.3)  # the subscription is in place before the first round


pending = b""


def next_event(deadline):
    """The next window event, or None at the deadline. Read unbuffered: select() must not
    report an empty pipe while events wait in a reader's buffer."""
    global pending
    while b"\n" not in pending:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([events.stdout], [], [], remaining)[0]:
            return None
        pending += os.read(events.stdout.fileno(), 65536)
    line, pending = pending.split(b"\n", 1)
    return json.loads(line)


def wait_for(change, timeout=10.0):
    deadline = time.monotonic() + timeout
    while (event := next_event(deadline)) is not None:
        container = event.get("container", {})
        # The program has no other window here; its title may follow the mapping.
        if event.get("change") == change and container.get("pid") == pid:
            return time.monotonic()
    raise SystemExit("no '%s' of the note window within %s s" % (change, timeout))


def focused():
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree", "-r"], capture_output=True,
                                     text=True, check=True).stdout)
    stack = [tree]
    while stack:
        node = stack.pop()
        if node.get("pid") == pid and node.get("focused"):
            return True
        stack += node.get("nodes", []) + node.get("floating_nodes", [])
    return False


def wait_until_focused(timeout=10.0):
    deadline = time.monotonic() + timeout
    while not focused():
        if time.monotonic() > deadline:
            raise SystemExit("the shown window did not get the focus")
        time.sleep(0.05)


def press(change):
    start = time.monotonic()
    if not control.Activate("show-hide", dbus_interface="org.notelark.TestPortal"):
        raise SystemExit("the program holds no show-hide shortcut")
    return (wait_for(change) - start) * 1000


show, hide = [], []
for _ in range(rounds):
    show.append(press("new"))
    # The next press hides only a window that has the focus (otherwise it brings it forward).
    wait_until_focused()
    time.sleep(0.2)
    hide.append(press("close"))
    time.sleep(0.2)
events.kill()
print("show_ms=%.1f hide_ms=%.1f rounds=%d" % (statistics.median(show), statistics.median(hide),
                                               rounds))
