#!/usr/bin/python3
"""Times the portal hot key of the running program under sway: from the portal's Activated
signal to the note window mapped (shown) and, for the next Activated, unmapped.
Prints "show_ms=MEDIAN hide_ms=MEDIAN rounds=N". Run by Bench/portal-hotkey.sh.
  portal-probe.py ROUNDS PID               the fake portal, told to send Activated
  portal-probe.py ROUNDS PID COMPONENT     the real portal: the key pressed through kglobalaccel's
                                           COMPONENT (its object path); the time counts from
                                           the Activated signal seen on the bus"""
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
component = sys.argv[3] if len(sys.argv) > 3 else None
bus = dbus.SessionBus()
if component:
    accel = bus.get_object("org.kde.kglobalaccel", component)
    # The portal sends Activated to the program alone: a monitor sees it.
    monitor = subprocess.Popen(
        ["dbus-monitor", "--session",
         "type='signal',interface='org.freedesktop.portal.GlobalShortcuts',member='Activated'"],
        stdout=subprocess.PIPE)
else:
    control = bus.get_object("org.freedesktop.portal.Desktop", "/control")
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


monitored = b""


def activated_seen(timeout=10.0):
    """When the monitor printed the next Activated signal."""
    global monitored
    deadline = time.monotonic() + timeout
    while b"member=Activated" not in monitored:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([monitor.stdout], [], [], remaining)[0]:
            raise SystemExit("the portal sent no Activated")
        monitored += os.read(monitor.stdout.fileno(), 65536)
    monitored = monitored.split(b"member=Activated", 1)[1]
    return time.monotonic()


def press(change):
    if component:
        accel.invokeShortcut("show-hide", dbus_interface="org.kde.kglobalaccel.Component")
        # The window event may already wait in its pipe: Activated is read first, and came
        # first.
        start = activated_seen()
    else:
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
if component:
    monitor.kill()
print("show_ms=%.1f hide_ms=%.1f rounds=%d" % (statistics.median(show), statistics.median(hide),
                                               rounds))
