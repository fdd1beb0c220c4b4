"""Readings of a running process from /proc: CPU time, context switches, peak memory."""

import os

CLK_TCK = os.sysconf("SC_CLK_TCK")


def tasks(pid):
    try:
        return [int(t) for t in os.listdir(f"/proc/{pid}/task")]
    except FileNotFoundError:
        return []


def status_fields(path):
    fields = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
    except (FileNotFoundError, ProcessLookupError):
        pass
    return fields


def stat_cpu_s(pid):
    """User and system seconds of the whole process (every thread, live or ended), counted
    in clock ticks."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except FileNotFoundError:
        return None
    # The command name may hold spaces; the fields after it are space-separated.
    fields = text[text.rindex(")") + 2 :].split()
    return int(fields[11]) / CLK_TCK, int(fields[12]) / CLK_TCK


def per_task(pid):
    """For each thread: nanoseconds on the CPU and voluntary + involuntary switches.

    The scheduler's own nanosecond figure, because the clock-tick one of /proc/PID/stat
    is too coarse for the few milliseconds a quiet program spends in a minute.
    """
    readings = {}
    for tid in tasks(pid):
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/schedstat") as f:
                run_ns = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError, IndexError):
            continue
        fields = status_fields(f"{base}/status")
        switches = int(fields.get("voluntary_ctxt_switches", 0)) + int(fields.get("nonvoluntary_ctxt_switches", 0))
        readings[tid] = (run_ns, switches)
    return readings


class Sample:
    """One reading of a process, to be set against a later one."""

    def __init__(self, pid):
        self.pid = pid
        self.tasks = per_task(pid)
        self.stat_cpu_s = stat_cpu_s(pid)

    def cpu_s(self):
        """CPU seconds of the live threads since each started."""
        return sum(run_ns for run_ns, _ in self.tasks.values()) / 1e9

    def since(self, earlier):
        """CPU seconds and context switches between two readings. Threads that started in
        between count from zero; threads that ended in between are lost to the switch count
        (the clock-tick CPU figure still has them)."""
        cpu_ns = 0
        switches = 0
        for tid, (run_ns, count) in self.tasks.items():
            before = earlier.tasks.get(tid, (0, 0))
            cpu_ns += run_ns - before[0]
            switches += count - before[1]
        user = system = None
        if self.stat_cpu_s is not None and earlier.stat_cpu_s is not None:
            user = self.stat_cpu_s[0] - earlier.stat_cpu_s[0]
            system = self.stat_cpu_s[1] - earlier.stat_cpu_s[1]
        return {"cpu_s": cpu_ns / 1e9, "user_s": user, "system_s": system, "switches": switches,
                "threads": len(self.tasks)}


def memory_kb(pid):
    fields = status_fields(f"/proc/{pid}/status")

    def kb(key):
        value = fields.get(key)
        return int(value.split()[0]) if value else None

    return {"hwm_kb": kb("VmHWM"), "rss_kb": kb("VmRSS")}
