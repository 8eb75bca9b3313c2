"""The installed program and the built one as processes: a closed console,
a kill, memory limits on huge inputs, permissions as another user, a full
file system.

    process_test.py PROGRAM BUILD_DIR SOURCE_DIR PEAK_RSS [unittest names...]
"""
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = BUILD_DIR = SOURCE_DIR = PEAK_RSS = None
OUTPUTS = ["report.txt", "DAILY", "ELEMENTS", "SOLAR", "ETrsETos", "KM82ETos",
           "NEGDATA"]
HEADER = b"'Test Site'\n2001 42.55 -114.35 1195 2 2\n"
DAY = b"2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n"


def station_text():
    with open(os.path.join(SOURCE_DIR, "examples", "station.dat"), "rb") as f:
        return f.read()


def many_years(years):
    """The bundled year repeated under the years given, one record a line."""
    lines = station_text().split(b"\n")
    header, records = lines[:2], [l for l in lines[2:] if l.strip()]
    out = [header[0], header[1].replace(b"2015", str(years[0]).encode(), 1)]
    for y in years:
        out += [str(y).encode() + r[4:] for r in records]
    return b"\n".join(out) + b"\n"


def run(args, cwd, stdin=b"", limit_as=None, user=None, **kw):
    """Runs the program; returns (status, stdout, stderr, peak RSS in KiB)."""
    def pre():
        if limit_as:
            resource.setrlimit(resource.RLIMIT_AS, (limit_as, limit_as))
    cmd = [PROGRAM] + args
    if user is not None:
        cmd = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user,
               "--clear-groups"] + cmd
    p = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         preexec_fn=pre, **kw)
    out, err = p.communicate(stdin, timeout=300)
    return p.returncode, out, err


def peak_rss_kib(args, cwd, limit_as):
    """Runs the program alone under an address-space limit; returns (status,
    stderr, peak RSS KiB), measured by a small helper."""
    r = subprocess.run([PEAK_RSS, str(limit_as), PROGRAM] + args, cwd=cwd,
                       stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=300)
    code, rss = (int(v) for v in r.stdout.split())
    return code, r.stderr, rss


class Folder:
    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="etcross_proc_")
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)

    def write(self, name, data):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def dot_files(self):
        return sorted(n for n in os.listdir(self.path) if n.startswith("."))


class ConsoleIsNotData(unittest.TestCase):
    def test_closed_standard_output_completes_the_files(self):
        with Folder() as ref, Folder() as d:
            for f in (ref, d):
                f.write("in.dat", station_text())
            status, _, _ = run([], ref.path, b"in.dat report.txt\n")
            self.assertEqual(status, 0)
            # A pipe whose reader is gone before the prompt is written.
            r, w = os.pipe()
            os.close(r)
            p = subprocess.Popen([PROGRAM], cwd=d.path, stdin=subprocess.PIPE,
                                 stdout=w, stderr=subprocess.PIPE)
            os.close(w)
            _, err = p.communicate(b"in.dat report.txt\n", timeout=60)
            self.assertEqual(p.returncode, 0, err)
            for name in OUTPUTS:
                self.assertEqual(d.read(name), ref.read(name), name)


