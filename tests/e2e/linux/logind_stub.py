"""A stand-in for logind on a private bus: owns org.freedesktop.login1 and records every
PowerOff call, one line per call ("PowerOff interactive=false"), in the file given.

How it answers is read from RECORD_FILE.answer at each call: "refuse" refuses the call, as
polkit does for a user who may not power the machine off ("... refused" on the line), with
the message in RECORD_FILE.message if there is one, else "Access denied";
"never" leaves it unanswered ("... unanswered"), and records in RECORD_FILE.dropped one line
each time a caller with an unanswered call goes away: the monotonic clock's seconds, then the
caller's name. "err" answers with an error other than a refusal. "slow" answers after 8 s,
as a slow polkit may, if the caller is still connected then, and writes in
RECORD_FILE.slow one line: "answered" or "caller gone". Anything else answers. Each call's
moment goes in RECORD_FILE.at, one line each: the boot-time clock's milliseconds.
Usage: logind_stub.py BUS_ADDRESS RECORD_FILE
"""

import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.login1"
MANAGER = "org.freedesktop.login1.Manager"


class Manager(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/login1")
        self.bus, self.record = bus, record
        self.unanswered = []  # kept, so that nothing answers them on our behalf

    def _write(self, path, line):
        with open(path, "a") as f:
            f.write(line + "\n")

    def _refusal(self):
        try:
            with open(self.record + ".message") as f:
                return f.read()
        except FileNotFoundError:
            return "Access denied"

    def _answer(self):
        try:
            with open(self.record + ".answer") as f:
                return f.read().strip()
        except FileNotFoundError:
            return "yes"

    @dbus.service.method(MANAGER, in_signature="b", out_signature="", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def PowerOff(self, interactive, sender, reply, error):
        answer = self._answer()
        outcome = {"refuse": " refused", "never": " unanswered", "err": " failed", "slow": " slow"}.get(answer, "")
        self._write(self.record, f"PowerOff interactive={'true' if interactive else 'false'}{outcome}")
        self._write(self.record + ".at", f"{time.clock_gettime(time.CLOCK_BOOTTIME) * 1000:.1f}")
        if answer == "refuse":
            error(dbus.exceptions.DBusException(self._refusal(), name="org.freedesktop.DBus.Error.AccessDenied"))
        elif answer == "err":
            error(dbus.exceptions.DBusException("The stand-in could not power off",
                                                name="org.freedesktop.DBus.Error.Failed"))
        elif answer == "slow":
            self.unanswered.append((reply, error))
            GLib.timeout_add(8000, self._answer_late, sender, reply)
        elif answer == "never":
            self.unanswered.append((reply, error))
            self._watch(sender)
        else:
            reply()

    def _answer_late(self, sender, reply):
        # A caller that has gone is refused by the real logind; this one only notes it.
        present = self.bus.name_has_owner(sender)
        self._write(self.record + ".slow", "answered" if present else "caller gone")
        if present:
            reply()
        return False

    def _watch(self, sender):
        def owner_changed(owner):
            if owner == "":
                self._write(self.record + ".dropped", f"{time.monotonic():.3f} {sender}")
                watch.cancel()
        watch = self.bus.watch_name_owner(sender, owner_changed)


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
