"""Writes the settings files that the two profile readers are compared on, and the list
of look-ups. Each look-up is marked "fixed" when the program relies on its result (the
reader must then agree with the system's reader exactly) or "open" otherwise."""

import os
import sys

GB_CHAR = "中".encode("gb2312")  # two bytes
# The most that the program's reader reads of a file in one look-up (kLongestProfileRead).
READ_LIMIT = 16 << 20


def files():
    """name -> bytes, or None for a file that must not exist, or "dir" for a directory."""
    long = {n: b"v" * n for n in (1022, 1023, 1024, 1500)}
    cut = b"a" * 1022 + GB_CHAR + b"tail"  # the 1023-byte limit falls inside the character

    def after_filler(size, value):
        return b"[Filler]\r\n" + b"x" * size + b"\r\n[Gb]\r\nsh1=" + value + b"\r\n"
    return {
        "crlf.ini": b"[Gb]\r\nsh1=Shut down\r\nsh2=\r\n[Shutdown]\r\nAuto=1\r\nDefTime=00:30:00\r\n",
        "lf.ini": b"[Gb]\nsh1=Shut down\nsh2=\n[Shutdown]\nAuto=1\n",
        "bom.ini": b"\xef\xbb\xbf[Gb]\r\nsh1=after a mark\r\n",
        "blanks.ini": b"  [ Gb ]  \r\n\t sh1 \t=\t spaced value \t\r\nsh2 =  \r\n",
        "quotes.ini": b"[Gb]\r\nsh1=\"double\"\r\nsh2='single'\r\nsh3=\"open\r\nsh4=\"\"\r\nsh5=\" inner \"\r\nsh6=\"a\" b\"\r\n",
        "comments.ini": b"; a comment\r\n[Gb]\r\n;sh1=commented\r\n# sh2=hash\r\nsh3=real ; not a comment\r\n",
        "garbage.ini": b"\r\n\r\n%%%garbage\r\n[Gb]\r\n\x01\x02junk\r\nsh1=kept\r\n=novalue\r\n",
        "repeated.ini": b"[Gb]\r\nsh1=first\r\nsh1=second\r\n[Other]\r\nx=1\r\n[Gb]\r\nsh1=third\r\nsh2=later\r\n",
        "case.ini": b"[gB]\r\nSH1=upper key\r\n[SHUTDOWN]\r\nauto=1\r\n",
        "noequals.ini": b"[Gb]\r\nsh1\r\nsh2=two\r\n",
        "openheader.ini": b"[Gb\r\nsh1=after an open header\r\n[Shutdown]\r\nAuto=1\r\n",
        "long.ini": b"[Gb]\r\n" + b"".join(b"k%d=%s\r\n" % (n, v) for n, v in long.items()),
        "cut.ini": b"[Gb]\r\nsh1=" + cut + b"\r\n",
        "zero.ini": b"[Gb]\r\nsh1=before\x00after\r\nsh2=two\r\n",
        "zerostart.ini": b"\x00[Gb]\r\nsh1=one\r\n",
        "gb.ini": b"[Gb]\r\nsh1=" + "立即关机".encode("gb2312") + b"\r\n",
        # Settings after a filler line: just inside the limit of one look-up, and past it.
        "near-limit.ini": after_filler(READ_LIMIT - 4096, b"near the limit"),
        "past-limit.ini": after_filler(READ_LIMIT + 16, b"past the limit"),
        "empty.ini": b"",
        "missing.ini": None,
        "directory.ini": "dir",
    }


def queries():
    """(file, section, key, kind)"""
    fixed, open_ = "fixed", "open"
    q = [
        ("crlf.ini", "Gb", "sh1", fixed), ("crlf.ini", "Gb", "sh2", fixed), ("crlf.ini", "Gb", "sh9", fixed),
        ("crlf.ini", "En", "sh1", fixed), ("crlf.ini", "Shutdown", "Auto", fixed),
        ("crlf.ini", "Shutdown", "DefTime", fixed),
        ("lf.ini", "Gb", "sh1", open_), ("lf.ini", "Shutdown", "Auto", open_),
        ("bom.ini", "Gb", "sh1", open_),
        ("blanks.ini", "Gb", "sh1", open_), ("blanks.ini", "Gb", "sh2", open_),
        ("case.ini", "Gb", "sh1", open_), ("case.ini", "Shutdown", "Auto", open_),
        ("noequals.ini", "Gb", "sh1", open_), ("noequals.ini", "Gb", "sh2", open_),
        ("openheader.ini", "Gb", "sh1", open_), ("openheader.ini", "Shutdown", "Auto", open_),
        ("repeated.ini", "Gb", "sh1", open_), ("repeated.ini", "Gb", "sh2", open_),
        ("garbage.ini", "Gb", "sh1", open_), ("garbage.ini", "Gb", "", open_),
        ("comments.ini", "Gb", "sh1", open_), ("comments.ini", "Gb", ";sh1", open_),
        ("comments.ini", "Gb", "# sh2", open_), ("comments.ini", "Gb", "sh3", open_),
        ("zero.ini", "Gb", "sh1", open_), ("zero.ini", "Gb", "sh2", open_),
        ("zerostart.ini", "Gb", "sh1", open_),
        ("long.ini", "Gb", "k1022", fixed), ("long.ini", "Gb", "k1023", fixed),
        ("long.ini", "Gb", "k1024", fixed), ("long.ini", "Gb", "k1500", fixed),
        ("cut.ini", "Gb", "sh1", open_),
        ("gb.ini", "Gb", "sh1", fixed),
        ("near-limit.ini", "Gb", "sh1", fixed), ("past-limit.ini", "Gb", "sh1", open_),
        ("empty.ini", "Gb", "sh1", fixed), ("missing.ini", "Gb", "sh1", fixed),
        ("directory.ini", "Gb", "sh1", fixed),
    ]
    q += [("quotes.ini", "Gb", "sh%d" % i, open_) for i in range(1, 7)]
    return q


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files().items():
        path = os.path.join(out_dir, name)
        if data is None:
            continue
        if data == "dir":
            os.makedirs(path, exist_ok=True)
            continue
        with open(path, "wb") as f:
            f.write(data)
    with open(os.path.join(out_dir, "queries.tsv"), "w", encoding="utf-8") as f:
        for name, section, key, kind in queries():
            f.write("\t".join((name, section, key, kind)) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
