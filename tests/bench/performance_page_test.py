#!/usr/bin/env python3
"""scripts/performance_page.py writes the page from the runs alone: each ratio as the
median of the runs with their lowest and highest beside its floor, a target met in so
many runs, a limit on the worst repetition, a program no placeholder names still shown;
and it refuses, writing nothing, a malformed row or an unknown placeholder."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "performance_page.py"
RUNS = [
    "ratio\tpaint_bench\tPaint\tFloor\tns\t110\t100\t1.1\t1.15\n"
    "limit\tevents\tWatch\t-\tlatency_us\t400\t-\t-\t1000\n",
    "ratio\tpaint_bench\tPaint\tFloor\tns\t130\t100\t1.3\t1.15\n"
    "limit\tevents\tWatch\t-\tlatency_us\t1200\t-\t-\t1000\n",
    "ratio\tpaint_bench\tPaint\tFloor\tns\t105\t100\t1.05\t1.15\n"
    "limit\tevents\tWatch\t-\tlatency_us\t500\t-\t-\t1000\n",
]


class PerformancePageTest(unittest.TestCase):
    def write(self, template, runs):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        folder = pathlib.Path(scratch.name)
        (folder / "page.md.in").write_text(template)
        paths = []
        for number, text in enumerate(runs):
            paths.append(folder / f"run{number}.tsv")
            paths[-1].write_text(text)
        out = folder / "page.md"
        done = subprocess.run([sys.executable, SCRIPT, folder / "page.md.in", out, "the machine",
                               "the library", *paths], capture_output=True, text=True)
        return done, out.read_text() if out.exists() else None

    def test_each_ratio_is_the_median_of_the_runs_with_their_range_and_its_target(self):
        done, page = self.write("On {{machine}}, {{runs}} runs.\n{{results paint_bench}}\n", RUNS)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("On the machine, 3 runs.", page)
        self.assertIn("| Paint | Floor | ns | 110 | 100 | 1.10x (1.05-1.30) | 1.15x: met in 2 of 3 |",
                      page)
        # The program the template does not place is shown at the end, its limit on the
        # worst repetition of each run.
        self.assertIn("## Other programs", page)
        self.assertIn("| Watch | latency_us | 500 (400-1,200) | 1,000: met in 2 of 3 |", page)

    def test_bad_input_is_refused_and_nothing_written(self):
        for template, runs, said in [
            ("{{results paint_bench}} {{weather}}", RUNS, "unknown placeholder {{weather}}"),
            ("{{results paint_bench}}", ["ratio\tpaint_bench\tPaint\n"], "not a row of results"),
            ("{{results paint_bench}}", ["ratio\tp\tf\tl\tns\tfast\t1\t1\t0\n"], "not a number"),
        ]:
            with self.subTest(said=said):
                done, page = self.write(template, runs)
                self.assertEqual(done.returncode, 1)
                self.assertIn(said, done.stderr)
                self.assertIsNone(page)


if __name__ == "__main__":
    unittest.main()