class HugeInputsInBoundedMemory(unittest.TestCase):
    """Peak resident memory stays under 8 MB, under a 64 MB address-space
    limit, whatever the size of a line."""
    LIMIT = 64 << 20
    GIB = 1 << 30

    def check(self, write_input, status, message):
        with Folder() as d:
            path = os.path.join(d.path, "in.dat")
            with open(path, "wb") as f:
                write_input(f)
            code, err, rss = peak_rss_kib(["in.dat"], d.path, self.LIMIT)
            os.unlink(path)
            self.assertEqual(code, status, err)
            self.assertEqual(d.dot_files(), [])
            self.assertIn(message, err)
            self.assertEqual(err.count(b"\n"), 1, err)
            self.assertLess(rss, 8 * 1024, "peak RSS %d KiB" % rss)
            self.assertEqual(d.dot_files(), [])

    def test_a_line_of_a_gigabyte(self):
        chunk = b"7" * (1 << 20)

        def write(f):
            f.write(HEADER + b"2001 7 15 196 ")
            for _ in range(self.GIB // len(chunk)):
                f.write(chunk)
            f.write(b"\n")
        self.check(write, 1, b"in.dat:3: cannot read TMAX of daily record 1: "
                              b"the line is longer than 65536 bytes")

    def test_a_gigabyte_inside_a_quote_never_closed(self):
        chunk = (b"x" * 1023 + b"\n") * 1024

        def write(f):
            f.write(b"'Title never closed\n")
            for _ in range(self.GIB // len(chunk)):
                f.write(chunk)
        self.check(write, 1, b"ends within the site header")

    def test_a_gigabyte_of_blank_lines(self):
        chunk = (b" " * 1023 + b"\n") * 1024

        def write(f):
            f.write(HEADER + DAY)
            for _ in range(self.GIB // len(chunk)):
                f.write(chunk)
            f.write(DAY)
        # Blank lines between records are skipped; both days are read.
        with Folder() as d:
            path = os.path.join(d.path, "in.dat")
            with open(path, "wb") as f:
                write(f)
            code, err, rss = peak_rss_kib(["in.dat"], d.path, self.LIMIT)
            os.unlink(path)
            self.assertEqual(code, 0, err)
            self.assertLess(rss, 8 * 1024, "peak RSS %d KiB" % rss)
            self.assertEqual(d.read("ETrsETos").count(b"\n"), 2)


class KillLeavesEarlierOutputs(unittest.TestCase):
    def test_sigkill_while_writing(self):
        with Folder() as d:
            d.write("in.dat", many_years(range(2001, 2011)))
            kept = [n for n in OUTPUTS if n != "DAILY"]
            for name in kept:
                d.write(name, b"earlier " + name.encode() + b"\n")
            # DAILY is a FIFO nobody reads: the run blocks on it once the
            # pipe is full, with every other output half-written.
            fifo = os.path.join(d.path, "DAILY")
            os.mkfifo(fifo)
            holder = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            p = subprocess.Popen([PROGRAM, "in.dat"], cwd=d.path,
                                 stderr=subprocess.DEVNULL)
            time.sleep(1.0)
            self.assertIsNone(p.poll(), "the run did not block")
            p.kill()
            p.wait()
            os.close(holder)
            for name in kept:
                self.assertEqual(d.read(name),
                                 b"earlier " + name.encode() + b"\n", name)
            # What a kill leaves: temporary files, plainly not outputs.
            leftovers = d.dot_files()
            self.assertTrue(leftovers)
            for n in leftovers:
                self.assertRegex(n, r"^\.(report\.txt|ELEMENTS|SOLAR|"
                                    r"ETrsETos|KM82ETos|NEGDATA)\.\w{6}$")


class Permissions(unittest.TestCase):
    NOBODY = 65534

    def setUp(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv to act as another user")

    def test_a_read_only_report_is_not_replaced(self):
        with Folder() as d:
            os.chmod(d.path, 0o777)
            d.write("in.dat", HEADER + DAY)
            d.write("report.txt", b"earlier\n")
            os.chmod(os.path.join(d.path, "report.txt"), 0o444)
            os.chmod(os.path.join(d.path, "in.dat"), 0o444)
            status, _, err = run(["in.dat"], d.path, user=self.NOBODY)
            self.assertEqual(status, 2, err)
            self.assertEqual(err, b"etcross: cannot open 'report.txt': "
                                  b"Permission denied\n")
            self.assertEqual(d.read("report.txt"), b"earlier\n")
            self.assertEqual(d.dot_files(), [])
            self.assertFalse(os.path.exists(os.path.join(d.path, "DAILY")))

    def test_a_folder_not_writable(self):
        with Folder() as d:
            os.chmod(d.path, 0o755)
            d.write("in.dat", HEADER + DAY)
            os.chmod(os.path.join(d.path, "in.dat"), 0o444)
            status, _, err = run(["in.dat", "-o", "out"], d.path,
                                 user=self.NOBODY)
            self.assertEqual(status, 2, err)
            self.assertIn(b"etcross: out: cannot create the output folder",
                          err)


class FullFileSystem(unittest.TestCase):
    def test_a_tiny_tmpfs(self):
        mount = tempfile.mkdtemp(prefix="etcross_tmpfs_")
        try:
            r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=160k",
                                "tmpfs", mount], capture_output=True)
            if r.returncode != 0:
                self.skipTest("cannot mount a tmpfs here")
            try:
                with open(os.path.join(mount, "in.dat"), "wb") as f:
                    f.write(station_text())
                with open(os.path.join(mount, "DAILY"), "wb") as f:
                    f.write(b"earlier\n")
                status, _, err = run(["in.dat"], mount)
                self.assertEqual(status, 3, err)
                self.assertRegex(err, rb"^etcross: \w+: cannot write: No "
                                      rb"space left on device; no output was "
                                      rb"replaced\n$")
                with open(os.path.join(mount, "DAILY"), "rb") as f:
                    self.assertEqual(f.read(), b"earlier\n")
                self.assertEqual(sorted(os.listdir(mount)),
                                 ["DAILY", "in.dat"])
            finally:
                subprocess.run(["umount", mount])
        finally:
            os.rmdir(mount)


class Installed(unittest.TestCase):
    def test_install_and_run_from_the_prefix(self):
        with Folder() as prefix, Folder() as d:
            r = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix",
                                prefix.path], capture_output=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            program = os.path.join(prefix.path, "bin", "etcross")
            for rel in ["share/man/man1/etcross.1",
                        "share/doc/etcross/README.md",
                        "share/doc/etcross/LICENSE"]:
                self.assertTrue(os.path.isfile(os.path.join(prefix.path, rel)),
                                rel)
            r = subprocess.run([program, "--version"], capture_output=True)
            self.assertEqual(r.returncode, 0)
            self.assertRegex(r.stdout, rb"^etcross \d+\.\d+\.\d+\n$")
            d.write("station.dat", station_text())
            r = subprocess.run([program, "station.dat", "-o", "out"],
                               cwd=d.path, capture_output=True)
            self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
            expected = os.path.join(SOURCE_DIR, "tests", "end_to_end",
                                    "fallon_nv_agrimet_2015", "expected")
            for name in OUTPUTS:
                with open(os.path.join(expected, name), "rb") as f:
                    self.assertEqual(d.read(os.path.join("out", name)),
                                     f.read(), name)
            if shutil.which("man"):
                r = subprocess.run(
                    ["man", "-l", os.path.join(prefix.path,
                                               "share/man/man1/etcross.1")],
                    capture_output=True, env=dict(os.environ, MANPAGER="cat",
                                                  PAGER="cat"))
                self.assertEqual(r.returncode, 0, r.stderr)
                for section in [b"SYNOPSIS", b"OPTIONS", b"INPUT FORMAT",
                                b"EXIT STATUS", b"EXAMPLES"]:
                    self.assertIn(section, r.stdout)


if __name__ == "__main__":
    PROGRAM, BUILD_DIR, SOURCE_DIR, PEAK_RSS = (
        os.path.abspath(a) for a in sys.argv[1:5])
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
