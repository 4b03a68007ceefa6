#!/usr/bin/env python3
"""A stand-in for the desktop portal's global shortcuts on the session bus.

Owns org.freedesktop.portal.Desktop, answers CreateSession and BindShortcuts
the way the portal does (a Response signal on the request object), and writes
one JSON line to standard output for every call it receives. Lines read from
standard input steer it:
  {"activate": ID}     Activated and then Deactivated for ID on the open session
  {"answer": MODE}     how later binds answer for shortcuts not bound before
                       (a desktop asks the user about new ones only): "bind"
                       (the preferred trigger), "other" (another trigger, as
                       a user may choose), "cancel" (the user cancelled)
With --without-shortcuts it owns the name but offers no global shortcuts, as a
portal whose desktop has no backend for them.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
REGISTRY = "org.freedesktop.host.portal.Registry"


def report(event):
    print(json.dumps(event), flush=True)


def plain(value):
    """dbus values as JSON-friendly Python values."""
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Boolean,)):
        return bool(value)
    if isinstance(value, (dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64, dbus.Byte, dbus.Int16, dbus.UInt16)):
        return int(value)
    return str(value)


def sender_part(sender):
    return sender.lstrip(":").replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        report({"call": "Close", "session": self.path})
        if self.portal.session is self:
            self.portal.session = None
        GLib.idle_add(self.remove_from_connection)


class Portal(dbus.service.Object):
    def __init__(self, bus, with_shortcuts):
        super().__init__(bus, PATH)
        self.bus = bus
        self.with_shortcuts = with_shortcuts
        self.session = None
        self.answer = "bind"
        self.known = {}  # shortcut id -> the trigger it was bound to

    def respond(self, handle, response, results):
        request = Request(self.bus, handle)

        def send():
            request.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.idle_add(send)

    def check_offered(self):
        if not self.with_shortcuts:
            raise dbus.exceptions.DBusException(
                "No such interface " + SHORTCUTS, name="org.freedesktop.DBus.Error.UnknownMethod")

    @dbus.service.method(REGISTRY, in_signature="sa{sv}", out_signature="")
    def Register(self, app_id, options):
        report({"call": "Register", "app_id": str(app_id)})

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        report({"call": "Get", "interface": str(interface), "name": str(name)})
        if interface == SHORTCUTS and self.with_shortcuts and name == "version":
            return dbus.UInt32(1, variant_level=1)
        raise dbus.exceptions.DBusException(
            "No such interface or property", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.check_offered()
        report({"call": "CreateSession", "options": plain(options)})
        token = str(options.get("handle_token", "t"))
        handle = f"{PATH}/request/{sender_part(sender)}/{token}"
        session_path = f"{PATH}/session/{sender_part(sender)}/{options.get('session_handle_token', 's')}"
        self.session = Session(self.bus, session_path, self)
        self.respond(handle, 0, {"session_handle": dbus.String(session_path, variant_level=1)})
        return dbus.ObjectPath(handle)

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        self.check_offered()
        report({"call": "BindShortcuts", "session": str(session), "shortcuts": plain(shortcuts),
                "answer": self.answer})
        handle = f"{PATH}/request/{sender_part(sender)}/{options.get('handle_token', 'b')}"
        new_ids = [str(shortcut_id) for shortcut_id, _ in shortcuts if str(shortcut_id) not in self.known]
        if self.answer == "cancel" and new_ids:
            self.respond(handle, 1, {})
        else:
            bound = []
            for shortcut_id, properties in shortcuts:
                trigger = self.known.get(str(shortcut_id), str(properties.get("preferred_trigger", "")))
                if self.answer == "other" and str(shortcut_id) in new_ids:
                    trigger = "Ctrl+Alt+X"
                self.known[str(shortcut_id)] = trigger
                bound.append(dbus.Struct((shortcut_id, dbus.Dictionary({
                    "description": dbus.String(properties.get("description", ""), variant_level=1),
                    "trigger_description": dbus.String(trigger, variant_level=1),
                }, signature="sv")), signature="sa{sv}"))
            self.respond(handle, 0, {"shortcuts": dbus.Array(bound, signature="(sa{sv})", variant_level=1)})
        return dbus.ObjectPath(handle)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session, shortcut_id, timestamp, options):
        pass


def main():
    with_shortcuts = "--without-shortcuts" not in sys.argv
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, with_shortcuts)
    loop = GLib.MainLoop()

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        command = json.loads(line)
        if "answer" in command:
            portal.answer = command["answer"]
            report({"answer": portal.answer})
        if "activate" in command:
            if portal.session is None:
                report({"activated": None})
            else:
                empty = dbus.Dictionary({}, signature="sv")
                portal.Activated(dbus.ObjectPath(portal.session.path), command["activate"], dbus.UInt64(1), empty)
                portal.Deactivated(dbus.ObjectPath(portal.session.path), command["activate"], dbus.UInt64(2), empty)
                report({"activated": command["activate"], "session": portal.session.path})
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_input)
    # Owned after the objects exist, so a caller that sees the name can use them.
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    report({"ready": True, "with_shortcuts": with_shortcuts})
    loop.run()
    del name


if __name__ == "__main__":
    main()
