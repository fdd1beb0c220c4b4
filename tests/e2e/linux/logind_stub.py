"""A stand-in for logind on a private bus: owns org.freedesktop.login1 and records every
PowerOff call, one line per call ("PowerOff interactive=false"), in the file given.

With TAVRELON_LOGIND_REFUSE=1 in the environment it refuses each call, as polkit does for
a user who may not power the machine off, and records "refused" on the line.
Usage: logind_stub.py BUS_ADDRESS RECORD_FILE
"""

import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.login1"
MANAGER = "org.freedesktop.login1.Manager"


class Manager(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/login1")
        self.record = record

    def _write(self, line):
        with open(self.record, "a") as f:
            f.write(line + "\n")

    @dbus.service.method(MANAGER, in_signature="b", out_signature="")
    def PowerOff(self, interactive):
        refuse = os.path.exists(self.record + ".refuse")
        self._write(f"PowerOff interactive={'true' if interactive else 'false'}{' refused' if refuse else ''}")
        if refuse:
            raise dbus.exceptions.DBusException("Access denied", name="org.freedesktop.DBus.Error.AccessDenied")


def main():
    address, record = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    bus.request_name(NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
    Manager(bus, record)
    open(record + ".ready", "w").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
