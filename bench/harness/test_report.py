"""Checks of the bench's arithmetic and reports, run before the ten minutes of measuring.

    /usr/bin/python3 -m unittest discover -s bench -p 'test_*.py'
"""

import os
import tempfile
import unittest
from unittest import mock

import figures
import procstat
import report
import wine


def round_of(hwm_mb, cpu_ms, x_cpu_ms, map_ms):
    return {"hwm_kb": hwm_mb * 1024, "cpu_s": cpu_ms / 1e3, "x_cpu_s": x_cpu_ms / 1e3, "map_ms": map_ms,
            "start_cpu_s": 0.01, "wakeups_per_s": 10.0, "x_wakeups_per_s": 10.0}


def results_with(tavrelon_rounds, kshutdown_rounds, windows=None):
    return {
        "machine": {"date": "today", "nproc": 4, "cpu": "cpu", "memory_gib": 8, "kernel": "6", "os": "os",
                    "commit": "abc"},
        "seconds": 60, "settle_s": 2, "rounds": 3,
        "programs": {
            "Tavrelon": {"built": tavrelon_rounds is not None, "rounds": tavrelon_rounds or []},
            "KShutdown": {"built": True, "rounds": kshutdown_rounds},
            "FLTK window": {"built": True, "rounds": [round_of(8, 100, 80, 20)]},
        },
        "windows": windows or {"built": False},
    }


