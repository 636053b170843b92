#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The utility without a window, as a script or a CI job runs it: real processes on a demo
home in a temporary folder, with no display and no QT_QPA_PLATFORM, every report read back by
a strict reader, every exit status, and the host's files left alone without --save.

Usage: headless_test.py BUILD_DIR SALT
"""

import csv
import hashlib
import io
import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = os.path.abspath(sys.argv[1])
SALT = sys.argv[2].encode()
UTILITY = "Contents/Tools/AUValidation.app/Contents/Pelto/AUValidation"
TESMO = "Contents/Tools/AUValidation.app/Contents/Resources/Tesmo.app/Contents/Pelto/tesmo"
CACHE = "Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist"
CHECKSUM = "Library/Caches/Kalto/.com.orvex.KaltoAudioUnitsCS"
HISTORY = "Library/Application Support/AUValidation/History.plist"
RESULTS = {"passed", "failed", "crashed", "crashed-in-host-scan", "not-validated", "timed-out", "unknown"}

# A validation tool that passes every component, and one that also rewrites the cache while it
# runs, as the host would.
PASSING_TOOL = """#!/bin/sh
if [ "$1" = "-vers" ]; then echo "tesmo version 3.4.5"; exit 0; fi
echo "validated $2 $3 $4"
exit 0
"""
REWRITING_TOOL = """#!/bin/sh
if [ "$1" = "-vers" ]; then echo "tesmo version 3.4.5"; exit 0; fi
cp "$HOME/host-rewrite.plist" "$HOME/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist"
exit 0
"""


def digest(data):
    return hashlib.md5(data + SALT).digest()


class Home:
    """A demo home and, when a test changes the tool, its own copy of the product."""

    def __init__(self, scratch, tool=None):
        self.path = os.path.join(scratch, "home")
        subprocess.run([os.path.join(BUILD, "demo/make-demo-home"), self.path], check=True,
                       stdout=subprocess.DEVNULL)
        self.bundle = os.path.join(BUILD, "Kalto.app")
        if tool is not None:
            self.bundle = os.path.join(scratch, "Kalto.app")
            shutil.copytree(os.path.join(BUILD, "Kalto.app"), self.bundle, symlinks=True)
            tesmo = os.path.join(self.bundle, TESMO)
            os.remove(tesmo)
            if tool:
                with open(tesmo, "w") as f:
                    f.write(tool)
                os.chmod(tesmo, 0o755)

    def file(self, relative):
        with open(os.path.join(self.path, relative), "rb") as f:
            return f.read()

    def host_files(self):
        folder = os.path.join(self.path, "Library/Caches/Kalto")
        return {name: self.file(os.path.join("Library/Caches/Kalto", name)) for name in os.listdir(folder)}

    def run(self, *arguments, extra_env=None):
        # Nothing of a desktop session: no display, no platform plug-in chosen.
        env = {"HOME": self.path, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
        env.update(extra_env or {})
        return subprocess.run([os.path.join(self.bundle, UTILITY), *arguments], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)


def strict_json(data):
    def no_duplicates(pairs):
        keys = [key for key, _ in pairs]
        assert len(keys) == len(set(keys)), f"duplicate keys {keys}"
        return dict(pairs)
    return json.loads(data.decode("utf-8"), object_pairs_hook=no_duplicates)


def csv_records(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline=""), strict=True))


class HeadlessTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="auv-headless-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def home(self, tool=None):
        return Home(self.scratch, tool)

    def test_help_and_version_touch_nothing(self):
        home = self.home()
        before = sorted(os.walk(home.path))
        for arguments, expected in [(["--help"], b"--report json|junit|csv"), (["-h"], b"--validate"),
                                    (["--version"], b"AUValidation 1.0"),
                                    (["--report", "json", "--help"], b"Exit status")]:
            with self.subTest(arguments=arguments):
                run = home.run(*arguments)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn(expected, run.stdout)
                self.assertEqual(run.stderr, b"")
        self.assertEqual(sorted(os.walk(home.path)), before)

    def test_usage_errors_exit_2_and_touch_nothing(self):
        home = self.home()
        before = sorted(os.walk(home.path))
        for arguments in [["--bogus"], ["--report", "xml"], ["--report"], ["-x"], ["stray"],
                          ["--validate", "all"], ["--report", "json", "--jobs", "0"],
                          ["--report", "json", "--timeout", "soon"], ["--report", "json", "--save=yes"],
                          ["--report", "json", "--validate", "all", "Room Reverb"],
                          ["--report", "json", "--validate", "No Such Component"]]:
            with self.subTest(arguments=arguments):
                run = home.run(*arguments)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(b"AUValidation: ", run.stderr)
                self.assertEqual(run.stdout, b"")
        self.assertEqual(sorted(os.walk(home.path)), before)

    def test_environment_faults_exit_3(self):
        def no_cache(home):
            os.remove(os.path.join(home.path, CACHE))

        def garbage_cache(home):
            with open(os.path.join(home.path, CACHE), "wb") as f:
                f.write(b"not a property list")

        def wrong_checksum(home):
            with open(os.path.join(home.path, CHECKSUM), "wb") as f:
                f.write(bytes(16))

        for name, spoil, tool, reported in [("no cache", no_cache, None, False),
                                            ("unreadable cache", garbage_cache, None, False),
                                            ("checksum mismatch", wrong_checksum, None, True),
                                            ("tool missing", None, "", True)]:
            with self.subTest(name):
                shutil.rmtree(self.scratch)
                os.mkdir(self.scratch)
                home = self.home(tool)
                if spoil:
                    spoil(home)
                before = home.host_files()
                run = home.run("--report", "json", "--validate", "all", "--save")
                self.assertEqual(run.returncode, 3, run.stderr)
                self.assertIn(b"AUValidation: ", run.stderr)
                self.assertEqual(home.host_files(), before)
                if reported:
                    report = strict_json(run.stdout)
                    self.assertEqual(report["cache"]["checksum"],
                                     "mismatch" if name == "checksum mismatch" else "verified")
                    self.assertNotIn("report", report["components"][0])
                else:
                    self.assertEqual(run.stdout, b"")

    def test_each_format_reads_back_and_agrees(self):
        home = self.home()
        before = home.host_files()
        runs = {fmt: home.run("--report", fmt) for fmt in ("json", "junit", "csv")}
        self.assertEqual(home.host_files(), before, "a report without --save wrote the host's files")
        for fmt, run in runs.items():
            # The demo has installed components that failed or crashed.
            self.assertEqual(run.returncode, 1, (fmt, run.stderr))

        report = strict_json(runs["json"].stdout)
        self.assertEqual(report["schema"], 1)
        self.assertEqual(report["cache"], {"path": os.path.join(home.path, CACHE), "checksum": "verified"})
        self.assertRegex(report["toolVersion"], r"^\d+\.\d+\.\d+$")
        components = report["components"]
        summary = report["summary"]
        self.assertEqual(summary["components"], len(components))
        self.assertEqual(summary["on"], sum(c["enabled"] for c in components))
        self.assertEqual(summary["notInstalled"], sum(not c["installed"] for c in components))
        self.assertEqual(summary["failed"], sum(c["installed"] and c["result"] == "failed" for c in components))
        self.assertEqual(summary["crashed"], sum(c["installed"] and c["result"] in ("crashed", "crashed-in-host-scan")
                                                 for c in components))
        keys = {"name", "maker", "version", "installedVersion", "type", "subtype", "manufacturer", "enabled",
                "installed", "result", "label", "code", "path", "switchedOff"}
        for c in components:
            self.assertEqual(set(c), keys, c)
            self.assertIn(c["result"], RESULTS)
            self.assertEqual(c["path"] is not None, c["installed"], c)
        by_name = {c["name"]: c for c in components}
        self.assertEqual(by_name["Klangfärber"]["manufacturer"], "Bjrk")
        self.assertEqual(by_name["Bus Compressor"]["result"], "failed")
        self.assertEqual(by_name["Strings Ensemble"]["result"], "crashed-in-host-scan")
        self.assertEqual(by_name["Glacier Pad"]["result"], "not-validated")
        self.assertFalse(by_name["Choir Ahh"]["installed"])

        suite = ElementTree.fromstring(runs["junit"].stdout)
        self.assertEqual(suite.tag, "testsuite")
        cases = suite.findall("testcase")
        self.assertEqual(int(suite.get("tests")), len(components))
        self.assertEqual([(c.get("classname"), c.get("name")) for c in cases],
                         [(c["maker"], c["name"]) for c in components])
        for kind in ("failure", "error", "skipped"):
            self.assertEqual(int(suite.get(kind + "s" if kind != "skipped" else "skipped")),
                             sum(case.find(kind) is not None for case in cases), kind)
        junit = {case.get("name"): case for case in cases}
        self.assertIsNotNone(junit["Bus Compressor"].find("failure"))
        self.assertIsNotNone(junit["Ørsted Filter"].find("error"))
        self.assertIsNotNone(junit["Choir Ahh"].find("skipped"))
        self.assertIsNotNone(junit["Glacier Pad"].find("skipped"))

        records = csv_records(runs["csv"].stdout)
        self.assertEqual(records[0][:2], ["Name", "Manufacturer"])
        self.assertEqual(len(records) - 1, len(components))
        self.assertTrue(all(len(r) == len(records[0]) for r in records))
        self.assertEqual([r[0] for r in records[1:]], [c["name"] for c in components])
        self.assertEqual([r[4] for r in records[1:]], [c["label"] for c in components])

    def test_output_file_and_validation_without_save(self):
        home = self.home()
        before = home.host_files()
        out = os.path.join(self.scratch, "report.xml")
        run = home.run("--report=junit", "--output", out, "--validate", "all", "--jobs", "3", "--timeout", "20")
        self.assertIn(run.returncode, (0, 1), run.stderr)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(home.host_files(), before)
        suite = ElementTree.parse(out).getroot()
        validated = [case for case in suite.findall("testcase") if case.find("system-out") is not None]
        progress = [line for line in run.stderr.decode().splitlines() if line.startswith("AUValidation: [")]
        self.assertEqual(len(progress), len(validated))
        self.assertTrue(progress and all(f"/{len(validated)}]" in line for line in progress), progress)
        # The demo's crashing component crashes the real tool.
        self.assertEqual(run.returncode, 1)

    def test_validate_deselect_save_writes_as_ok_does(self):
        home = self.home(PASSING_TOOL)
        run = home.run("--report", "json", "--validate", "Bus Compressor", "Ørsted Filter", "--save")
        self.assertEqual(run.returncode, 1, run.stderr)  # other installed components still crashed
        report = strict_json(run.stdout)
        validated = {c["name"]: c for c in report["components"] if "report" in c}
        self.assertEqual(set(validated), {"Bus Compressor", "Ørsted Filter"})
        for c in validated.values():
            self.assertEqual(c["result"], "passed")
            self.assertEqual(c["code"], 2)
            self.assertIsInstance(c["seconds"], float)
            self.assertTrue(any(line.startswith("validated aufx") for line in c["report"]), c["report"])
        cache = home.file(CACHE)
        self.assertEqual(home.file(CHECKSUM), digest(cache))

        run = home.run("--report", "csv", "--validate", "all", "--deselect-failed", "--save")
        self.assertEqual(run.returncode, 0, run.stderr)
        report = strict_json(home.run("--report", "json").stdout)
        self.assertEqual(report["summary"]["failed"] + report["summary"]["crashed"], 0)
        self.assertEqual(home.file(CHECKSUM), digest(home.file(CACHE)))

    def history(self, home):
        with open(os.path.join(home.path, HISTORY), "rb") as f:
            return {(r["Name"], r["Maker"]): r for r in plistlib.load(f)["Components"]}

    def test_history_remembers_runs_and_switch_offs_and_changed_takes_the_changed_ones(self):
        home = self.home()
        run = home.run("--report", "json", "--validate", "all", "--deselect-failed")
        # Without --save nothing is switched off in Kalto's list: the report tells the switch-off,
        # the history keeps only the runs.
        self.assertEqual(run.returncode, 1, run.stderr)
        off = {c["name"]: c["switchedOff"] for c in strict_json(run.stdout)["components"]}
        self.assertEqual(off["Tape Delay"]["why"], "failed")
        self.assertTrue(all("SwitchedOff" not in r for r in self.history(home).values()))

        run = home.run("--report", "json", "--validate", "all", "--deselect-failed", "--save")
        self.assertEqual(run.returncode, 1, run.stderr)
        report = {c["name"]: c for c in strict_json(run.stdout)["components"]}
        history = self.history(home)
        # The demo's Tape Delay and Example Crash were on and fail or crash with the real tool;
        # Phaser failed in Kalto's scan but was off before, so nothing switched it off now.
        for name, why in [("Tape Delay", "failed"), ("Example Crash", "crashed"), ("Phaser", None)]:
            with self.subTest(name):
                off = report[name]["switchedOff"]
                if why is None:
                    self.assertIsNone(off)
                    continue
                self.assertEqual((off["why"], off["changedSince"]), (why, False))
                self.assertRegex(off["when"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
                self.assertFalse(report[name]["enabled"])
                record = history[(name, report[name]["maker"])]
                self.assertEqual(record["SwitchedOff"]["Why"], why)
        self.assertTrue(all(len(r["Runs"]) == 2 for r in history.values() if r["Name"] in report
                            and "report" in report[r["Name"]]))
        tape = history[("Tape Delay", "Acme Audio")]["Runs"][-1]
        self.assertEqual(tape["Result"], -1)
        self.assertTrue(tape["FilesStamp"] and tape["ToolVersion"] and tape["FailingLines"], tape)

        # Tape Delay's maker ships new files; Chorus, also off for failing, stays as it was.
        info = os.path.join(report["Tape Delay"]["path"], "Contents/Info.plist")
        later = os.stat(info).st_mtime + 60
        os.utime(info, (later, later))
        runs = {fmt: home.run("--report", fmt) for fmt in ("json", "junit", "csv")}
        json_off = {c["name"]: c["switchedOff"] for c in strict_json(runs["json"].stdout)["components"]}
        self.assertTrue(json_off["Tape Delay"]["changedSince"])
        self.assertFalse(json_off["Chorus"]["changedSince"])
        cases = {case.get("name"): case for case in ElementTree.fromstring(runs["junit"].stdout).iter("testcase")}
        properties = {p.get("name"): p.get("value") for p in cases["Tape Delay"].iter("property")}
        self.assertEqual(properties, {"switchedOff.why": "failed", "switchedOff.when": json_off["Tape Delay"]["when"],
                                      "switchedOff.changedSince": "true"})
        self.assertIsNone(cases["Room Reverb"].find("properties"))
        records = csv_records(runs["csv"].stdout)
        self.assertEqual(records[0][-3:], ["Switched Off Why", "Switched Off When", "Changed Since"])
        csv_off = {r[0]: r[-3:] for r in records[1:]}
        self.assertEqual(csv_off["Tape Delay"], ["failed", json_off["Tape Delay"]["when"], "1"])
        self.assertEqual(csv_off["Room Reverb"], ["", "", ""])

        run = home.run("--report", "json", "--validate", "changed", "--save")
        report = {c["name"]: c for c in strict_json(run.stdout)["components"]}
        validated = {name for name, c in report.items() if "report" in c}
        self.assertIn("Tape Delay", validated)
        self.assertFalse({"Chorus", "Example Crash", "Example Null Factory"} & validated, validated)
        # Still failing: still off, and held off for the files it has now.
        self.assertFalse(report["Tape Delay"]["enabled"])
        self.assertFalse(report["Tape Delay"]["switchedOff"]["changedSince"])
        self.assertEqual(len(self.history(home)[("Tape Delay", "Acme Audio")]["Runs"]), 3)

    def test_save_refused_when_the_host_changed_the_cache(self):
        home = self.home(REWRITING_TOOL)
        # What the host writes while the components are validated: the demo's own list, which
        # the utility has not read.
        rewritten = home.file(CACHE).replace(b"Room Reverb", b"Room Reverb 2")
        with open(os.path.join(home.path, "host-rewrite.plist"), "wb") as f:
            f.write(rewritten)
        checksum = home.file(CHECKSUM)
        run = home.run("--report", "json", "--validate", "all", "--save")
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertIn(b"changed", run.stderr)
        self.assertEqual(home.file(CACHE), rewritten)
        self.assertEqual(home.file(CHECKSUM), checksum)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
