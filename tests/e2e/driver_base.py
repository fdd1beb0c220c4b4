"""What an end-to-end driver is: the one interface that the scenarios and the fault table
use, and the parts that every driver shares. A driver subclasses Driver and provides each
abstract member; one that leaves a member out cannot be instantiated, so a new backend's
driver fails at its start, naming what it lacks, not halfway through a run.
"""

import abc
import os
import shutil
import socket

import harness
import helpers

COPY = "the file as built"
DIRECTORY = "a directory"
# Special files in a file's place: none of them may hold the start.
FIFO = "a FIFO"
SOCKET = "a socket"
DEV_ZERO = "a symbolic link to /dev/zero"
# A regular file without end: 8 bytes for every page of the reader's address space.
PAGEMAP = "a symbolic link to /proc/self/pagemap"


class Driver(abc.ABC):
    # --- What the backend is ---

    @property
    @abc.abstractmethod
    def name(self):
        """The backend, as the fault table's rows name it: "linux" or "windows"."""

    @property
    @abc.abstractmethod
    def program(self):
        """The program's file name in the build folder."""

    @property
    @abc.abstractmethod
    def icon_sizes(self):
        """The sizes of the pictures of the window's icon, as (width, height)."""

    @property
    @abc.abstractmethod
    def survives_shutdown(self):
        """Whether the program still runs after it has asked for a shutdown."""

    # --- The program ---

    @abc.abstractmethod
    def launch(self, directory, locale, env=None):
        """The program's process, started from its own directory in the locale given."""

    @abc.abstractmethod
    def window_of(self, process):
        """The program's main window once it is shown, else None."""

    @abc.abstractmethod
    def stop_all(self):
        """Ends every program that the driver started."""

    # --- What the backend shows ---

    @abc.abstractmethod
    def begin(self):
        """Before a scenario that looks at what a shutdown or a close ends (Wine: another
        program in the prefix)."""

    @abc.abstractmethod
    def shutdown_seen(self, app):
        """Whether the system has been asked to shut down."""

    @abc.abstractmethod
    def after_shutdown(self, r, app, t0):
        """Checks what else a shutdown shows on this backend."""

    @abc.abstractmethod
    def requests(self):
        """The shutdown requests made, where a stand-in records them; else []."""

    @abc.abstractmethod
    def clock_at(self, locale, second):
        """The clock text at that wall-clock second (since 1970, UTC), as the program writes it."""

    @abc.abstractmethod
    def user_locale_env(self, system, user):
        """What launch's env holds for a program whose user's locale (which formats the
        clock) is `user` while the system's (its code page and language) is `system`."""

    def decides(self, what):
        """Why the desktop decides `what` otherwise than the program asks, where it does (the
        checks of `what` then show that it still does), and whether always or at times; else
        (None, True)."""
        return None, True

    def cannot_try(self, what):
        """Why the driver cannot try `what` on this desktop, where it cannot; else None."""
        return None

    @abc.abstractmethod
    def minimised(self, app):
        """Whether the window is minimised."""

    @abc.abstractmethod
    def after_close(self, r, app):
        """Checks what else the end of the program shows."""

    @abc.abstractmethod
    def text1(self, app):
        """Text1's text, where the backend reads it without input; else None."""

    @abc.abstractmethod
    def clipboard_holds(self, length):
        """Whether the clipboard that the program pastes from holds a text of that length
        (True where the program asks the X clipboard's owner itself, at the paste)."""

    @abc.abstractmethod
    def text1_length(self, app):
        """Text1's length, where the backend tells it without the clipboard; else None."""

    @abc.abstractmethod
    def first_showing(self, r, app):
        """Checks of the first showing that only this backend can make."""

    @abc.abstractmethod
    def after_tab(self, r, app):
        """Checks of a press of Tab that only this backend can make."""

    @abc.abstractmethod
    def save_screenshot(self, app, panel):
        """Saves the panel for the README, when asked to."""

    # --- What every driver shares ---

    def __init__(self, build, work):
        self.build, self.work = build, work
        self._staged = None
        self.pictures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "pictures")
        self.user = harness.as_user_prefix()
        self.reads_any_file = harness.reads_any_file(self.user)
        self.home = os.path.join(work, "home")
        os.makedirs(self.home)
        harness.give_to_user(self.home, self.user)
        # The desktop's opener of addresses, as the programs find it on PATH: a stand-in that
        # only writes down what it was asked to open, so that no test starts a real browser.
        self.opener = os.path.join(work, "opener")
        os.makedirs(self.opener)
        self.opened_log = os.path.join(self.home, "opened.txt")
        with open(os.path.join(self.opener, "xdg-open"), "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.opened_log}"\n')
        os.chmod(os.path.join(self.opener, "xdg-open"), 0o755)
        os.chmod(self.opener, 0o755)

    def helper(self, name):
        """A copy of the built helper `name` in the work folder, readable by anyone: the build
        folder may lie where the unprivileged user cannot reach it."""
        copy = os.path.join(self.work, os.path.basename(helpers.path(name)))
        if not os.path.exists(copy):
            shutil.copyfile(helpers.path(name), copy)
            os.chmod(copy, 0o755)
        return copy

    def preload(self, name):
        """A library for LD_PRELOAD, the helper `name`. Both programs take them: Wine's loader
        honours LD_PRELOAD too."""
        return self.helper(name)

    def stepped_clock(self):
        """The environment of a program whose wall clock steps once the file returned is
        written (its one line: the step in seconds), and that file's path."""
        step_file = os.path.join(self.home, f"clock-step-{len(os.listdir(self.home))}")
        return {"LD_PRELOAD": self.preload("fake_clock"), "FAKE_CLOCK_STEP_FILE": step_file}, step_file

    def path_with_opener(self):
        return f"{self.opener}:{os.environ.get('PATH', '/usr/bin:/bin')}"

    def opened(self):
        """Every address that the stand-in opener has been asked to open, in order."""
        if not os.path.exists(self.opened_log):
            return []
        with open(self.opened_log) as f:
            return f.read().splitlines()

    def staged(self):
        """The program as built, with its font and settings file, in a folder of the work
        folder: the build folder may lie where the unprivileged user cannot reach it (a clone
        under a folder that only root may enter)."""
        if self._staged is None:
            self._staged = self.program_directory("program")
        return self._staged

    def program_directory(self, name, font=COPY, settings=COPY, settings_mode=None):
        """A copy of the program with, beside it, the font and the settings file as asked:
        COPY, None for no file, DIRECTORY, FIFO, SOCKET, DEV_ZERO, PAGEMAP, or the file's bytes. The
        copies are readable by anyone, whatever modes the build gave them."""
        d = os.path.join(self.work, name)
        os.makedirs(d)
        shutil.copyfile(os.path.join(self.build, self.program), os.path.join(d, self.program))
        os.chmod(os.path.join(d, self.program), 0o755)
        for file, what in (("digital.ttf", font), ("tavrelon.stt", settings)):
            path = os.path.join(d, file)
            if what is COPY:
                shutil.copyfile(os.path.join(self.build, file), path)
                os.chmod(path, 0o644)
            elif what is DIRECTORY:
                os.mkdir(path)
            elif what is FIFO:
                os.mkfifo(path)
            elif what is SOCKET:
                with socket.socket(socket.AF_UNIX) as listening:
                    listening.bind(path)  # the socket file stays when the socket is closed
            elif what is DEV_ZERO:
                os.symlink("/dev/zero", path)
            elif what is PAGEMAP:
                os.symlink("/proc/self/pagemap", path)
            elif what is not None:
                with open(path, "wb") as f:
                    f.write(what)
        if settings_mode is not None:
            os.chmod(os.path.join(d, "tavrelon.stt"), settings_mode)
        os.chmod(d, 0o755)
        return d
