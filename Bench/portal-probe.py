#!/usr/bin/python3
"""Times the portal hot key of the running program under sway: from the fake portal's
Activated signal to the note window mapped (shown) and, for the next Activated, unmapped.
Prints "show_ms=MEDIAN hide_ms=MEDIAN rounds=N". Run by Bench/portal-hotkey.sh."""
import json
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
                          stdout=subprocess.PIPE, text=True)
time.sleep(0.3)  # the subscription is in place before the first round


def wait_for(change, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([events.stdout], [], [], deadline - time.monotonic())
        if not ready:
            break
        event = json.loads(events.stdout.readline())
        container = event.get("container", {})
        # The program has no other window here; its title may follow the mapping.
        if event.get("change") == change and container.get("pid") == pid:
            return time.monotonic()
    raise SystemExit("no '%s' of the note window within %s s" % (change, timeout))


def press(change):
    start = time.monotonic()
    if not control.Activate("show-hide", dbus_interface="org.notelark.TestPortal"):
        raise SystemExit("the program holds no show-hide shortcut")
    return (wait_for(change) - start) * 1000


show, hide = [], []
for _ in range(rounds):
    show.append(press("new"))
    time.sleep(0.2)
    hide.append(press("close"))
    time.sleep(0.2)
events.kill()
print("show_ms=%.1f hide_ms=%.1f rounds=%d" % (statistics.median(show), statistics.median(hide),
                                               rounds))