class TargetsTest(unittest.TestCase):
    def verdicts(self, results):
        return {target: met for target, _, met in figures.targets(results, figures.summarise(results))}

    def test_medians_decide_and_a_limit_reached_exactly_is_met(self):
        # One wild round on each side must not decide: the medians are 10 and 100 MB.
        ours = [round_of(10, 50, 10, 20), round_of(10, 50, 10, 20), round_of(99, 500, 10, 20)]
        theirs = [round_of(100, 50, 10, 200), round_of(100, 50, 10, 200), round_of(1, 50, 10, 200)]
        verdicts = self.verdicts(results_with(ours, theirs))
        self.assertTrue(verdicts["Resident memory at most 1/10 of KShutdown's"])
        self.assertTrue(verdicts["Start to first map at most 1/10 of KShutdown's"])
        self.assertTrue(verdicts["CPU over 60 s (program + X server) at most KShutdown's"])

    def test_cpu_counts_the_x_server_too(self):
        # Less CPU in the program, but more once the drawing done in the server is added.
        ours = [round_of(5, 40, 30, 10)] * 3
        theirs = [round_of(100, 50, 5, 200)] * 3
        self.assertFalse(self.verdicts(results_with(ours, theirs))[
            "CPU over 60 s (program + X server) at most KShutdown's"])

    def test_the_issues_limits_met_up_to_exactly_and_not_beyond(self):
        # Peak memory of the program, and the Windows program against the minimal 10 Hz one.
        def wine_round(total_ms):
            return {"program_cpu_s": total_ms / 1e3, "wineserver_cpu_s": 0, "x_cpu_s": 0, "others_cpu_s": 0,
                    "program_wakeups_per_s": 10, "wineserver_wakeups_per_s": 10, "seconds": 20}

        for memory_mb, exe_ms, met in [(9.0, 100, True), (9.01, 101, False)]:
            windows = {"built": True, "size_bytes": 1, "imports": [], "foreign_imports": [],
                       "cpu": {"minimal 10 Hz Win32": [wine_round(100)], "Tavrelon.exe": [wine_round(exe_ms)]}}
            verdicts = self.verdicts(results_with([round_of(memory_mb, 50, 10, 20)], [round_of(100, 50, 10, 200)],
                                                  windows))
            self.assertEqual(verdicts["Peak resident memory no more than 9.0 MB"], met, memory_mb)
            self.assertEqual(verdicts["Windows program under Wine (program, Wine server, X server) at most the "
                                      "minimal 10 Hz program's"], met, exe_ms)

    def test_four_copies_against_the_one_of_the_same_round(self):
        # Programs + X server, round by round: 150/100, a failed round, 300/200 and 400/100.
        # Ratios of the paired rounds: 1.5, 1.5 and 4.0; the median decides, the failed round
        # of the one leaves its pair out.
        one = [round_of(9, 50, 50, 20), round_of(9, 50, 50, 20), {"error": "ended"}, round_of(9, 100, 100, 20),
               round_of(9, 50, 50, 20)]
        four = [round_of(9, 100, 50, 0), {"error": "copy 2: no window mapped"}, round_of(9, 1, 1, 0),
                round_of(9, 200, 100, 0), round_of(9, 300, 100, 0)]
        results = results_with(one, [round_of(100, 50, 10, 200)])
        results["copies"] = {"copies": 4, "places": [[0, 0], [640, 0], [0, 512], [640, 512]], "rounds": four}
        together = figures.copies(results)
        self.assertEqual([round(v, 9) for v in together["ratio"].values], [1.5, 1.5, 4.0])
        self.assertTrue(self.verdicts(results)["Four copies at once (programs + X server) at most 1.5 times one"])
        table = report.markdown(results)
        self.assertIn("| Each round's programs + X server, four over one | | | 1.5 (1.5–4) |", table)
        self.assertIn("| Round 2 | | copy 2: no window mapped | |", table)
        results["copies"]["rounds"][0] = round_of(9, 100, 51, 0)
        self.assertFalse(self.verdicts(results)["Four copies at once (programs + X server) at most 1.5 times one"])
        del results["copies"]
        self.assertEqual(self.verdicts(results)["Four copies at once (programs + X server) at most 1.5 times one"],
                         None)

    def test_a_condition_counts_the_compositor_and_sets_us_against_kshutdown_there(self):
        def composited(cpu_ms, x_cpu_ms, compositor_ms):
            return dict(round_of(9, cpu_ms, x_cpu_ms, 20), compositor_cpu_s=compositor_ms / 1e3,
                        compositor_wakeups_per_s=20.0)

        results = results_with([round_of(9, 50, 10, 20)], [round_of(100, 50, 10, 200)])
        results["conditions"] = {
            "compositing": {"rounds": 1, "seconds": 30, "programs": {
                "Tavrelon": {"built": True, "rounds": [composited(10, 20, 30)]},
                "KShutdown": {"built": True, "rounds": [composited(5, 5, 10)]},
                "Cells client": {"built": True, "rounds": [{"error": "ended during the run"}]}}},
            "scale-2": {"error": "xrdb failed"},
        }
        table = report.markdown(results)
        self.assertIn("| CPU over 30 s: program + X server + xcompmgr | 60.0 ms | 20.0 ms | failed | 3 |", table)
        self.assertIn("| Plain: CPU over 60 s: program + X server | 60.0 ms | 60.0 ms | – | 1 |", table)
        self.assertIn("Cells client, round 1: ended during the run", table)
        self.assertIn("At desktop scale 2 (Xft.dpi 192): xrdb failed", table)
        # The plain table shows no compositor rows.
        plain = table.split("With a compositing manager")[0]
        self.assertNotIn("xcompmgr", plain)

    def test_windows_exe_size_and_foreign_dlls(self):
        cases = [
            (1024 * 1024 - 1, [], True, True),
            (1024 * 1024, [], False, True),
            (500_000, ["libstdc++-6.dll"], True, False),
        ]
        for size, foreign, small, own in cases:
            windows = {"built": True, "size_bytes": size, "imports": ["kernel32.dll", *foreign],
                       "foreign_imports": foreign}
            verdicts = self.verdicts(results_with(None, [round_of(100, 50, 5, 200)], windows))
            self.assertEqual(verdicts["Windows exe under 1 MB"], small, size)
            self.assertEqual(verdicts["Windows exe needs no DLL beyond Windows' own"], own, foreign)

    def test_a_program_not_built_is_reported_not_failed(self):
        results = results_with(None, [round_of(100, 50, 5, 200)])
        table = report.markdown(results)
        self.assertIn("| Peak resident memory (VmHWM) | not built |", table)
        self.assertIn("| Windows exe under 1 MB, no DLL beyond Windows' own | not built | – |", table)
        self.assertIn("not measured", table)
        with tempfile.TemporaryDirectory() as folder:
            report.chart.draw(results, os.path.join(folder, "chart.png"))
            self.assertGreater(os.path.getsize(os.path.join(folder, "chart.png")), 1000)

    def test_a_failed_round_is_left_out_and_named(self):
        rounds = [round_of(10, 50, 10, 20), {"error": "no window mapped (timeout)"}]
        results = results_with(rounds, [round_of(100, 50, 5, 200)])
        self.assertEqual(figures.summarise(results)["Tavrelon"]["memory"].values, [10])
        self.assertIn("Tavrelon, round 2: no window mapped (timeout)", report.markdown(results))

    def test_system_dlls(self):
        for dll, own in [("kernel32.dll", True), ("api-ms-win-crt-runtime-l1-1-0.dll", True),
                         ("libwinpthread-1.dll", False), ("libgcc_s_seh-1.dll", False)]:
            self.assertEqual(wine.is_system(dll), own, dll)


class ProcStatTest(unittest.TestCase):
    def test_cpu_from_stat_with_spaces_and_parentheses_in_the_name(self):
        # The name field may hold ") " itself; the fields are counted from the last ')'.
        fields = ["S"] + ["0"] * 10 + ["250", "50"] + ["0"] * 30
        text = "4242 (a (b) c) " + " ".join(fields) + "\n"
        with mock.patch("builtins.open", mock.mock_open(read_data=text)):
            user, system = procstat.stat_cpu_s(4242)
        self.assertAlmostEqual(user, 250 / procstat.CLK_TCK)
        self.assertAlmostEqual(system, 50 / procstat.CLK_TCK)

    def test_threads_started_in_between_count_from_zero(self):
        earlier = procstat.Sample.__new__(procstat.Sample)
        earlier.tasks, earlier.stat_cpu_s = {1: (1_000_000, 10)}, (0.0, 0.0)
        later = procstat.Sample.__new__(procstat.Sample)
        later.tasks, later.stat_cpu_s = {1: (3_000_000, 15), 2: (500_000, 4)}, (0.01, 0.0)
        change = later.since(earlier)
        self.assertAlmostEqual(change["cpu_s"], 0.0025)
        self.assertEqual(change["switches"], 9)


if __name__ == "__main__":
    unittest.main()
