"""Compares the program's own profile reader with the system's reader run under Wine.

usage: compare.py CORPUS_DIR NATIVE_PROBE WINDOWS_PROBE_EXE

Every look-up marked "fixed" must agree exactly; any other difference must be listed in
known_differences.tsv beside this script, with its reason."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CODE_PAGES = {"1252": "en_US.UTF-8", "936": "zh_CN.UTF-8"}


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_probe(command, queries, path_of, corpus, env):
    qfile = os.path.join(corpus, "q-%d.tsv" % os.getpid())
    with open(qfile, "w", encoding="utf-8", newline="\n") as f:
        for name, section, key, _ in queries:
            f.write("\t".join((path_of(os.path.join(corpus, name)), section, key)) + "\n")
    try:
        out = subprocess.run(command + [path_of(qfile)], env=env, capture_output=True, check=True, timeout=120)
    finally:
        os.remove(qfile)
    lines = out.stdout.decode("ascii").splitlines()
    if len(lines) != len(queries):
        sys.exit("probe %s answered %d of %d look-ups" % (command[0], len(lines), len(queries)))
    return lines


def known_differences():
    known = {}
    with open(os.path.join(HERE, "known_differences.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                cp, name, section, key, reason = line.rstrip("\n").split("\t")
                known[(cp, name, section, key)] = reason
    return known


def show(answer):
    count, _, data = answer.partition(" ")
    text = bytes.fromhex(data)
    return "%s bytes %r" % (count, text if len(text) < 40 else text[:16] + b"..." + text[-16:])


def main(corpus, native, windows_exe):
    with open(os.path.join(corpus, "queries.tsv"), encoding="utf-8") as f:
        queries = [tuple(line.rstrip("\n").split("\t")) for line in f if line.strip()]
    known = known_differences()
    failures, listed, agreed = [], [], 0
    for cp, lang in CODE_PAGES.items():
        env = dict(os.environ, LANG=lang, LC_ALL=lang, WINEDEBUG="-all")
        theirs = run_probe(["wine", windows_exe], queries, wine_path, corpus, env)
        ours = run_probe([native, "--code-page", cp], queries, os.path.abspath, corpus, env)
        for (name, section, key, kind), t, o in zip(queries, theirs, ours):
            if t == o:
                agreed += 1
                continue
            where = "%s %s [%s] %s" % (cp, name, section, key)
            entry = known.get((cp, name, section, key))
            if kind == "fixed" or entry is None:
                failures.append("%s: system %s, ours %s" % (where, show(t), show(o)))
            else:
                listed.append("%s: %s" % (where, entry))
    for line in listed:
        print("known difference:", line)
    for line in failures:
        print("DIFFERENCE:", line)
    print("%d passed, %d failed" % (agreed + len(listed), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
