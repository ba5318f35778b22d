#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts on a private session bus.

It answers CreateSession and BindShortcuts as a portal does (a request object whose Response
signal carries the result) and keeps a log of what each client asked for. The tests drive it
through org.notelark.TestPortal on /control:
  Activate(s id)      emits Activated for the newest open session that bound that id
  Log() -> s          one line per event: "session PATH", "bind PATH id|description|trigger",
                      "closed PATH"
  Sessions() -> s     the open sessions, one per line
Environment: FAKE_PORTAL_REFUSE_BIND=1 answers every bind with "cancelled by the user"."""
import os
import sys
import time

import dbus
import dbus.service
from gi.repository import GLib

import fakebus

PORTAL = "org.freedesktop.portal.Desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
BASE = "/org/freedesktop/portal/desktop"


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request")
    def Close(self):
        self.remove_from_connection()


class Session(dbus.service.Object):
    def __init__(self, portal, bus, path, owner):
        super().__init__(bus, path)
        self.portal, self.path, self.owner, self.shortcuts = portal, path, owner, []

    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        self.portal.close_session(self)

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, BASE)
        self.bus, self.sessions, self.log = bus, [], []
        self.refuse_bind = os.environ.get("FAKE_PORTAL_REFUSE_BIND") == "1"
        bus.add_signal_receiver(self.owner_changed, "NameOwnerChanged",
                                "org.freedesktop.DBus", "org.freedesktop.DBus")

    def note(self, line):
        self.log.append(line)
        print(line, flush=True)

    def respond(self, sender, options, results, response=0):
        token = str(options.get("handle_token", "t%d" % len(self.log)))
        path = "%s/request/%s/%s" % (BASE, sender_part(sender), token)
        request = Request(self.bus, path)
        # After the method has returned, as a real portal does: clients subscribe first.
        GLib.timeout_add(5, lambda: (request.Response(dbus.UInt32(response), results),
                                     request.remove_from_connection(), False)[-1])
        return dbus.ObjectPath(path)

    def session_at(self, path):
        return next((s for s in self.sessions if s.path == path), None)

    def close_session(self, session):
        if session in self.sessions:
            self.sessions.remove(session)
            self.note("closed " + session.path)
            session.remove_from_connection()

    def owner_changed(self, name, old, new):
        if name.startswith(":") and not new:
            for session in [s for s in self.sessions if s.owner == name]:
                self.close_session(session)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        token = str(options.get("session_handle_token", "s%d" % len(self.log)))
        path = "%s/session/%s/%s" % (BASE, sender_part(sender), token)
        self.sessions.append(Session(self, self.bus, path, sender))
        self.note("session " + path)
        return self.respond(sender, options, {"session_handle": dbus.String(path)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session_path, shortcuts, parent_window, options, sender=None):
        session = self.session_at(session_path)
        if session is None or session.owner != sender:
            raise dbus.exceptions.DBusException("no such session",
                                                name="org.freedesktop.portal.Error.NotFound")
        for shortcut_id, props in shortcuts:
            self.note("bind %s %s|%s|%s" % (session_path, shortcut_id,
                                            props.get("description", ""),
                                            props.get("preferred_trigger", "")))
        if self.refuse_bind:
            return self.respond(sender, options, {}, response=1)
        session.shortcuts = [str(i) for i, _ in shortcuts]
        bound = dbus.Array([dbus.Struct((i, {"description": p.get("description", ""),
                                             "trigger_description": p.get("preferred_trigger", "")}),
                                        signature="sa{sv}") for i, p in shortcuts],
                           signature="(sa{sv})")
        return self.respond(sender, options, {"shortcuts": bound})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_path, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session_path, shortcut_id, timestamp, options):
        pass

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="s",
                         out_signature="a{sv}")
    def GetAll(self, interface):
        return {"version": dbus.UInt32(1)} if interface == SHORTCUTS else {}


class Control(dbus.service.Object):
    def __init__(self, bus, portal):
        super().__init__(bus, "/control")
        self.portal = portal

    @dbus.service.method("org.notelark.TestPortal", in_signature="s", out_signature="b")
    def Activate(self, shortcut_id):
        for session in reversed(self.portal.sessions):
            if shortcut_id in session.shortcuts:
                stamp = dbus.UInt64(int(time.monotonic() * 1000))
                self.portal.Activated(dbus.ObjectPath(session.path), shortcut_id, stamp, {})
                self.portal.Deactivated(dbus.ObjectPath(session.path), shortcut_id, stamp, {})
                return True
        return False

    @dbus.service.method("org.notelark.TestPortal", out_signature="s")
    def Log(self):
        return "\n".join(self.portal.log)

    @dbus.service.method("org.notelark.TestPortal", out_signature="s")
    def Sessions(self):
        return "\n".join(s.path for s in self.portal.sessions)


def build(bus):
    portal = Portal(bus)
    return portal, Control(bus, portal)


if __name__ == "__main__":
    sys.exit(fakebus.serve(PORTAL, build))
