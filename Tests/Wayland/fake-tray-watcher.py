#!/usr/bin/python3
"""A stand-in for a desktop's tray on a private session bus: the StatusNotifierWatcher that
items register with, and a host that acts on them as a panel would. The tests drive it through
org.notelark.TestTray on /control:
  Items() -> s                 the registered item services, one per line
  Icon(s service) -> s         "pixmap WxH" or "name NAME" or "none": what a panel would draw
  Activate(s service)          a left click on the icon (Activate)
  Menu(s service) -> s         the labels of the item's menu, one per line ("-" a separator)
  Click(s service, s label)    a click on the menu item with that label"""
import sys

import dbus
import dbus.service

import fakebus

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item may name its bus name or only its object path.
        name = service if not service.startswith("/") else sender
        if name not in self.items:
            self.items.append(name)
            print("registered " + name, flush=True)
            self.StatusNotifierItemRegistered(name)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def properties(self):
        return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0)}

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    # Clients read the properties through introspection (Qt does): declare them there.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = super().Introspect(object_path, connection)
        properties = ('<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
                      '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                      '<property name="ProtocolVersion" type="i" access="read"/>')
        return xml.replace('<interface name="%s">' % WATCHER,
                           '<interface name="%s">%s' % (WATCHER, properties), 1)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="s",
                         out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()


def menu_entries(layout):
    """(id, label) of every entry below the root, depth first; separators as '-'."""
    _, _, children = layout
    for child in children:
        entry_id, props, grandchildren = child
        if props.get("type") == "separator":
            label = "-"
        else:
            label = str(props.get("label", ""))
        if props.get("visible", True):
            yield int(entry_id), label
        yield from menu_entries(child)


class Control(dbus.service.Object):
    def __init__(self, bus, watcher):
        super().__init__(bus, "/control")
        self.bus, self.watcher = bus, watcher

    def item(self, service):
        return self.bus.get_object(service, "/StatusNotifierItem")

    def item_property(self, service, name):
        return self.item(service).Get(ITEM, name, dbus_interface="org.freedesktop.DBus.Properties")

    def menu(self, service):
        return self.bus.get_object(service, self.item_property(service, "Menu"))

    @dbus.service.method("org.notelark.TestTray", out_signature="s")
    def Items(self):
        return "\n".join(self.watcher.items)

    @dbus.service.method("org.notelark.TestTray", in_signature="s", out_signature="s")
    def Icon(self, service):
        pixmaps = self.item_property(service, "IconPixmap")
        if pixmaps:
            width, height, data = max(pixmaps, key=lambda p: p[0])
            if width > 0 and len(data) == width * height * 4:
                return "pixmap %dx%d" % (width, height)
        name = str(self.item_property(service, "IconName"))
        return "name " + name if name else "none"

    @dbus.service.method("org.notelark.TestTray", in_signature="s")
    def Activate(self, service):
        # Without waiting, as a panel does: the program asks the watcher things meanwhile.
        self.item(service).Activate(0, 0, dbus_interface=ITEM, ignore_reply=True)

    def entries(self, service):
        menu = self.menu(service)
        menu.AboutToShow(0, dbus_interface=MENU)
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
        return list(menu_entries(layout))

    @dbus.service.method("org.notelark.TestTray", in_signature="s", out_signature="s")
    def Menu(self, service):
        return "\n".join(label for _, label in self.entries(service))

    @dbus.service.method("org.notelark.TestTray", in_signature="ss", out_signature="b")
    def Click(self, service, label):
        for entry_id, entry_label in self.entries(service):
            if entry_label == label:
                self.menu(service).Event(entry_id, "clicked", dbus.Int32(0, variant_level=1),
                                         dbus.UInt32(0), dbus_interface=MENU, ignore_reply=True)
                return True
        return False


def build(bus):
    watcher = Watcher(bus)
    return watcher, Control(bus, watcher)


if __name__ == "__main__":
    sys.exit(fakebus.serve(WATCHER, build))
