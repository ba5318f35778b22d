"""What the fake desktop services share: serving objects under a well-known name on the test's
session bus until they are killed."""
import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def serve(bus_name, build):
    """Exports the objects build(bus) makes, then owns bus_name (so that clients which wait for
    the name find the objects there) and runs."""
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    objects = build(bus)
    name = dbus.service.BusName(bus_name, bus, do_not_queue=True)
    print("serving " + bus_name, flush=True)
    GLib.MainLoop().run()
    del name, objects
