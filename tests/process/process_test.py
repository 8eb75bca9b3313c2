"""The installed program and the built one as processes: a closed console,
a kill, interrupts at chosen moments, memory and file size limits, huge
inputs, permissions as another user, a full file system, odd names.

    process_test.py PROGRAM BUILD_DIR SOURCE_DIR PEAK_RSS MAKE_STATION
                    [unittest names...]
"""
import io
import math
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = BUILD_DIR = SOURCE_DIR = PEAK_RSS = MAKE_STATION = None
OUTPUTS = ["report.txt", "DAILY", "ELEMENTS", "SOLAR", "ETrsETos", "KM82ETos",
           "NEGDATA"]
CSV_OUTPUTS = ["daily.csv", "comparison.csv", "totals.csv",
               "annual_totals.csv", "site.csv", "datapackage.json"]
HEADER = b"'Test Site'\n2001 42.55 -114.35 1195 2 2\n"
FALLON_FINDINGS = (b"etcross: station.dat: 1 finding in 1 record; etcross "
                   b"--check lists them in checks.csv\n")
# The sanitizers reserve terabytes of address space and double the memory:
# no limit fits them, and peak memory says nothing there.
SANITIZED = os.environ.get("ETCROSS_SANITIZED") == "1"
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


def run(args, cwd, stdin=b"", limit_as=None, user=None, limit_nproc=None,
        limit_fsize=None, timeout=300, **kw):
    """Runs the program; returns (status, stdout, stderr)."""
    def pre():
        if limit_as:
            resource.setrlimit(resource.RLIMIT_AS, (limit_as, limit_as))
        if limit_fsize:
            resource.setrlimit(resource.RLIMIT_FSIZE,
                               (limit_fsize, limit_fsize))
        if limit_nproc:
            resource.setrlimit(resource.RLIMIT_NPROC,
                               (limit_nproc, limit_nproc))
    cmd = [PROGRAM] + args
    if user is not None:
        cmd = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user,
               "--clear-groups"] + cmd
    p = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         preexec_fn=pre, **kw)
    try:
        out, err = p.communicate(stdin, timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        raise
    return p.returncode, out, err


def peak_rss_kib(args, cwd, limit_as, stdin=subprocess.DEVNULL):
    """Runs the program alone under an address-space limit; returns (status,
    stderr, peak RSS KiB), measured by a small helper."""
    r = subprocess.run([PEAK_RSS, str(limit_as), PROGRAM] + args, cwd=cwd,
                       stdin=stdin, capture_output=True, timeout=300)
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

    def setUp(self):
        if SANITIZED:
            self.skipTest("the sanitizers reserve terabytes of address space:"
                          " no address-space limit fits them")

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

    def test_a_year_then_a_gigabyte_of_blank_lines(self):
        """Memory follows the days, not the bytes: blank lines after the
        bundled year change no option's peak."""
        chunk = (b" " * 1023 + b"\n") * 1024
        with Folder() as d:
            path = os.path.join(d.path, "in.dat")
            with open(path, "wb") as f:
                f.write(station_text())
                for _ in range(self.GIB // len(chunk)):
                    f.write(chunk)
            for options in ([], ["--csv"], ["--html"], ["--check"],
                            ["--csv", "--html", "--check"]):
                code, err, rss = peak_rss_kib(options + ["-o", "out",
                                                         "in.dat"],
                                              d.path, self.LIMIT)
                self.assertEqual(code, 0, (options, err))
                self.assertLess(rss, 8 * 1024,
                                "%s: peak RSS %d KiB" % (options, rss))
            # The same through a pipe, as standard input: it is copied to
            # a file, not held in memory.
            with subprocess.Popen(["cat", path],
                                  stdout=subprocess.PIPE) as cat:
                code, err, rss = peak_rss_kib(
                    ["--csv", "--html", "--check", "-o", "piped", "-"],
                    d.path, self.LIMIT, stdin=cat.stdout)
            self.assertEqual(code, 0, err)
            self.assertLess(rss, 8 * 1024, "piped: peak RSS %d KiB" % rss)
            self.assertEqual(d.read("piped/DAILY"), d.read("out/DAILY"))
            os.unlink(path)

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
    def blocked_run(self, d):
        """A run blocked writing DAILY, a FIFO nobody reads, with every
        other output half-written; returns it and the FIFO's holder."""
        d.write("in.dat", many_years(range(2001, 2011)))
        for name in OUTPUTS:
            if name != "DAILY":
                d.write(name, b"earlier " + name.encode() + b"\n")
        fifo = os.path.join(d.path, "DAILY")
        os.mkfifo(fifo)
        holder = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        p = subprocess.Popen([PROGRAM, "in.dat"], cwd=d.path,
                             stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        self.assertIsNone(p.poll(), "the run did not block")
        return p, holder

    def expect_earlier(self, d):
        for name in OUTPUTS:
            if name != "DAILY":
                self.assertEqual(d.read(name),
                                 b"earlier " + name.encode() + b"\n", name)

    def test_sigkill_while_writing(self):
        with Folder() as d:
            p, holder = self.blocked_run(d)
            p.kill()
            p.wait()
            os.close(holder)
            self.expect_earlier(d)
            # What a kill leaves: temporary files, plainly not outputs.
            leftovers = d.dot_files()
            self.assertTrue(leftovers)
            for n in leftovers:
                self.assertRegex(n, r"^\.(report\.txt|ELEMENTS|SOLAR|"
                                    r"ETrsETos|KM82ETos|NEGDATA)\.\w{6}$")

    def test_interrupt_removes_the_temporaries(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with Folder() as d:
                p, holder = self.blocked_run(d)
                p.send_signal(sig)
                p.wait(timeout=30)
                os.close(holder)
                self.assertEqual(p.returncode, -sig)
                self.expect_earlier(d)
                self.assertEqual(d.dot_files(), [])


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

    def test_no_thread_to_be_had_writes_the_same_files(self):
        """A long record is written on a second thread; as a user allowed
        no more tasks than the process itself, that thread cannot start and
        the main thread writes the same files."""
        names = ["report.txt", "DAILY", "ELEMENTS", "SOLAR", "ETrsETos",
                 "KM82ETos", "NEGDATA", "daily.csv", "comparison.csv",
                 "totals.csv", "report.html"]
        text = many_years(range(2001, 2013))
        self.assertGreater(len(text), 256 * 1024)
        with Folder() as d:
            os.chmod(d.path, 0o777)
            d.write("in.dat", text)
            os.chmod(os.path.join(d.path, "in.dat"), 0o444)
            for out in ("two", "one"):
                os.mkdir(os.path.join(d.path, out))
                os.chmod(os.path.join(d.path, out), 0o777)
            status, _, err = run(["--csv", "--html", "-o", "two", "in.dat"],
                                 d.path, user=self.NOBODY)
            self.assertEqual(status, 0, err)
            # The leak checker of a sanitized build needs a thread of its
            # own at exit: not under this limit.
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
            status, _, err = run(["--csv", "--html", "-o", "one", "in.dat"],
                                 d.path, user=self.NOBODY, limit_nproc=1,
                                 env=env)
            self.assertEqual(status, 0, err)
            for name in names:
                self.assertEqual(d.read(os.path.join("one", name)),
                                 d.read(os.path.join("two", name)), name)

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
                self.assertRegex(err, rb"^etcross: [\w.]+: cannot write: No "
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


def plain_outputs(text, report="report.txt"):
    """The outputs and standard error of a plain run on text, by name."""
    with Folder() as r:
        r.write("in.dat", text)
        status, _, err = run(["in.dat", report], r.path)
        assert status in (0, 1), err
        return {n: r.read(report if n == "report.txt" else n)
                for n in OUTPUTS}, err


def write_earlier(d, names=OUTPUTS):
    for name in names:
        d.write(name, b"earlier " + name.encode() + b"\n")


def expect_earlier(test, d, names=OUTPUTS):
    for name in names:
        test.assertEqual(d.read(name), b"earlier " + name.encode() + b"\n",
                         name)
    test.assertEqual(d.dot_files(), [])


EMPTY_REPORT = (b"etcross: the report's name is empty; give a file name, or - "
                b"for the standard output\n")


class ReportNames(unittest.TestCase):
    """What REPORT may be: empty (refused), a standard stream (the
    descriptor as it is), any name the file system takes, a link."""

    def test_an_empty_report_name_is_refused(self):
        for name, args, stdin in [
                ("command line", ["in.dat", ""], b""),
                ("with an output folder", ["-o", "out", "in.dat", ""], b""),
                ("the dialogue's second name", [], b"in.dat ''\n")]:
            with self.subTest(name), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                status, _, err = run(args, d.path, stdin)
                self.assertEqual((status, err), (2, EMPTY_REPORT))
                self.assertEqual(os.listdir(d.path), ["in.dat"])

    def test_a_standard_stream_as_the_report(self):
        report = plain_outputs(HEADER + DAY)[0]["report.txt"]
        # (name, shell command, file that receives the report, its start)
        cases = [
            ("/dev/stdout appended", "exec %s in.dat /dev/stdout >> all.txt",
             "all.txt", b"earlier\n"),
            ("- appended", "exec %s in.dat - >> all.txt", "all.txt",
             b"earlier\n"),
            ("/dev/stdout into a pipe",
             "%s in.dat /dev/stdout | cat > piped.txt", "piped.txt", b""),
            ("/dev/stderr into a pipe",
             "%s in.dat /dev/stderr 2>&1 >/dev/null | cat > piped.txt",
             "piped.txt", b""),
        ]
        for name, command, target, start in cases:
            with self.subTest(name), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                d.write("all.txt", b"earlier\n")
                r = subprocess.run(["bash", "-c", "set -o pipefail; " +
                                    command % PROGRAM], cwd=d.path,
                                   capture_output=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(d.read(target), start + report)
                self.assertEqual(d.dot_files(), [])
        # Standard output that is the input is caught as any other name.
        with Folder() as d:
            d.write("in.dat", HEADER + DAY)
            r = subprocess.run(["bash", "-c", "exec %s in.dat /dev/stdout "
                                ">> in.dat" % PROGRAM], cwd=d.path,
                               capture_output=True)
            self.assertEqual((r.returncode, r.stderr),
                             (2, b"etcross: cannot open '/dev/stdout': it is "
                                 b"the weather input file\n"))
            self.assertEqual(d.read("in.dat"), HEADER + DAY)

    def test_the_longest_names_the_file_system_takes(self):
        report = plain_outputs(HEADER + DAY)[0]["report.txt"]
        for length in (247, 250, 255, 256):
            name = "r" * (length - 4) + ".txt"
            with self.subTest(length), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                status, _, err = run(["in.dat", name], d.path)
                if length <= 255:
                    self.assertEqual((status, err), (0, b""))
                    self.assertEqual(d.read(name), report)
                else:
                    self.assertEqual(status, 2)
                    self.assertEqual(err, ("etcross: cannot open '%s': File "
                                           "name too long\n" % name).encode())
                self.assertEqual(d.dot_files(), [])

    def test_a_dangling_link_as_the_report(self):
        report = plain_outputs(HEADER + DAY)[0]["report.txt"]
        # (case, links made, arguments, status, standard error)
        cases = [
            ("to another output", {"rep.txt": "out/DAILY"},
             ["-o", "out", "in.dat", "rep.txt"], 2,
             b"etcross: cannot open 'rep.txt': it is the file out/DAILY\n"),
            ("through a second link", {"rep.txt": "l2", "l2": "DAILY"},
             ["in.dat", "rep.txt"], 2,
             b"etcross: cannot open 'rep.txt': it is the file DAILY\n"),
            ("to a new name", {"rep.txt": "new.txt"}, ["in.dat", "rep.txt"],
             0, b""),
        ]
        for name, links, args, status, message in cases:
            with self.subTest(name), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                for link, target in links.items():
                    os.symlink(target, os.path.join(d.path, link))
                self.assertEqual(run(args, d.path)[::2], (status, message))
                self.assertTrue(os.path.islink(os.path.join(d.path,
                                                            "rep.txt")))
                if status == 0:
                    self.assertEqual(d.read("new.txt"), report)
                else:
                    self.assertEqual(sorted(os.listdir(d.path)),
                                     sorted(["in.dat"] + list(links)))


class InterruptsAtChosenMoments(unittest.TestCase):
    """strace holds the program in the creation of its temporaries or among
    its renames, and an interrupt comes then. Ended by the signal, the
    folder holds every earlier output; ended with its status, every new one;
    never a temporary."""

    def setUp(self):
        if shutil.which("strace") is None:
            self.skipTest("needs strace")
        if subprocess.run(["strace", "-o", "/dev/null", "true"],
                          capture_output=True).returncode != 0:
            self.skipTest("cannot trace a process here")

    def interrupted(self, d, sig, calls, hold, moment):
        """Runs the program on in.dat, each of the system calls `calls` held
        0.2 s at its `hold` (delay_enter or delay_exit), and sends sig once
        moment(d) is true. Returns the status and standard error."""
        p = subprocess.Popen(
            ["strace", "-f", "-o", "/dev/null", "-e", "trace=" + calls,
             "-e", "inject=%s:%s=200000" % (calls, hold), PROGRAM, "in.dat"],
            cwd=d.path, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            # The leak checker of a sanitized build traces the process at
            # its exit: not under strace.
            env=dict(os.environ, ASAN_OPTIONS=os.environ.get(
                "ASAN_OPTIONS", "") + ":detect_leaks=0"))
        try:
            deadline = time.time() + 60
            while not moment(d):
                self.assertIsNone(p.poll(), "ended before the moment")
                self.assertLess(time.time(), deadline)
                time.sleep(0.002)
            with open("/proc/%d/task/%d/children" % (p.pid, p.pid)) as f:
                program = int(f.read().split()[0])
            os.kill(program, sig)
            _, err = p.communicate(timeout=120)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        return p.returncode, err

    def test_while_the_temporaries_are_made(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(sig.name), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                write_earlier(d)
                status, _ = self.interrupted(
                    d, sig, "openat", "delay_exit",
                    lambda d: d.dot_files() != [])
                self.assertEqual(status, -sig)
                expect_earlier(self, d)

    def test_among_the_renames(self):
        new = plain_outputs(HEADER + DAY)[0]
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(sig.name), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                write_earlier(d)
                status, err = self.interrupted(
                    d, sig, "rename,renameat,renameat2", "delay_enter",
                    lambda d: d.read("report.txt") != b"earlier report.txt\n")
                self.assertEqual(status, 0, err)
                self.assertEqual(err, b"etcross: %s came while the outputs "
                                      b"were replaced; the run completed, and "
                                      b"every output is the new one\n" %
                                 sig.name.encode())
                for name in OUTPUTS:
                    self.assertEqual(d.read(name), new[name], name)
                self.assertEqual(d.dot_files(), [])


class ProcessLimits(unittest.TestCase):
    """Closed standard descriptors and a file size limit."""

    def test_closed_standard_descriptors(self):
        cut = HEADER + DAY + b"2001 7 16 197 33.0"
        expected, message = plain_outputs(cut)
        self.assertIn(b"the file ends inside this daily record", message)
        for name, args, status in [("a cut record", "cut.dat", 1),
                                   ("the dialogue", "", 2)]:
            with self.subTest(name), Folder() as d:
                d.write("cut.dat", cut)
                r = subprocess.run(["bash", "-c", "exec %s %s <&- >&- 2>&-" %
                                    (PROGRAM, args)], cwd=d.path)
                self.assertEqual(r.returncode, status)
                if status == 1:
                    for n in OUTPUTS:
                        self.assertEqual(d.read(n), expected[n], n)
                else:
                    self.assertEqual(os.listdir(d.path), ["cut.dat"])

    def test_a_write_past_the_file_size_limit(self):
        limit = 100 * 512  # ulimit -f 100
        for name, args in [("earlier outputs", ["in.dat"]),
                           ("a new output folder", ["-o", "new/out",
                                                    "in.dat"])]:
            with self.subTest(name), Folder() as d:
                d.write("in.dat", many_years(range(2001, 2004)))
                write_earlier(d)
                status, _, err = run(args, d.path, limit_fsize=limit)
                self.assertEqual(status, 3, err)
                self.assertRegex(err, rb"^etcross: [\w./]+: cannot write: "
                                      rb"File too large; no output was "
                                      rb"replaced\n$")
                expect_earlier(self, d)
                self.assertFalse(os.path.exists(os.path.join(d.path, "new")))


class SharedFolders(unittest.TestCase):
    """Folders shared with another user: written but not read, sticky."""
    NOBODY = 65534

    def setUp(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv to act as another user")

    def blocked_run(self, d, folder):
        """A run as nobody writing into folder, blocked on its DAILY, a
        FIFO that the returned holder keeps open and does not read."""
        d.write("in.dat", many_years(range(2001, 2011)))
        os.chmod(d.path, 0o777)
        os.chmod(os.path.join(d.path, "in.dat"), 0o444)
        fifo = os.path.join(d.path, folder, "DAILY")
        os.mkfifo(fifo, 0o666)
        os.chmod(fifo, 0o666)
        holder = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        p = subprocess.Popen(["setpriv", "--reuid=%d" % self.NOBODY,
                              "--regid=%d" % self.NOBODY, "--clear-groups",
                              PROGRAM, "-o", folder, "in.dat"], cwd=d.path,
                             stderr=subprocess.PIPE)
        time.sleep(1.0)
        self.assertIsNone(p.poll(), "the run did not block")
        return p, holder

    def test_a_folder_written_but_not_read_is_locked(self):
        with Folder() as d:
            shared = os.path.join(d.path, "shared")
            os.mkdir(shared)
            os.chown(shared, self.NOBODY, self.NOBODY)
            os.chmod(shared, 0o300)
            # The first run cannot open the folder for reading, so holds
            # no flock on it.
            p, holder = self.blocked_run(d, "shared")
            try:
                for user in (self.NOBODY, None):  # None: root, who can read
                    status, _, err = run(["-o", "shared", "in.dat"], d.path,
                                         user=user, timeout=30)
                    self.assertEqual(
                        (status, err),
                        (2, b"etcross: shared: another run is writing its "
                            b"outputs in this folder\n"), user)
            finally:
                p.terminate()
                p.communicate()
                os.close(holder)
            self.assertEqual(p.returncode, -signal.SIGTERM)
            self.assertEqual(os.listdir(shared), ["DAILY"])

    def test_outputs_of_another_user_in_a_sticky_folder(self):
        # Present at the start: refused before anything is written.
        with Folder() as d:
            os.chmod(d.path, 0o1777)
            d.write("in.dat", HEADER + DAY)
            d.write("SOLAR", b"root's SOLAR\n")
            os.chmod(os.path.join(d.path, "SOLAR"), 0o666)
            status, _, err = run(["in.dat"], d.path, user=self.NOBODY)
            self.assertEqual((status, err), (2, b"etcross: cannot open "
                                                b"'SOLAR': Operation not "
                                                b"permitted\n"))
            self.assertEqual(d.read("SOLAR"), b"root's SOLAR\n")
            self.assertEqual(sorted(os.listdir(d.path)), ["SOLAR", "in.dat"])
        # Made during the run: checked before the first rename.
        with Folder() as d:
            shared = os.path.join(d.path, "shared")
            os.mkdir(shared)
            os.chmod(shared, 0o1777)
            p, holder = self.blocked_run(d, "shared")
            try:
                d.write("shared/SOLAR", b"root's SOLAR\n")
                os.chmod(os.path.join(shared, "SOLAR"), 0o666)
                os.set_blocking(holder, True)
                while os.read(holder, 1 << 16):
                    pass
                _, err = p.communicate(timeout=60)
            finally:
                if p.poll() is None:
                    p.kill()
                    p.wait()
                os.close(holder)
            self.assertEqual((p.returncode, err),
                             (3, b"etcross: shared/SOLAR: cannot replace: "
                                 b"Operation not permitted; no output was "
                                 b"replaced\n"))
            self.assertEqual(sorted(os.listdir(shared)), ["DAILY", "SOLAR"])
            self.assertEqual(d.read("shared/SOLAR"), b"root's SOLAR\n")


class Leftovers(unittest.TestCase):
    """A refused run removes the folders it made; the dialogue's input a
    folder."""

    def test_a_refused_run_removes_the_folders_it_made(self):
        # (case, arguments, folder there before, standard error)
        cases = [
            ("the input as the report", ["-o", "new/a/b", "in.dat", "in.dat"],
             None, b"etcross: cannot open 'in.dat': it is the weather input "
                   b"file\n"),
            ("a report that cannot be opened",
             ["-o", "new/a/b", "in.dat", "no/such/rep.txt"], None,
             b"etcross: cannot open 'no/such/rep.txt': No such file or "
             b"directory\n"),
            ("under a folder that was there",
             ["-o", "old/a/b", "in.dat", "in.dat"], "old",
             b"etcross: cannot open 'in.dat': it is the weather input "
             b"file\n"),
        ]
        for name, args, before, message in cases:
            with self.subTest(name), Folder() as d:
                d.write("in.dat", HEADER + DAY)
                if before:
                    os.mkdir(os.path.join(d.path, before))
                self.assertEqual(run(args, d.path)[::2], (2, message))
                self.assertEqual(sorted(os.listdir(d.path)),
                                 sorted(["in.dat"] + ([before] if before
                                                      else [])))
                if before:
                    self.assertEqual(os.listdir(os.path.join(d.path,
                                                             before)), [])

    def test_a_folder_as_the_dialogue_input(self):
        with Folder() as d:
            folder = os.open(d.path, os.O_RDONLY)
            try:
                r = subprocess.run([PROGRAM], cwd=d.path, stdin=folder,
                                   capture_output=True, timeout=60)
            finally:
                os.close(folder)
            self.assertEqual((r.returncode, r.stderr),
                             (2, b"etcross: cannot read the console input: "
                                 b"Is a directory\n"))
            self.assertEqual(os.listdir(d.path), [])


class SystemFilesAsFifos(unittest.TestCase):
    def test_a_fifo_in_place_of_a_system_file(self):
        """In a mount namespace of its own, every system file the program
        may read at its start is a FIFO nobody writes."""
        system_files = ["/sys/kernel/mm/transparent_hugepage/enabled",
                        "/proc/loadavg"]
        present = [f for f in system_files if os.path.isfile(f)]
        if (os.geteuid() != 0 or not shutil.which("unshare") or not present
                or subprocess.run(["unshare", "--mount", "true"],
                                  capture_output=True).returncode != 0):
            self.skipTest("needs root, a mount namespace and the system "
                          "files")
        expected, findings = plain_outputs(station_text())
        with Folder() as d:
            d.write("in.dat", station_text())
            os.mkfifo(os.path.join(d.path, "fifo"))
            binds = "".join("mount --bind fifo %s && " % f for f in present)
            r = subprocess.run(["unshare", "--mount", "sh", "-c",
                                binds + "exec %s in.dat" % PROGRAM],
                               cwd=d.path, capture_output=True, timeout=60)
            if b"mount" in r.stderr and r.returncode != 0:
                self.skipTest("cannot mount here: %s" % r.stderr)
            self.assertEqual((r.returncode, r.stderr), (0, findings))
            for name in OUTPUTS:
                self.assertEqual(d.read(name), expected[name], name)


class SiteLatitude(unittest.TestCase):
    def test_a_latitude_off_the_earth_stops_before_any_day(self):
        for lat, stops in [(b"133", True), (b"-90.5", True),
                           (b"90.001", True), (b"90", False), (b"-90", False),
                           (b"-0", False)]:
            with self.subTest(lat.decode()), Folder() as d:
                d.write("in.dat", HEADER.replace(b"42.55", lat) + DAY)
                status, _, err = run(["in.dat"], d.path)
                daily = [l for l in d.read("DAILY").split(b"\n")
                         if l.startswith(b" 2001")]
                if not stops:
                    self.assertEqual(status, 0, err)
                    self.assertEqual(len(daily), 1)
                    continue
                self.assertEqual(status, 1)
                self.assertEqual(err, b"etcross: in.dat:2: LAT = " + lat +
                                 b" is outside -90 to 90 degrees: the site "
                                 b"line names no place on Earth\n"
                                 b"etcross: in.dat: 1 finding in the header; "
                                 b"etcross --check lists them in checks.csv\n")
                self.assertEqual(daily, [])



DELIMITED_HEADER = b"date,tmax,tmin,tdew,rs,wind\n"
DELIMITED_SITE = ["--site", "40,1200,2,2"]


def delimited_rows(count, wind=b"3.1"):
    """count July days of a delimited file, their wind as given."""
    return b"".join(b"2001-07-%02d,33.0,14.0,5.0,29.0,%s\n" % (k + 1, wind)
                    for k in range(count))


class DelimitedRowsWhole(unittest.TestCase):
    """A delimited row is used whole or refused with its line named: never
    a value cut by a line's length or by the file's end, never a value no
    float holds."""

    def check(self, text, status, message, days):
        with Folder() as d:
            d.write("in.csv", text)
            code, _, err = run(DELIMITED_SITE + ["--csv", "in.csv"], d.path)
            self.assertEqual(code, status, err)
            self.assertIn(message, err)
            if status == 2:
                self.assertEqual(os.listdir(d.path), ["in.csv"])
                return []
            rows = d.read("daily.csv").split(b"\r\n")[1:-1]
            self.assertEqual(len(rows), days, err)
            return rows

    def test_rows_refused_with_their_line(self):
        long_cell = b"1" * 70000
        cases = [
            # name, file, status, message, days used
            ("a row over 64 KiB",
             b"date,x,tmax,tmin,tdew,rs,wind\n2001-07-01," + long_cell +
             b",21.25,14.0,5.0,29.0,3.1\n", 1,
             b"in.csv:2: the row is longer than 65536 bytes", 0),
            ("a header over 64 KiB",
             DELIMITED_HEADER[:-1] + b",x" + long_cell + b"\n" +
             delimited_rows(1), 2,
             b"in.csv:1: the header row is longer than 65536 bytes", 0),
            ("a last row short of cells, no line end",
             DELIMITED_HEADER + delimited_rows(2) +
             b"2001-07-03,33.0,14.0,5.0", 1,
             b"in.csv:4: the last row ends the file without a line end and "
             b"has 4 of the header's 6 cells", 2),
            ("a last cell cut, no line end",
             DELIMITED_HEADER + delimited_rows(2) +
             b"2001-07-03,33.0,14.0,5.0,29.0,3", 1,
             b"in.csv:4: the last row ends the file without a line end and "
             b"its last cell '3' has fewer digits than the row before's", 2),
            ("a last cell emptied, no line end",
             DELIMITED_HEADER + delimited_rows(2) +
             b"2001-07-03,33.0,14.0,5.0,29.0,", 1,
             b"in.csv:4: the last row ends the file without a line end", 2),
            ("1e39 as a temperature",
             DELIMITED_HEADER + delimited_rows(1) +
             b"2001-07-02,1e39,14.0,5.0,29.0,3.1\n", 1,
             b"in.csv:3: cannot read tmax (column 'tmax') from '1e39': "
             b"beyond the range of a 32-bit float", 1),
            ("-1e39 as a wind speed",
             DELIMITED_HEADER + b"2001-07-01,33.0,14.0,5.0,29.0,-1e39\n", 1,
             b"in.csv:2: cannot read wind (column 'wind') from '-1e39': "
             b"beyond the range of a 32-bit float", 0),
        ]
        for name, text, status, message, days in cases:
            with self.subTest(name):
                self.check(text, status, message, days)

    def test_1e308_fahrenheit_is_beyond_float_in_celsius(self):
        # 1e308 is a double, and (1e308 - 32) / 1.8 one too; no float is.
        text = (b"date,tmax,tmin,tdew,rs,wind\n"
                b"2001-07-01,1e308,57.2,41,29.0,3.1\n")
        with Folder() as d:
            d.write("in.csv", text)
            code, _, err = run(DELIMITED_SITE + ["--columns", "tmax:F",
                                                 "in.csv"], d.path)
            self.assertEqual(code, 1, err)
            self.assertIn(b"from '1e308': beyond the range of a 32-bit float",
                          err)

    def test_whole_rows_are_used(self):
        # A last row without its line end that is whole is used; so is a
        # row just under the bound, and the float's largest value.
        filler = b"9" * (65536 - 200)
        cases = [
            ("last row whole, no line end",
             DELIMITED_HEADER + delimited_rows(2) +
             b"2001-07-03,33.0,14.0,5.0,29.0,3.3", 3),
            ("last row without line end after empty last cells",
             DELIMITED_HEADER.replace(b"\n", b",rain\n") +
             b"2001-07-01,33.0,14.0,5.0,29.0,3.1,\n"
             b"2001-07-02,33.0,14.0,5.0,29.0,3.1,", 2),
            ("a row near 64 KiB",
             b"date,x,tmax,tmin,tdew,rs,wind\n2001-07-01," + filler +
             b",21.25,14.0,5.0,29.0,3.1\n", 1),
        ]
        for name, text, days in cases:
            with self.subTest(name):
                rows = self.check(text, 0, b"", days)
                if name == "a row near 64 KiB":
                    self.assertIn(b",21.25,14,", rows[0])



TABLE_HEADER = b"name,file,lat,elev,zh,zm\n"


def delimited_station(first_year, years):
    """The benchmark's station as a delimited file (its site a table's)."""
    return subprocess.run([MAKE_STATION, str(first_year), str(years), "csv"],
                          capture_output=True, check=True).stdout


def tree(path):
    """Every file under path, by its path below it: its bytes."""
    files = {}
    for root, _, names in os.walk(path):
        for n in names:
            full = os.path.join(root, n)
            with open(full, "rb") as f:
                files[os.path.relpath(full, path)] = f.read()
    return files


class StationNames(unittest.TestCase):
    """A station's name is its folder's: one plain folder name, unique
    after normalising, checked before any station runs; it is also the key
    of its tables."""

    def refused(self, rows, files, message):
        with Folder() as d:
            os.mkdir(os.path.join(d.path, "net"))
            for name in files:
                d.write(os.path.join("net", name), delimited_station(2001, 1))
            d.write("net/table.csv", rows)
            status, _, err = run(["--stations", "net/table.csv", "-o",
                                  "net/out"], d.path)
            self.assertEqual(status, 2, err)
            self.assertIn(message, err)
            # Nothing written: not in the output folder, not beside it.
            self.assertEqual(sorted(os.listdir(os.path.join(d.path, "net"))),
                             sorted(files + ["table.csv"]))
            self.assertEqual(sorted(os.listdir(d.path)), ["net"])

    def test_names_that_are_no_plain_folder_name(self):
        first = b"good,a.csv,40,1000,2,2\n"
        cases = [
            # name cell (b"" for the file's stem), file, message
            (b"../X", "a.csv", b"table.csv:3: the name '../X' has a '/'"),
            (b"a/../../X", "a.csv", b"table.csv:3: the name 'a/../../X' has"),
            (b"..", "a.csv", b"table.csv:3: the name '..' is a folder's own "
             b"or its parent's"),
            (b".", "a.csv", b"table.csv:3: the name '.' is a folder's own"),
            (b"/tmp/abs", "a.csv", b"table.csv:3: the name '/tmp/abs' has"),
            (b"", "..csv", b"table.csv:3: the name '.' is a folder's own or "
             b"its parent's: a station's name is its output folder's, one "
             b"plain folder name (it is the file's name without its "
             b"extension: give a name column)"),
            (b"", "...csv", b"table.csv:3: the name '..' is a folder's own"),
            (b"\"A\tB\"", "a.csv", b"table.csv:3: the name 'A\\tB' holds a "
             b"control character"),
        ]
        for name, file, message in cases:
            with self.subTest(name=name, file=file):
                self.refused(TABLE_HEADER + first + name + b"," +
                             file.encode() + b",40,1000,2,2\n",
                             sorted({"a.csv", file}), message)

    def test_names_that_are_one_folder(self):
        cases = [(b"A", b"A/"), (b"A", b"a"), (b"North/", b"north//")]
        for one, other in cases:
            with self.subTest(one=one, other=other):
                self.refused(TABLE_HEADER + one + b",a.csv,40,1000,2,2\n" +
                             other + b",a.csv,41,1000,2,2\n", ["a.csv"],
                             b"table.csv:3: a second station named '" +
                             other.rstrip(b"/") + b"' (line 2)")

    def test_the_key_is_the_table_name(self):
        with Folder() as d:
            for k, sub in enumerate(["north", "south"]):
                os.mkdir(os.path.join(d.path, sub))
                d.write(os.path.join(sub, "data.csv"),
                        delimited_station(2001 + k, 1))
            d.write("table.csv", TABLE_HEADER +
                    b"north/,north/data.csv,40,1000,2,2\n"
                    b"south,south/data.csv,41,1100,2,2\n")
            status, _, err = run(["--csv", "--stations", "table.csv", "-o",
                                  "out"], d.path)
            self.assertEqual(status, 0, err)
            for k, sub in enumerate(["north", "south"]):
                rows = read_csv(os.path.join(d.path, "out", sub, "daily.csv"))
                self.assertEqual({r["station"] for r in rows}, {sub})
                site = read_csv(os.path.join(d.path, "out", sub, "site.csv"))
                self.assertEqual(site[0]["station"], sub)
                # The same as the station run alone under its name.
                status, _, err = run(
                    ["--csv", "--name", sub, "--site",
                     "%d,%d,2,2" % (40 + k, 1000 + 100 * k), "-o",
                     "alone/" + sub, sub + "/data.csv"], d.path)
                self.assertEqual(status, 0, err)
                self.assertEqual(tree(os.path.join(d.path, "alone", sub)),
                                 tree(os.path.join(d.path, "out", sub)))

    def test_the_name_option(self):
        with Folder() as d:
            d.write("in.csv", delimited_station(2001, 1))
            site = ["--site", "40,1000,2,2", "--csv"]
            for name in ["..", "a/b", "/abs", ".", "a\nb"]:
                with self.subTest(name=name):
                    status, _, err = run(site + ["--name", name, "-o", "o",
                                                 "in.csv"], d.path)
                    self.assertEqual(status, 2, err)
                    self.assertIn(b"--name: the name", err)
                    self.assertFalse(os.path.exists(os.path.join(d.path,
                                                                 "o")))
            for name, key in [(None, "in"), ("K-12", "K-12"), ("B/", "B")]:
                with self.subTest(name=name):
                    args = site + (["--name", name] if name else [])
                    status, _, err = run(args + ["-o", "o", "in.csv"], d.path)
                    self.assertEqual(status, 0, err)
                    rows = read_csv(os.path.join(d.path, "o", "daily.csv"))
                    self.assertEqual({r["station"] for r in rows}, {key})
            status, _, err = run(["--name", "x", "--stations", "t.csv"],
                                 d.path)
            self.assertEqual(status, 2)
            self.assertIn(b"give no --name", err)


class StationTableChecks(unittest.TestCase):
    """A station table and a description file are checked whole before any
    station runs, read as a stream, and bounded in size."""

    def test_every_row_checked_before_the_first_station(self):
        cases = [
            (b"b,a.csv,40,1000,2,2,tmax=TX:bogus\n",
             b"table.csv:3: station 'b': its columns: tmax: "),
            (b"b,a.csv,40,1000,2,2,nothing=X\n",
             b"table.csv:3: station 'b': its columns: unknown quantity "
             b"'nothing'"),
            (b"b,a.csv,40,50000,2,2,\n",
             b"table.csv:3: ELEV = 50000 m is outside -1000 to 9000 m: no "
             b"weather station is there"),
            (b"b,a.csv,40,1000,1e39,2,\n",
             b"table.csv:3: cannot read zh from '1e39': beyond the range of "
             b"a 32-bit float"),
            (b"b,a.csv,40,1000,2,-1e39,\n", b"table.csv:3: cannot read zm"),
            (b"b,a.csv,40,1e39,2,2,\n", b"table.csv:3: cannot read elev"),
            (b"b,a.csv,40,1000,2,2,,\"B\x1b[31m\"\n",
             b"table.csv:3: station 'b' has a control character in its "
             b"title"),
        ]
        for row, message in cases:
            with self.subTest(row=row), Folder() as d:
                d.write("a.csv", delimited_station(2001, 1))
                d.write("table.csv", b"name,file,lat,elev,zh,zm,columns,"
                        b"title\na,a.csv,40,1000,2,2,\n" + row)
                status, _, err = run(["--stations", "table.csv", "-o", "out"],
                                     d.path)
                self.assertEqual((status, err.count(b"\n")), (2, 1), err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(os.path.join(d.path, "out")))

    def test_a_description_file_that_cannot_be_used(self):
        with Folder() as d:
            d.write("a.csv", delimited_station(2001, 1))
            d.write("bad.layout", b"# fine\ntmax = TX:degF\nwhat = X\n")
            d.write("table.csv", b"name,file,lat,elev,zh,zm,layout\n"
                    b"a,a.csv,40,1000,2,2,\nb,a.csv,40,1000,2,2,bad.layout\n")
            status, _, err = run(["--stations", "table.csv", "-o", "out"],
                                 d.path)
            self.assertEqual(status, 2, err)
            self.assertIn(b"table.csv:3: station 'b': its description file "
                          b"bad.layout:3: unknown quantity 'what'", err)
            self.assertFalse(os.path.exists(os.path.join(d.path, "out")))

    def test_site_values_beyond_the_float_range_or_the_earth(self):
        cases = [("39,1e39,2,3", "cannot read ELEV from '1e39': beyond the "
                  "range of a 32-bit float"),
                 ("39,1200,1e39,3", "cannot read ZH from '1e39'"),
                 ("39,1200,2,-1e39", "cannot read ZM from '-1e39'"),
                 ("39,1200,2,3,1e39", "cannot read LONG from '1e39'"),
                 ("39,50000,2,3", "ELEV = 50000 m is outside -1000 to 9000 m"),
                 ("39,-1500,2,3", "ELEV = -1500 m is outside")]
        with Folder() as d:
            d.write("in.csv", delimited_station(2001, 1))
            for site, message in cases:
                with self.subTest(site):
                    status, _, err = run(["--site", site, "-o", "o",
                                          "in.csv"], d.path)
                    self.assertEqual(status, 2, err)
                    self.assertIn(b"--site: " + message.encode(), err)
                    self.assertFalse(os.path.exists(os.path.join(d.path,
                                                                 "o")))
            # The fixed layout's site line: stopped before any day.
            for elev, stops in [(b"50000", True), (b"9000.5", True),
                                (b"8849", False), (b"-430", False)]:
                with self.subTest(elev=elev):
                    d.write("in.dat", HEADER.replace(b"1195", elev) + DAY)
                    status, _, err = run(["-o", "f", "in.dat"], d.path)
                    if not stops:
                        self.assertEqual(status, 0, err)
                        continue
                    self.assertEqual(status, 1, err)
                    self.assertIn(b"etcross: in.dat:2: ELEV = " + elev +
                                  b" m is outside -1000 to 9000 m", err)

class TablesAndHeadersInBoundedMemory(unittest.TestCase):
    """A station table, a description file and a header row of any size
    are refused past their bounds, in the memory of an ordinary run."""

    def setUp(self):
        if SANITIZED:
            self.skipTest("peak memory says nothing under the sanitizers")

    def test_tables_and_descriptions_of_any_size_in_bounded_memory(self):
        big = 200 << 20
        with Folder() as d:
            d.write("in.csv", delimited_station(2001, 1))
            # A sparse file of 200 MB, a device without end, a pipe of
            # 100 MB of lines.
            with open(os.path.join(d.path, "huge"), "wb") as f:
                f.truncate(big)
            cases = [
                (["--stations", "huge"], None,
                 b"etcross: huge: the station table is larger than 64 MiB"),
                (["--stations", "/dev/zero"], None,
                 b"etcross: /dev/zero: the station table holds a NUL byte"),
                (["--stations", "-"], "lines",
                 b"etcross: -: the station table is larger than 64 MiB"),
                (["--site", "40,1000,2,2", "--layout", "huge", "in.csv"],
                 None, b"etcross: huge: the description file is larger "
                 b"than 1 MiB"),
                (["--site", "40,1000,2,2", "--layout", "/dev/zero", "in.csv"],
                 None, b"the description file holds a NUL byte"),
                (["--site", "40,1000,2,2", "--layout", "-", "in.csv"],
                 "lines", b"the description file is larger than 1 MiB"),
            ]
            for args, stdin, message in cases:
                with self.subTest(args=args):
                    if stdin == "lines":
                        with open(os.path.join(d.path, "lines"), "wb") as f:
                            f.write(b"# a comment line of a description\n" *
                                    (100 << 20 >> 5))
                        stdin = open(os.path.join(d.path, "lines"), "rb")
                        # Through a pipe, as a program would write it.
                        cat = subprocess.Popen(["cat"], stdin=stdin,
                                               stdout=subprocess.PIPE)
                        code, err, rss = peak_rss_kib(
                            args + ["-o", "o"], d.path, 64 << 20,
                            stdin=cat.stdout)
                        cat.stdout.close()
                        cat.wait()
                        stdin.close()
                    else:
                        code, err, rss = peak_rss_kib(args + ["-o", "o"],
                                                      d.path, 64 << 20)
                    self.assertEqual(code, 2, err)
                    self.assertIn(message, err)
                    self.assertLess(rss, 8 << 10, args)


    def test_a_header_of_65435_cells(self):
        # As many cells as 64 KiB takes after the named ones.
        wide = 65435 - 6
        cases = [
            # extra cells of the header, of each row; status, message
            (wide, wide, 2, b"etcross: in.csv:1: the line has 65435 cells: "
             b"a header row has at most 1024 columns\n"),
            (1024 - 6, 1024 - 6, 0, b""),
        ]
        with Folder() as d:
            for header_extra, row_extra, status, message in cases:
                with self.subTest(cells=header_extra + 6):
                    d.write("in.csv", DELIMITED_HEADER[:-1] +
                            b"," * header_extra + b"\n" + b"".join(
                                row[:-1] + b"," * row_extra + b"\n"
                                for row in delimited_rows(28).split(b"\n")
                                if row))
                    for extra in ([], ["--csv", "--html", "--check"]):
                        code, err, rss = peak_rss_kib(
                            DELIMITED_SITE + extra + ["-o", "o", "in.csv"],
                            d.path, 64 << 20)
                        self.assertEqual(code, status, err)
                        if message:
                            self.assertEqual(err, message)
                        self.assertLess(rss, 8 << 10, extra)



def descendants(pid):
    """The processes under pid, children first."""
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        try:
            with open("/proc/%d/task/%d/children" % (p, p)) as f:
                kids = [int(k) for k in f.read().split()]
        except OSError:
            kids = []
        out += kids
        todo += kids
    return out


def alive(pid):
    """Whether pid is a process that has not ended (a zombie has)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def station_network(d, count, years=1, big=()):
    """count delimited stations s000... in d/st, their table d/table.csv;
    the stations in big have 40 years. Returns their names."""
    os.makedirs(os.path.join(d.path, "st"), exist_ok=True)
    small = delimited_station(2001, years)
    large = delimited_station(1971, 40) if big else b""
    rows, names = [TABLE_HEADER], []
    for k in range(count):
        name = "s%03d" % k
        d.write("st/%s.csv" % name, large if k in big else small)
        rows.append(b"%s,st/%s.csv,%.1f,%d,2,2\n" %
                    (name.encode(), name.encode(), 30 + k * 0.1, 100 + k))
        names.append(name)
    d.write("table.csv", b"".join(rows))
    return names


class NetworkJobs(unittest.TestCase):
    """--stations runs --jobs stations at once, each in a process of its
    own: the same outputs whatever the number, every failure and kill said
    in whole lines, an interrupt passed to every station, nothing left
    running."""

    def test_the_same_trees_for_one_and_four_jobs(self):
        with Folder() as d:
            names = station_network(d, 24, years=2)
            # A station that stops on its data (exit 1) and one whose file
            # is missing (exit 2) among them.
            d.write("st/s005.csv", delimited_station(2001, 1) +
                    b"2002,1,1,1,cloudy,1,1,1,1,1,1,1\n")
            os.unlink(os.path.join(d.path, "st/s011.csv"))
            results = {}
            for jobs in ("1", "4"):
                status, out, err = run(["--csv", "--html", "--check",
                                        "--jobs", jobs, "--stations",
                                        "table.csv", "-o", "out" + jobs],
                                       d.path)
                results[jobs] = (status, out, sorted(err.split(b"\n")))
                self.assertEqual(status, 2, err)
                for line in err.split(b"\n")[:-1]:
                    self.assertRegex(line, rb"^etcross: [^\r\x1b]*$")
            self.assertEqual(results["1"], results["4"])
            one, four = (tree(os.path.join(d.path, "out" + j))
                         for j in ("1", "4"))
            self.assertEqual(sorted(one), sorted(four))
            self.assertEqual(one, four)
            self.assertEqual(len({k.split("/")[0] for k in one}), 23)
            err = b"\n".join(results["1"][2])
            self.assertIn(b"etcross: st/s005.csv:", err)
            self.assertIn(b"etcross: cannot open 'st/s011.csv'", err)

    def test_a_killed_station_is_named(self):
        with Folder() as d:
            names = station_network(d, 12, big={7})
            p = subprocess.Popen([PROGRAM, "--csv", "--html", "--jobs", "3",
                                  "--stations", "table.csv", "-o", "out"],
                                 cwd=d.path, stderr=subprocess.PIPE)
            big = os.path.join(d.path, "st", "s007.csv")
            killed = None
            deadline = time.time() + 60
            while killed is None and time.time() < deadline:
                for child in descendants(p.pid):
                    try:
                        fds = os.listdir("/proc/%d/fd" % child)
                        files = {os.readlink("/proc/%d/fd/%s" % (child, f))
                                 for f in fds}
                    except OSError:
                        continue
                    if big in files:
                        os.kill(child, signal.SIGKILL)
                        killed = child
                        break
                time.sleep(0.001)
            self.assertIsNotNone(killed, "the big station never ran")
            _, err = p.communicate(timeout=300)
            self.assertEqual(p.returncode, 3, err)
            self.assertIn(b"etcross: table.csv:9: station 's007': its process "
                          b"was killed by SIGKILL (signal 9)", err)
            # The others complete.
            for name in names:
                if name != "s007":
                    self.assertTrue(os.path.exists(os.path.join(
                        d.path, "out", name, "report.html")), name)

    def interrupt(self, sig, group):
        """A network of 40-year stations interrupted once some have
        finished: every station process ends, no temporary stays, each
        folder left is complete."""
        with Folder() as d:
            names = station_network(d, 60, big=set(range(60)))
            p = subprocess.Popen([PROGRAM, "--csv", "--html", "--jobs", "4",
                                  "--stations", "table.csv", "-o", "out"],
                                 cwd=d.path, stderr=subprocess.PIPE,
                                 start_new_session=True)
            out = os.path.join(d.path, "out")
            seen = set()
            deadline = time.time() + 120
            while time.time() < deadline:
                seen.update(descendants(p.pid))
                done = [n for n in os.listdir(out)
                        if os.path.exists(os.path.join(out, n, "report.txt"))
                        ] if os.path.isdir(out) else []
                if len(done) >= 2 and len(descendants(p.pid)) >= 2:
                    break
                time.sleep(0.002)
            seen.update(descendants(p.pid))
            if group:
                os.killpg(p.pid, sig)
            else:
                p.send_signal(sig)
            _, err = p.communicate(timeout=120)
            self.assertEqual(p.returncode, -sig, err)
            for child in seen:
                self.assertFalse(alive(child), child)
            # The stations running then are named as ended (unless each
            # was already replacing its outputs, which completes).
            self.assertRegex(err, rb"etcross: table.csv: %s: \d+ of 60 "
                             rb"stations finished \(each of them up to line "
                             rb"\d+ of the table( but those ended while "
                             rb"running: 's\d+' \(line \d+\)[^\n]*)?\); not "
                             rb"started: every station after line \d+\n" %
                             signal.Signals(sig).name.encode())
            left = os.listdir(out)
            self.assertLess(len(left), 60)
            for name in left:
                files = os.listdir(os.path.join(out, name))
                self.assertEqual([f for f in files if f.startswith(".")], [],
                                 name)
                self.assertIn("report.html", files, name)

    def test_sigterm_to_the_parent(self):
        self.interrupt(signal.SIGTERM, group=False)

    def test_ctrl_c_to_the_process_group(self):
        self.interrupt(signal.SIGINT, group=True)

    def test_the_parent_killed_outright(self):
        with Folder() as d:
            station_network(d, 40, big=set(range(40)))
            p = subprocess.Popen([PROGRAM, "--csv", "--jobs", "4",
                                  "--stations", "table.csv", "-o", "out"],
                                 cwd=d.path, stderr=subprocess.DEVNULL)
            deadline = time.time() + 60
            while len(descendants(p.pid)) < 4 and time.time() < deadline:
                time.sleep(0.002)
            children = descendants(p.pid)
            p.kill()
            p.wait()
            deadline = time.time() + 30
            while any(alive(c) for c in children) and time.time() < deadline:
                time.sleep(0.01)
            self.assertEqual([c for c in children if alive(c)], [])

    def test_a_progress_line_on_a_terminal_only(self):
        import pty
        with Folder() as d:
            station_network(d, 30)
            master, slave = pty.openpty()
            p = subprocess.Popen([PROGRAM, "--jobs", "2", "--stations",
                                  "table.csv", "-o", "out"], cwd=d.path,
                                 stderr=slave, stdout=subprocess.DEVNULL)
            os.close(slave)
            text = b""
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                text += chunk
            p.wait()
            os.close(master)
            self.assertEqual(p.returncode, 0, text)
            self.assertRegex(text, rb"\r\x1b\[Ketcross: \d+ of 30 stations, "
                             rb"0 failed, \d+/s, \d+ s left")
            # Each station's line stands whole on a line of its own.
            for line in text.replace(b"\r\x1b[K", b"\n").split(b"\n"):
                line = line.strip(b"\r")
                if line:
                    self.assertRegex(line, rb"^etcross: ")
            # Not on a pipe.
            status, _, err = run(["--jobs", "2", "--stations", "table.csv",
                                  "-o", "out2"], d.path)
            self.assertEqual(status, 0, err)
            self.assertNotIn(b"\r", err)
            self.assertNotIn(b"stations, ", err)

    def test_jobs_that_cannot_be(self):
        with Folder() as d:
            station_network(d, 2)
            cases = [
                (["--jobs", "0", "--stations", "table.csv"],
                 b"--jobs: '0' is not a number of stations from 1 to 4096"),
                (["--jobs", "4097", "--stations", "table.csv"],
                 b"--jobs: '4097' is not a number"),
                (["-j", "two", "--stations", "table.csv"],
                 b"--jobs: 'two' is not a number"),
                (["--jobs", "2", "st/s000.csv"],
                 b"--jobs is for a network run (--stations TABLE)"),
            ]
            for args, message in cases:
                with self.subTest(args=args):
                    status, _, err = run(args + ["-o", "out"], d.path)
                    self.assertEqual(status, 2, err)
                    self.assertIn(message, err)
                    self.assertFalse(os.path.exists(os.path.join(d.path,
                                                                 "out")))
            # More jobs than stations: each station once.
            status, _, err = run(["--jobs", "64", "--stations", "table.csv",
                                  "-o", "out"], d.path)
            self.assertEqual(status, 0, err)
            self.assertEqual(sorted(os.listdir(os.path.join(d.path, "out"))),
                             ["s000", "s001"])

    def test_a_duplicate_name_on_a_large_table(self):
        with Folder() as d:
            rows = [TABLE_HEADER]
            rows += [b"station-%06d,st/x.csv,40,100,2,2\n" % k
                     for k in range(100000)]
            rows.append(b"Station-031415/,st/x.csv,40,100,2,2\n")
            d.write("table.csv", b"".join(rows))
            status, _, err = run(["--stations", "table.csv", "-o", "out"],
                                 d.path)
            self.assertEqual(status, 2, err)
            self.assertEqual(err, b"etcross: table.csv:100002: a second "
                             b"station named 'Station-031415' (line 31417): "
                             b"give each a name column of its own "
                             b"('station-031415' and 'Station-031415' are one "
                             b"name: names are compared without their ending "
                             b"slashes and the case of their letters)\n")
            self.assertFalse(os.path.exists(os.path.join(d.path, "out")))

class NetworkParentMemory(unittest.TestCase):
    """A group of its own: the sanitizers, under which memory says nothing,
    skip it without hiding the network runs that ran."""

    def test_the_parent_memory_for_many_stations(self):
        if SANITIZED:
            self.skipTest("memory says nothing under the sanitizers")
        with Folder() as d:
            # 20,000 stations whose files are missing: each fails at once.
            d.write("table.csv", TABLE_HEADER + b"".join(
                b"n%05d,none/x%05d.csv,40,100,2,2\n" % (k, k)
                for k in range(20000)))
            p = subprocess.Popen([PROGRAM, "--jobs", "4", "--stations",
                                  "table.csv", "-o", "out"], cwd=d.path,
                                 stderr=subprocess.DEVNULL)
            peak = 0
            while p.poll() is None:
                try:
                    with open("/proc/%d/status" % p.pid) as f:
                        for line in f:
                            if line.startswith("VmHWM:"):
                                peak = max(peak, int(line.split()[1]))
                except OSError:
                    pass
                time.sleep(0.01)
            self.assertEqual(p.returncode, 2)
            self.assertGreater(peak, 0)
            self.assertLess(peak, 4 << 10)



class StandardInputCopy(unittest.TestCase):
    """Standard input is copied to an unnamed temporary file before the run:
    an interrupt ends the copy at once and leaves nothing; a folder given as
    standard input is named as such."""

    def test_an_interrupt_during_the_copy(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(sig=sig.name), Folder() as d:
                tmp = os.path.join(d.path, "tmp")
                os.mkdir(tmp)
                # An endless input, as yes(1) gives.
                yes = subprocess.Popen(["sh", "-c", "while :; do echo "
                                        "2001,7,15,33,14,5,29,3; done"],
                                       stdout=subprocess.PIPE)
                p = subprocess.Popen([PROGRAM, "--site", "40,100,2,2", "-o",
                                      "out", "-"], cwd=d.path,
                                     stdin=yes.stdout, stderr=subprocess.PIPE,
                                     env=dict(os.environ, TMPDIR=tmp))
                yes.stdout.close()
                try:
                    time.sleep(0.3)
                    self.assertIsNone(p.poll())
                    started = time.time()
                    p.send_signal(sig)
                    _, err = p.communicate(timeout=10)
                finally:
                    for q in (p, yes):
                        if q.poll() is None:
                            q.kill()
                        q.wait()
                self.assertEqual(p.returncode, -sig, err)
                self.assertLess(time.time() - started, 5)
                self.assertEqual(os.listdir(tmp), [])
                self.assertEqual(sorted(os.listdir(d.path)), ["tmp"])

    def test_a_folder_as_standard_input(self):
        with Folder() as d:
            os.mkdir(os.path.join(d.path, "stations"))
            fd = os.open(os.path.join(d.path, "stations"), os.O_RDONLY)
            try:
                r = subprocess.run([PROGRAM, "--site", "40,100,2,2", "-o", "o",
                                    "-"], cwd=d.path, stdin=fd,
                                   capture_output=True, timeout=60)
            finally:
                os.close(fd)
            status, err = r.returncode, r.stderr
            self.assertEqual(status, 2, err)
            self.assertEqual(err, b"etcross: cannot open '-': standard input "
                             b"is a folder, not a weather file\n")
            self.assertEqual(sorted(os.listdir(d.path)), ["stations"])



class CsvTextSafety(unittest.TestCase):
    """Texts from outside (a title, a file's name) are written to the CSV
    files as valid UTF-8 without control characters, and never as a
    formula a spreadsheet would run."""

    def csv_texts(self, d, folder):
        """Every CSV file and the data dictionary of folder, decoded as
        strict UTF-8."""
        texts = {}
        for name in CSV_OUTPUTS + ["checks.csv"]:
            data = d.read(os.path.join(folder, name))
            texts[name] = data.decode("utf-8")  # raises if not UTF-8
            self.assertIsNone(re.search("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f"
                                        "\x80-\x9f]", texts[name]), name)
        return texts

    def test_latin1_and_control_characters_become_utf8(self):
        day = b"2001-07-15,33.0,14.0,5.0,29.0,3.1\n"
        with Folder() as d:
            # A file's name in Latin-1, with an escape in it.
            name = os.fsdecode(b"S\xe3o \x1b[31m.csv")
            d.write(name, DELIMITED_HEADER + day)
            status, _, err = run(DELIMITED_SITE + ["--csv", "--check", "-o",
                                                   "a", name], d.path)
            self.assertEqual(status, 0, err)
            texts = self.csv_texts(d, "a")
            site = read_csv(os.path.join(d.path, "a", "site.csv"))[0]
            self.assertEqual(site["station"], "S\ufffdo \ufffd[31m")
            # The report's title: the control character replaced too.
            report = d.read("a/report.txt")
            self.assertNotIn(b"\x1b", report)
            self.assertIn(b"S\xe3o ?[31m", report)
            # The fixed layout's title in Latin-1.
            d.write("in.dat", HEADER.replace(b"'Test Site'",
                                             b"'S\xe3o Paulo \x7f'") + DAY)
            status, _, err = run(["--csv", "--check", "-o", "b", "in.dat"],
                                 d.path)
            self.assertEqual(status, 0, err)
            self.csv_texts(d, "b")
            site = read_csv(os.path.join(d.path, "b", "site.csv"))[0]
            self.assertEqual(site["title"], "S\ufffdo Paulo \ufffd")

    def test_a_title_with_control_characters_is_refused(self):
        with Folder() as d:
            d.write("in.csv", delimited_station(2001, 1))
            for title in ["A\nB", "A\x1b[31m", "tab\there", "del\x7f"]:
                with self.subTest(title=title):
                    status, _, err = run(DELIMITED_SITE + [
                        "--title", title, "-o", "o", "in.csv"], d.path)
                    self.assertEqual(status, 2, err)
                    self.assertIn(b"--title: the title holds a control "
                                  b"character", err)
                    self.assertFalse(os.path.exists(os.path.join(d.path,
                                                                 "o")))

    def test_a_title_a_spreadsheet_would_run(self):
        with Folder() as d:
            d.write("in.csv", delimited_station(2001, 1))
            # At most 20 characters: a title's length in the tables.
            for title in ["=HYPERLINK(A1)", "+1+2", "-2+3", "@SUM(A1)",
                          "=1,2\"3"]:
                with self.subTest(title=title):
                    status, _, err = run(DELIMITED_SITE + [
                        "--csv", "--title", title, "-o", "o", "in.csv"],
                        d.path)
                    self.assertEqual(status, 0, err)
                    for table in ["site.csv", "daily.csv", "comparison.csv"]:
                        rows = read_csv(os.path.join(d.path, "o", table))
                        self.assertEqual({r["title"] for r in rows},
                                         {"'" + title}, table)
                        raw = d.read(os.path.join("o", table))
                        self.assertIn(b",\"'" + title.replace(
                            '"', '""').encode() + b"\",", raw)


def fixed_columns(line, widths):
    """Splits a fixed-column line by field widths."""
    out, at = [], 0
    for w in widths:
        out.append(line[at:at + w].strip())
        at += w
    return out


def f32(x):
    """x rounded to a 32-bit float."""
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def as_printed(value, decimals):
    """A CSV value as an F field of the given decimals prints it: the exact
    binary value of its 32-bit float rounded half to even, no minus on an
    all-zero result."""
    text = "%.*f" % (decimals, f32(value))
    if float(text) == 0:
        text = text.lstrip("-")
    return text


class BundledOutputs(unittest.TestCase):
    """The bundled station run once with --csv and --html for the tests of
    a group."""

    @classmethod
    def setUpClass(cls):
        cls.folder = Folder().__enter__()
        cls.folder.write("station.dat", station_text())
        status, out, err = run(["--csv", "--html", "-o", "out", "station.dat"],
                               cls.folder.path)
        # The one finding of the bundled station: 22 April is missing.
        assert status == 0 and out == b"" and err == FALLON_FINDINGS, err
        cls.out = os.path.join(cls.folder.path, "out")

    @classmethod
    def tearDownClass(cls):
        cls.folder.__exit__(None, None, None)

    def rows(self, name):
        import csv
        with open(os.path.join(self.out, name), newline="") as f:
            return list(csv.DictReader(f))

    def lines(self, name):
        with open(os.path.join(self.out, name)) as f:
            return f.read().split("\n")


class Tables(BundledOutputs):
    """--csv and --html on the bundled station, read as their users would:
    Python's csv module, an XML parser."""

    def test_daily_csv_against_the_fixed_column_files(self):
        rows = self.rows("daily.csv")
        daily = [l for l in self.lines("DAILY") if l[:5].strip().isdigit()]
        elements = [l for l in self.lines("ELEMENTS")
                    if l.strip() and l.split()[0].isdigit()]
        solar = [l for l in self.lines("SOLAR") if l[:5].strip().isdigit()]
        self.assertEqual(len(rows), 364)
        self.assertEqual((len(daily), len(elements), len(solar)), (364,) * 3)
        methods = ["ETrs", "ETRASCE", "ETrKIM", "ETos", "EToASCE", "EToHRGV",
                   "EToSLV"]
        # ELEMENTS: 3 integer fields, then the terms, F widths as laid out.
        terms = [("TAVG", 7, 3), ("EMX", 6, 3), ("EMN", 6, 3), ("EAV", 6, 3),
                 ("EDPT", 6, 3), ("ALBEDO", 7, 3), ("RA", 7, 2), ("RS", 7, 2),
                 ("RSO", 7, 2), ("RATIO", 7, 2), ("RNL", 7, 2), ("RNS", 7, 2),
                 ("RN", 7, 2), ("A1", 6, 3), ("AK", 6, 3), ("BK", 7, 3),
                 ("RBO", 7, 2), ("RB", 7, 2), ("RNKIM", 7, 2), ("LHEAT", 7, 2),
                 ("PX", 7, 2), ("DELTA", 9, 4), ("PC", 8, 4), ("TKV", 7, 2),
                 ("DENSITY", 8, 3), ("AW", 7, 3), ("BW", 7, 3), ("UZ", 7, 3),
                 ("RAALF", 7, 1), ("RAGRS", 7, 1), ("RSALF", 7, 1),
                 ("RSGRS", 7, 1)]
        for row, d, e, s in zip(rows, daily, elements, solar):
            for name in row:
                if name not in ("station", "title", "date"):
                    # Full 32-bit precision: each text reads back to a
                    # float and is the shortest that does.
                    if row[name] and name not in ("YEAR", "M", "DAY", "DOY"):
                        self.assertEqual(float(row[name]),
                                         shortest_float32(row[name]), name)
            self.assertEqual(row["station"], "station")  # the file's name
            self.assertEqual(row["title"], "FALLON NV AGRIMET")
            self.assertEqual(row["date"], "%04d-%02d-%02d" % (
                int(row["YEAR"]), int(row["M"]), int(row["DAY"])))
            fields = d.split()
            self.assertEqual(fields[:4], [row["YEAR"], row["M"], row["DAY"],
                                          row["DOY"]])
            for k, m in enumerate(methods):
                self.assertEqual(as_printed(float(row[m]), 3), fields[4 + k],
                                 (row["date"], m))
            got = fixed_columns(e, [5, 5, 5] + [w for _, w, _ in terms])
            for (name, _, dec), text in zip(terms, got[3:]):
                self.assertEqual(as_printed(float(row[name]), dec), text,
                                 (row["date"], name))
            solar_fields = s.split()
            self.assertEqual(as_printed(float(row["EST_RS"]), 2),
                             solar_fields[-1])

    def test_comparison_csv_against_the_report(self):
        rows = [r for r in self.rows("comparison.csv")
                if r["comparison"] == "all"]
        self.assertEqual(len(rows), 84)
        report = self.lines("report.txt")
        captions = {("ETrs", "ETRASCE"): "ETrs ASCE PM",
                    ("ETrs", "ETrKIM"): "ETrs to KIM82",
                    ("ETrs", "EToHRGV"): "ETrs to HARGRV",
                    ("ETrs", "ETos"): "ETos to ETrs",
                    ("ETRASCE", "EToASCE"): "ASCE PM to ASCE PM",
                    ("ETos", "EToASCE"): "ETos to ASCE PM",
                    ("ETos", "EToHRGV"): "ETos to HARGRV"}
        items = {"ratio": "MONTHLY RATIO", "regression_coef":
                 "REGRESSION COEF.", "see": "STANDARD ERR OF EST."}
        counts = report[report.index(next(l for l in report if
                                          "NUMBER OF VALUES" in l))]
        for r in rows:
            self.assertEqual(r["pair"], r["y"] + " vs " + r["x"])
            month = int(r["month"])
            self.assertEqual(counts[45 + 7 * (month - 1):
                                    45 + 7 * month].strip(), r["n"])
            for column, item in items.items():
                line = next(l for l in report
                            if l.startswith(" " + item) and
                            l[23:43].strip() == captions[(r["y"], r["x"])])
                printed = line[45 + 7 * (month - 1) + 1:45 + 7 * month]
                self.assertEqual(as_printed(float(r[column]), 3),
                                 printed.strip(), (r["y"], r["x"], month))
            # r2 from its definition and r's bounds.
            self.assertLessEqual(abs(float(r["r"])), 1)
            self.assertLessEqual(float(r["r2"]), 1)
            self.assertAlmostEqual(float(r["bias"]), float(r["mean_y"]) -
                                   float(r["mean_x"]), places=5)

    def test_totals_csv_sums_the_daily_values(self):
        daily = self.rows("daily.csv")
        totals = self.rows("totals.csv") + self.rows("annual_totals.csv")
        self.assertEqual(len(totals), 13)
        for t in totals:
            days = [d for d in daily if d["YEAR"] == t["year"] and
                    ("month" not in t or d["M"] == t["month"])]
            self.assertEqual(int(t["days"]), len(days))
            for m in ["ETrs", "ETos", "EToSLV"]:
                self.assertAlmostEqual(float(t[m]),
                                       sum(float(d[m]) for d in days),
                                       delta=1e-4 * len(days))

    def test_site_csv(self):
        site = self.rows("site.csv")
        self.assertEqual(site, [{
            "station": "station", "title": "FALLON NV AGRIMET",
            "latitude": "39.4575", "longitude": "-118.77388",
            "elevation": "1208.5", "zh": "2", "zm": "3",
            "first_date": "2015-01-01", "last_date": "2015-12-31",
            "days": "364", "days_left_out": "0"}])

    def test_data_package_describes_every_table(self):
        validate_data_package(self, self.out)

    def test_a_long_delimited_page(self):
        """The 25-year Davis sample, delimited and without a longitude:
        the page names the period, says the longitude is not given, marks
        the years with days missing or left out partial as
        annual_totals.csv does, and its counts of days add up."""
        n = os.path.join(SOURCE_DIR, "examples", "networks")
        code, _, err = run(["--csv", "--html", "--layout",
                            os.path.join(n, "davis.layout"), "--site",
                            "38.535794,18.288,2,2", "-o", "davis",
                            os.path.join(n, "DAVIS_CA_1994_2018.csv")],
                           self.folder.path)
        self.assertEqual(code, 0, err)
        out = os.path.join(self.folder.path, "davis")
        page = check_page(self, out)
        self.assertEqual(page["heading"], "DAVIS_CA_1994_2018, 1994\u20132018")
        self.assertEqual(page["facts"]["Longitude"], "not given")
        self.assertEqual(page["facts"]["Input file"], "DAVIS_CA_1994_2018.csv")
        self.assertEqual(page["facts"]["Days in the file"],
                         "9131 (the period has 9131 days)")
        left = page["facts"]["Days left out of the fits"]
        self.assertRegex(left, r"^75 \(.*\): the fits use 9056 days$")
        coverage = [r["coverage"] for r in
                    read_csv(os.path.join(out, "annual_totals.csv"))]
        self.assertEqual(len(coverage), 25)
        self.assertEqual(coverage.count("partial"), 20)
        # Its series as monthly means, each month's daily ETos shaded.
        series = page["svgs"][
            "Monthly mean daily reference ET of the seven methods"]
        self.assertEqual(len(list(series.iter(SVG + "polygon"))), 1)

    def test_html_page_figures_and_facts(self):
        page = check_page(self, self.out)
        # The site and the data, as the header and the records give them.
        facts = page["facts"]
        self.assertEqual(facts["Latitude"], "39.4575\u00b0 (north positive)")
        self.assertEqual(facts["Elevation"], "1208.5 m")
        self.assertEqual(facts["Humidity measured at"], "2 m")
        self.assertEqual(facts["Wind measured at"], "3 m")
        self.assertEqual(facts["Period"], "2015-01-01 to 2015-12-31")
        # 22 April is missing from the bundled year; its days have every
        # method.
        self.assertEqual(facts["Days in the file"],
                         "364 (the period has 365 days; 1 date has no record)")
        self.assertEqual(facts["Days every method has"], "364")
        self.assertEqual(facts["Days with a method undefined"], "0")
        self.assertTrue(facts["Days left out of the fits"].startswith("0 "))
        self.assertEqual(facts["Longitude"],
                         "-118.77388\u00b0 (as given; not used)")
        self.assertIn("the methods' own form", facts["Clear-sky radiation"])
        self.assertIn("the methods' own form", facts["Solar declination"])
        self.assertEqual(page["title"], "FALLON NV AGRIMET, 2015 \u2013 "
                         "reference ET comparison")
        self.assertEqual(page["heading"], "FALLON NV AGRIMET, 2015")
        # The year misses a day: partial in the summary, as in
        # annual_totals.csv.
        self.assertEqual([r[:2] for r in page["summary"]],
                         [["2015", "364 of 365, partial"],
                          ["Mean year from the monthly means", "every day"]])
        self.assertIn("line 114, 2015-04-23: no record from 2015-04-22",
                      page["findings"][0])
        # A record of one year has no annual totals; its days are drawn.
        self.assertNotIn("Annual totals of the seven methods", page["svgs"])
        self.assertIn("Daily reference ET of the seven methods", page["svgs"])
        self.assertEqual(page["years"], ["2015 (364 days)"])



class Browser(BundledOutputs):
    """The page rendered by a browser (headless Chromium)."""

    def test_html_renders_in_a_browser(self):
        png = os.path.join(self.folder.path, "report.png")
        data = render_page(self, os.path.join(self.out, "report.html"), png,
                           1400, 1600)
        # A blank page compresses to a few kilobytes; charts and tables do
        # not. Decoded, it holds many colours besides white.
        self.assertGreater(len(data), 50000)
        self.assertGreater(len(png_colours(data)), 20)

    def test_nothing_cut_off_on_a_phone_or_a_printed_page(self):
        """Laid out by the browser at a phone's width (375 CSS pixels) and,
        with the print rules, at the width an A4 page prints (7.47 inches
        within the browser's margins: 716 pixels), no table or figure
        reaches past the page's edge and no table needs its scroll box;
        printed to PDF it makes pages. The bundled year and the 25-year
        Davis sample (long records draw monthly means)."""
        n = os.path.join(SOURCE_DIR, "examples", "networks")
        code, _, err = run(["--html", "--layout", os.path.join(n,
                            "davis.layout"), "--site", "38.535794,18.288,2,2",
                            "-o", "davis",
                            os.path.join(n, "DAVIS_CA_1994_2018.csv")],
                           self.folder.path)
        self.assertEqual(code, 0, err)
        for out in [self.out, os.path.join(self.folder.path, "davis")]:
            page = os.path.join(out, "report.html")
            self.assertEqual(laid_out(self, page, 375), "nothing cut off",
                             out)
            self.assertEqual(laid_out(self, page, 716, printed=True),
                             "nothing cut off", out)
            pdf = os.path.join(out, "report.pdf")
            browse(self, ["--print-to-pdf=" + pdf, "--no-pdf-header-footer",
                          "file://" + page])
            with open(pdf, "rb") as f:
                data = f.read()
            self.assertEqual(data[:5], b"%PDF-")
            pages = len(re.findall(rb"/Type\s*/Page[^s]", data))
            self.assertGreaterEqual(pages, 2, out)


SVG = "{http://www.w3.org/2000/svg}"


def texts(element):
    return ["".join(t.itertext()) for t in element.iter(SVG + "text")]


def check_page(test, out):
    """Parses out/report.html as XML and checks every figure against
    daily.csv and comparison.csv; returns what it found for more checks."""
    import xml.etree.ElementTree as ET
    with open(os.path.join(out, "report.html"), "rb") as f:
        text = f.read()
    for fetched in [b"<script", b"https://", b"<link", b"@import"]:
        test.assertNotIn(fetched, text)
    # Only the SVG namespace names a URL.
    test.assertEqual(text.count(b"http://"),
                     text.count(b"http://www.w3.org/2000/svg"))
    root = ET.fromstring(text)
    daily = read_csv(os.path.join(out, "daily.csv"))
    pooled = [r for r in read_csv(os.path.join(out, "comparison.csv"))
              if r["comparison"] == "all"]
    pairs = [(r["y"], r["x"]) for r in pooled[:7]]
    svgs = {s.get("aria-label"): s for s in root.iter(SVG + "svg")
            if s.get("aria-label")}
    for y, x in pairs:
        name = "%s vs %s" % (y, x)
        # Each pair's scatter: its axes and units, the fit written out, and
        # a mark at every day's cell and nowhere else.
        svg = svgs["Daily values, " + name]
        words = texts(svg)
        test.assertIn(name, words)
        test.assertIn(y + ", mm/day", words)
        test.assertIn(x + ", mm/day", words)
        values = [(float(d[x]), float(d[y])) for d in daily
                  if d[x] != "" and d[y] != ""]
        sxy = sum(a * b for a, b in values)
        sxx = sum(a * a for a, _ in values)
        fit = next(w for w in words if w.startswith(y + " = "))
        b = float(fit.split(" = ")[1].split(" ")[0])
        test.assertEqual(fit, "%s = %s \u00d7 %s" % (y, fit.split()[2], x))
        test.assertAlmostEqual(b / (sxy / sxx), 1, delta=6e-4, msg=name)
        test.assertIn("n = %d" % len(values), " ".join(words))
        group = next(g for g in svg.iter(SVG + "g")
                     if g.get("class") == "days")
        lo, hi = float(group.get("data-lo")), float(group.get("data-hi"))
        cells = int(group.get("data-cells"))
        scale = cells / (hi - lo)
        expected = set()
        for a, b_ in values:
            i = min(max(math.floor((a - lo) * scale), 0), cells - 1)
            j = min(max(math.floor((hi - b_) * scale), 0), cells - 1)
            expected.add((i, j))
        drawn = set()
        path = group.find(SVG + "path").get("d")
        for i, j, n in re.findall(r"M(\d+) (\d+)v(\d+)", path):
            for k in range(int(n)):
                drawn.add((int(i), int(j) + k))
        test.assertEqual(drawn, expected, name)
        # The monthly ratio of the pair, on a month axis.
        ratio = texts(svgs["Monthly ratio b, " + name])
        test.assertIn("b = y / x", ratio)
        test.assertIn("month", ratio)
        test.assertEqual([w for w in ratio if len(w) == 1 and w.isalpha()],
                         list("JFMAMJJASOND"))
    clim = texts(svgs["Monthly climatology of the seven methods"])
    test.assertIn("ET, mm/month", clim)
    test.assertIn("Jan", clim)
    for m in ["ETrs", "ETRASCE", "ETrKIM", "ETos", "EToASCE", "EToHRGV",
              "EToSLV"]:
        test.assertIn(m, clim)
    series = [s for s in svgs if "reference ET of the seven" in s]
    test.assertEqual(len(series), 1)
    test.assertTrue(any(w.startswith("ET, mm/day") for w in
                        texts(svgs[series[0]])))
    # Tables at four significant digits at most (counts are whole).
    for table in root.iter("table"):
        for cell in table.iter("td"):
            value = (cell.text or "").strip()
            if re.fullmatch(r"-?\d+\.\d+", value):
                digits = value.replace("-", "").replace(".", "").lstrip("0")
                test.assertLessEqual(len(digits), 4, value)
    facts = {}
    site = next(s for s in root.iter("section") if s.get("id") == "site")
    for row in site.find("table").iter("tr"):
        facts[row.find("th").text] = "".join(row.find("td").itertext())
    findings = ["".join(li.itertext()) for li in site.iter("li")]
    years = ["".join(s.itertext()) for s in root.iter("summary")]
    # The days add up: those in the file are those every method has and
    # those with a method undefined; no more are left out than the latter.
    days = int(facts["Days in the file"].split()[0])
    every = int(facts["Days every method has"])
    undefined = int(facts["Days with a method undefined"])
    test.assertEqual(days, every + undefined)
    test.assertLessEqual(int(facts["Days left out of the fits"].split()[0]),
                         undefined)
    test.assertEqual(days, len(daily))
    summary = check_summary(test, root, out)
    check_fit_table(test, root, pooled)
    title = root.find("head").find("title").text
    heading = "".join(root.find("body").find("h1").itertext())
    first, last = facts["Period"][:4], facts["Period"][-10:-6]
    test.assertIn(first if first == last else first + "\u2013" + last,
                  heading)
    test.assertTrue(title.startswith(heading + " \u2013 "))
    return {"facts": facts, "findings": findings, "svgs": svgs,
            "years": years, "title": title, "heading": heading,
            "summary": summary}


def cells_of(row):
    return ["".join(c.itertext()) for c in row if c.tag in ("td", "th")]


def check_summary(test, root, out):
    """The summary's ETos and ETrs of each year against annual_totals.csv
    (to four significant digits), a year partial where the table says so;
    returns its rows."""
    section = next(s for s in root.iter("section") if s.get("id") == "summary")
    rows = [cells_of(r) for r in section.find(".//tbody").iter("tr")]
    annual = {r["year"]: r for r in read_csv(os.path.join(out,
                                                          "annual_totals.csv"))}
    years = [r for r in rows if r[0].isdigit()]
    test.assertEqual([r[0] for r in years], list(annual))
    for year, days, etos, etrs in years:
        row = annual[year]
        test.assertEqual(days.endswith("partial"),
                         row["coverage"] == "partial" or
                         any(row[m] == "" for m in ("ETos", "ETrs")), year)
        for text, method in ((etos, "ETos"), (etrs, "ETrs")):
            if row[method] == "" or "(" in text:
                continue
            test.assertAlmostEqual(float(text) / float(row[method]), 1,
                                   delta=5e-4, msg=(year, method))
    # The months of highest and lowest mean daily ETos, from daily.csv.
    daily = read_csv(os.path.join(out, "daily.csv"))
    by_month = {}
    for d in daily:
        if d["ETos"] != "":
            by_month.setdefault(int(d["M"]), []).append(float(d["ETos"]))
    means = {m: sum(v) / len(v) for m, v in by_month.items()}
    names = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
             "Oct", "Nov", "Dec"]
    words = "".join(section.itertext())
    if len(means) > 1:
        found = re.search(r"highest (\w+), ([\d.]+) mm/day.*lowest (\w+), "
                          r"([\d.]+) mm/day", words)
        test.assertIsNotNone(found, words)
        high = max(means, key=means.get)
        low = min(means, key=means.get)
        test.assertEqual(found.group(1), names[high - 1])
        test.assertEqual(found.group(3), names[low - 1])
        test.assertAlmostEqual(float(found.group(2)), means[high], delta=5e-3)
        test.assertAlmostEqual(float(found.group(4)), means[low], delta=5e-3)
    return rows


def check_fit_table(test, root, pooled):
    """The all-years table's statistics against comparison.csv's."""
    section = next(s for s in root.iter("section") if s.get("id") == "all")
    table = next(t for t in section.iter("table") if t.get("class") == "months")
    columns = {"Slope": "ratio", "r\u00b2": "r2", "Mean bias": "bias",
               "RMSE": "rmse", "SEE": "see", "The report's": "regression_coef"}
    column = None
    seen = set()
    for row in table.find("tbody").iter("tr"):
        cells = cells_of(row)
        if row.get("class") == "group":
            column = next(c for w, c in columns.items()
                          if cells[0].startswith(w))
            seen.add(column)
            continue
        if column is None:
            continue
        for month, text in enumerate(cells[1:], 1):
            csv_row = next(r for r in pooled if r["pair"] == cells[0] and
                           int(r["month"]) == month)
            if text == "" or csv_row[column] == "":
                test.assertEqual(text == "", csv_row[column] == "",
                                 (cells[0], month, column))
                continue
            # Four significant digits, or 0.001 mm/day.
            value = float(csv_row[column])
            places = column in ("bias", "rmse", "see")
            test.assertAlmostEqual(float(text), value,
                                   delta=5.01e-4 if places else
                                   5e-4 * abs(value) + 1e-12,
                                   msg=(cells[0], month, column))
    test.assertEqual(seen, set(columns.values()))


# Lays the page out in a frame of a given width, with its print rules
# applied to the screen where asked, and lists what reaches past its edge:
# the page, a table or a figure, or a table wider than its scroll box.
LAYOUT_CHECK = """<!DOCTYPE html><html><body>
<iframe id="f" src="%s" style="width:%dpx;height:800px;border:0"></iframe>
<pre id="out">not laid out</pre><script>
document.getElementById("f").onload = function () {
  var d = this.contentDocument, bad = [];
  if (%s) {
    var sheet = d.styleSheets[0], rules = [];
    for (var i = 0; i < sheet.cssRules.length; ++i) {
      var rule = sheet.cssRules[i];
      if (rule.media && rule.media.mediaText == "print")
        for (var j = 0; j < rule.cssRules.length; ++j)
          rules.push(rule.cssRules[j].cssText);
    }
    rules.forEach(function (r) { sheet.insertRule(r, sheet.cssRules.length); });
  }
  d.documentElement.style.overflowY = "hidden";  // no scroll bar's width
  var w = d.documentElement.clientWidth;
  if (d.documentElement.scrollWidth > w) bad.push("the page");
  d.querySelectorAll("table, svg").forEach(function (e) {
    var r = e.getBoundingClientRect();
    if (r.width > 0 && (r.right > w + 0.5 || r.left < -0.5))
      bad.push(e.tagName + " " + (e.getAttribute("aria-label") ||
                                  e.getAttribute("class")));
  });
  d.querySelectorAll(".scroll").forEach(function (e) {
    if (e.scrollWidth > e.clientWidth + 1)
      bad.push("scrolled " + e.firstElementChild.getAttribute("class"));
  });
  document.getElementById("out").textContent =
      bad.length ? bad.join("; ") : "nothing cut off";
};
</script></body></html>"""


def browse(test, arguments):
    """Runs headless Chromium with arguments; returns its standard output."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        test.skipTest("chromium is not installed")
    profile = tempfile.mkdtemp(prefix="etcross_chromium_")
    try:
        r = subprocess.run([browser, "--headless", "--no-sandbox",
                            "--disable-gpu", "--disable-quic",
                            "--no-first-run",
                            "--disable-background-networking",
                            "--disable-component-update", "--disable-sync",
                            "--user-data-dir=" + profile] + arguments,
                           capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    test.assertEqual(r.returncode, 0, r.stderr)
    return r.stdout


def laid_out(test, page, width, printed=False):
    """What of the page reaches past a frame of width CSS pixels, laid out
    for the screen or, printed, with its print rules."""
    import html
    check = os.path.join(os.path.dirname(page), "layout_check.html")
    with open(check, "w") as f:
        f.write(LAYOUT_CHECK % (os.path.basename(page), width,
                                "true" if printed else "false"))
    dom = browse(test, ["--allow-file-access-from-files",
                        "--virtual-time-budget=10000", "--dump-dom",
                        "file://" + check]).decode()
    os.remove(check)
    found = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    test.assertIsNotNone(found, dom[:500])
    return html.unescape(found.group(1))


def render_page(test, page, png, width, height):
    """Renders the page in headless Chromium; returns the PNG's bytes."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        test.skipTest("chromium is not installed")
    profile = tempfile.mkdtemp(prefix="etcross_chromium_")
    try:
        r = subprocess.run([browser, "--headless", "--no-sandbox",
                            "--disable-gpu", "--disable-quic",
                            "--no-first-run",
                            "--disable-background-networking",
                            "--disable-component-update", "--disable-sync",
                            "--user-data-dir=" + profile,
                            "--hide-scrollbars",
                            "--window-size=%d,%d" % (width, height),
                            "--screenshot=" + png, "file://" + page],
                           capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    test.assertEqual(r.returncode, 0, r.stderr)
    with open(png, "rb") as f:
        data = f.read()
    test.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
    return data


def pandas_python():
    """An interpreter that has pandas: this one, or the system's (Debian's
    python3-pandas); None when neither has it."""
    for python in [sys.executable, "/usr/bin/python3"]:
        if os.path.exists(python) and subprocess.run(
                [python, "-c", "import pandas"],
                capture_output=True).returncode == 0:
            return python
    return None


# Reads each table of datapackage.json with pandas' defaults and prints
# each column's dtype, and whether the dates parse as ISO dates.
PANDAS_TYPES = r"""
import json, sys
import pandas as pd
folder = sys.argv[1]
with open(folder + "/datapackage.json") as f:
    package = json.load(f)
result = {}
for resource in package["resources"]:
    frame = pd.read_csv(folder + "/" + resource["path"])
    for field in resource["schema"]["fields"]:
        column = frame[field["name"]]
        parsed = None
        if field["type"] == "date":
            dates = pd.to_datetime(column, format="%Y-%m-%d", errors="coerce")
            parsed = bool((dates.notna() == column.notna()).all())
        result[resource["name"] + "." + field["name"]] = [
            field["type"], str(column.dtype), parsed]
print(json.dumps(result))
"""


def check_types_in_pandas(test, out):
    """Every column of every table is one type in pandas' default reader:
    integers int64, numbers float64 (int64 where every value is whole,
    such as a constant resistance), text and dates object, and the dates
    parse as dates."""
    import json
    python = pandas_python()
    if python is None:
        test.skipTest("pandas is not installed")
    r = subprocess.run([python, "-c", PANDAS_TYPES, out],
                       capture_output=True, timeout=300)
    test.assertEqual(r.returncode, 0, r.stderr)
    columns = json.loads(r.stdout)
    test.assertGreater(len(columns), 80)
    allowed = {"integer": {"int64"}, "number": {"float64", "int64"},
               "string": {"object"}, "date": {"object"}}
    for name, (kind, dtype, parsed) in columns.items():
        test.assertIn(dtype, allowed[kind], name)
        if kind == "date":
            test.assertTrue(parsed, name)
    # Columns that would read as mixed types if a row left them empty or
    # held a word among numbers.
    test.assertEqual(columns["totals.month"][1], "int64")
    test.assertEqual(columns["comparison.comparison"][1], "object")
    test.assertEqual(columns["comparison.first_year"][1], "int64")
    test.assertEqual(columns["daily.ETrs"][1], "float64")


def validate_data_package(test, out):
    """datapackage.json against the rules of the Frictionless Data Package
    and Table Schema: its profile, each resource's path, dialect and
    schema; every field named as the file's header and every value valid
    for its type (or the missing-value marker); the foreign keys met.
    Debian packages no Frictionless reader, so the rules are checked here."""
    import csv
    import json
    with open(os.path.join(out, "datapackage.json")) as f:
        package = json.load(f)
    test.assertEqual(package["profile"], "tabular-data-package")
    test.assertRegex(package["name"], r"^[a-z0-9._-]+$")
    names = [r["name"] for r in package["resources"]]
    test.assertEqual(len(names), len(set(names)))
    test.assertEqual(sorted(r["path"] for r in package["resources"]),
                     sorted(["daily.csv", "comparison.csv", "totals.csv",
                             "annual_totals.csv", "site.csv"]))
    checks = {
        "integer": lambda v: re.fullmatch(r"[+-]?\d+", v),
        "number": lambda v: re.fullmatch(
            r"[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?|NaN|INF|-INF", v),
        "string": lambda v: True,
        "date": lambda v: re.fullmatch(r"\d{4}-\d{2}-\d{2}", v),
    }
    tables = {}
    for resource in package["resources"]:
        test.assertEqual(resource["profile"], "tabular-data-resource")
        test.assertRegex(resource["name"], r"^[a-z0-9._-]+$")
        test.assertEqual(resource["format"], "csv")
        dialect = resource["dialect"]
        test.assertEqual((dialect["delimiter"], dialect["lineTerminator"]),
                         (",", "\r\n"))
        schema = resource["schema"]
        missing = schema["missingValues"]
        test.assertEqual(missing, [""])
        with open(os.path.join(out, resource["path"]), newline="",
                  encoding="utf-8") as f:
            data = f.read()
        test.assertTrue(data.endswith("\r\n"))
        rows = list(csv.reader(data.splitlines()))
        fields = schema["fields"]
        test.assertEqual(rows[0], [f["name"] for f in fields],
                         resource["path"])
        for field in fields:
            test.assertIn(field["type"], checks, field["name"])
            test.assertTrue(field.get("description"), field["name"])
        for row in rows[1:]:
            test.assertEqual(len(row), len(fields), resource["path"])
            for field, value in zip(fields, row):
                if value in missing:
                    continue
                test.assertTrue(checks[field["type"]](value),
                                (resource["path"], field["name"], value))
        tables[resource["name"]] = [dict(zip(rows[0], r)) for r in rows[1:]]
        if "primaryKey" in schema:
            keys = [tuple(r[k] for k in schema["primaryKey"])
                    for r in tables[resource["name"]]]
            test.assertEqual(len(keys), len(set(keys)))
    for resource in package["resources"]:
        for key in resource["schema"].get("foreignKeys", []):
            target = key["reference"]
            known = {tuple(r[k] for k in target["fields"])
                     for r in tables[target["resource"]]}
            for r in tables[resource["name"]]:
                test.assertIn(tuple(r[k] for k in key["fields"]), known)
    # Units where the columns have them.
    daily = {f["name"]: f for f in package["resources"][0]["schema"]["fields"]}
    test.assertEqual(daily["ETrs"]["unit"], "mm/day")
    test.assertEqual(daily["RA"]["unit"], "MJ/m2/day")


def shortest_float32(text):
    """The value of the shortest decimal that reads back to the same 32-bit
    float as text."""
    target = f32(float(text))
    for digits in range(1, 10):
        candidate = float("%.*g" % (digits, target))
        if f32(candidate) == target:
            return candidate
    return target


def png_colours(data):
    """The distinct RGB colours of an 8-bit RGB or RGBA PNG (standard
    library only: zlib and the PNG filters)."""
    import struct
    import zlib
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    colours = set()
    pos = 0
    for _ in range(height):
        f = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        for i in range(0, stride, bpp * 7):
            colours.add(bytes(line[i:i + 3]))
        prev = line
    return colours


def make_station(first_year, years):
    return subprocess.run([MAKE_STATION, str(first_year), str(years)],
                          capture_output=True, check=True).stdout


def read_csv(path):
    import csv
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


class LongRecords(unittest.TestCase):
    """A 46-year station (1975 to 2020) runs to its end in bounded memory;
    its year segments equal the same years run alone, and its pooled fits
    equal an independent calculation from its daily values."""

    PAIRS = [("ETrs", "ETRASCE"), ("ETrs", "ETrKIM"), ("ETrs", "EToHRGV"),
             ("ETrs", "ETos"), ("ETRASCE", "EToASCE"), ("ETos", "EToASCE"),
             ("ETos", "EToHRGV")]

    def test_46_years(self):
        station = make_station(1975, 46)
        with Folder() as d:
            d.write("long.dat", station)
            if SANITIZED:
                code, _, err = run(["--csv", "-o", "long", "long.dat"], d.path)
            else:
                code, err, rss = peak_rss_kib(
                    ["--csv", "-o", "long", "long.dat"], d.path, 1 << 30)
                self.assertLess(rss, 8 * 1024, "peak RSS %d KiB" % rss)
            self.assertEqual(code, 0, err)
            rows = read_csv(os.path.join(d.path, "long", "comparison.csv"))
            daily = read_csv(os.path.join(d.path, "long", "daily.csv"))
            self.assertEqual(daily[0]["YEAR"], "1975")
            self.assertEqual(daily[-1]["YEAR"], "2020")
            report = d.read(os.path.join("long", "report.txt")).decode()
            # January holds 46 * 31 = 1426 days: asterisks in the report's
            # I3 count, the number in the CSV.
            self.assertIn(" NUMBER OF VALUES" + " " * 32 + "***", report)

            # The pooled fits from the daily values, in double precision.
            pooled = [r for r in rows if r["comparison"] == "all"]
            self.assertEqual(len(pooled), 84)
            for r in pooled:
                m = r["month"]
                days = [x for x in daily if x["M"] == m]
                self.assertEqual(int(r["n"]), len(days))
                sxy = sum(float(x[r["y"]]) * float(x[r["x"]]) for x in days)
                sxx = sum(float(x[r["x"]]) ** 2 for x in days)
                self.assertAlmostEqual(float(r["ratio"]) / (sxy / sxx), 1,
                                       delta=2e-5, msg=(m, r["y"], r["x"]))

            # Each year segment as the same year run alone.
            by_year = {}
            lines = station.split(b"\n")
            for line in lines[2:]:
                if line.strip():
                    by_year.setdefault(line.split()[0], []).append(line)
            for year in (b"1975", b"1996", b"2000", b"2020"):
                name = year.decode()
                header = lines[1].split(b" ", 1)
                text = b"\n".join([lines[0], year + b" " + header[1]] +
                                  by_year[year]) + b"\n"
                d.write(name + ".dat", text)
                status, _, err = run(["--csv", "-o", name, name + ".dat"],
                                     d.path)
                self.assertEqual(status, 0, err)
                def segment_of(rows):
                    # The same station key in both runs.
                    return [dict(r, station="") for r in rows
                            if r["comparison"] == "year" and
                            r["first_year"] == name]
                alone = segment_of(read_csv(os.path.join(
                    d.path, name, "comparison.csv")))
                segment = segment_of(rows)
                self.assertEqual(len(segment), 84)
                self.assertEqual(segment, alone, name)

    def test_46_year_page(self):
        """The page of a 46-year station: at most 309 KB (a third of a page
        that repeats every year's charts and tables in full), every figure
        checked against the tables, the annual totals drawn, the years
        folded."""
        with Folder() as d:
            d.write("long.dat", make_station(1975, 46))
            code, _, err = run(["--csv", "--html", "-o", "long", "long.dat"],
                               d.path)
            self.assertEqual(code, 0, err)
            out = os.path.join(d.path, "long")
            size = os.path.getsize(os.path.join(out, "report.html"))
            self.assertLess(size, 309 * 1000)
            page = check_page(self, out)
            annual = texts(page["svgs"]["Annual totals of the seven methods"])
            self.assertIn("ET, mm/year", annual)
            self.assertIn("year", annual)
            self.assertEqual(len(page["years"]), 46)
            self.assertEqual(page["years"][0], "1975 (365 days)")
            self.assertEqual(page["facts"]["Period"], "1975-01-01 to 2020-12-31")
            series = texts(page["svgs"][
                "Monthly mean daily reference ET of the seven methods"])
            self.assertIn("ET, mm/day (monthly mean)", series)
            validate_data_package(self, out)
            # Every year whole: complete, 366 days in a leap year.
            annual = read_csv(os.path.join(out, "annual_totals.csv"))
            self.assertEqual(len(annual), 46)
            for row in annual:
                leap = int(row["year"]) % 4 == 0
                self.assertEqual((row["days"], row["days_in_year"],
                                  row["coverage"]),
                                 (("366", "366") if leap else
                                  ("365", "365")) + ("complete",))
            self.assertNotIn("partial", "".join(
                "".join(r) for r in page["summary"]))


def network(folder, count, sub="."):
    """count small stations, each its own title, latitude and years, in
    the folder's sub-folder sub; returns their names."""
    names = []
    for k in range(count):
        years = 1 + k % 2
        text = make_station(1990 + k % 20, years).split(b"\n")
        text[0] = b"'Station %03d'" % k
        fields = text[1].split()
        fields[1] = b"%.2f" % (25 + k * 0.4)
        text[1] = b" ".join(fields)
        name = "st%03d.dat" % k
        folder.write(os.path.join(sub, name), b"\n".join(text))
        names.append(name)
    return names


class NetworkRecipes:
    """The reference's network recipes over 60 stations: each station's
    outputs as its own single run, and every comparison.csv stacked into
    one table. The recipes are the code blocks of the reference's section
    on station networks, run as written from a fresh folder holding only
    stations/."""
    COUNT = 60

    def check_network(self, d, names, out, folder="."):
        for name in names:
            stem = name[:-4]
            single = os.path.join(d.path, "single", stem)
            status, _, err = run(["--csv", "-o", single,
                                  os.path.join(folder, name)], d.path)
            self.assertEqual(status, 0, err)
            for f in OUTPUTS + CSV_OUTPUTS:
                self.assertEqual(d.read(os.path.join(out, stem, f)),
                                 d.read(os.path.join(single, f)), (stem, f))

    def recipe_blocks(self):
        """The code blocks of the reference's section on station networks, up
        to the cluster's: (language, text)."""
        with open(os.path.join(SOURCE_DIR, "doc", "reference.md")) as f:
            reference = f.read()
        section = reference[reference.index("### Running a station network"):
                            reference.index("**On a cluster**")]
        blocks = re.findall(r"```(\w+)\n(.*?)```", section, re.S)
        self.assertEqual([lang for lang, _ in blocks], ["sh", "sh", "python"])
        return blocks

    def recipe(self, tool):
        """The first block's line that makes out/, then the tool's recipe."""
        if not shutil.which(tool):
            self.skipTest("%s is not installed" % tool)
        parts = self.recipe_blocks()[0][1].split("\n\n")
        self.assertTrue(parts[0].startswith("mkdir -p out"))
        return parts[0] + "\n" + next(p for p in parts if tool + " " in p)

    def run_recipe(self, d, script):
        """Runs a shell recipe as written in d, with etcross on the PATH."""
        env = dict(os.environ, PATH=os.path.dirname(PROGRAM) + os.pathsep +
                   os.environ["PATH"])
        r = subprocess.run(["sh", "-c", script], cwd=d.path, env=env,
                           capture_output=True, timeout=600)
        self.assertEqual(r.returncode, 0, (script, r.stderr))

    def run_network(self, d, tool):
        """The tool's recipe over COUNT stations in d/stations, each
        station's outputs checked; returns the stations' file names."""
        recipe = self.recipe(tool)
        os.mkdir(os.path.join(d.path, "stations"))
        names = network(d, self.COUNT, "stations")
        self.run_recipe(d, recipe)
        self.check_network(d, names, "out", "stations")
        return names

    def xargs_network(self, d):
        return self.run_network(d, "xargs")

    @staticmethod
    def comparison_rows(count):
        """84 rows for the pooled comparison and for each year of the
        stations network() makes."""
        return sum(84 * (1 + 1 + k % 2) for k in range(count))


class Network(NetworkRecipes, unittest.TestCase):
    def test_xargs_recipe_and_the_gathering(self):
        with Folder() as d:
            names = self.xargs_network(d)
            # Gathered: one header, then every station's rows.
            self.run_recipe(d, self.recipe_blocks()[1][1])
            rows = read_csv(os.path.join(d.path, "network-comparison.csv"))
            stations = {row["station"] for row in rows}
            self.assertEqual(stations, {n[:-4] for n in names})
            self.assertEqual(len(rows), self.comparison_rows(len(names)))
            sites = read_csv(os.path.join(d.path, "network-sites.csv"))
            self.assertEqual(len(sites), len(names))

    def test_array_task_bodies_run_every_station_once(self):
        script = os.path.join(SOURCE_DIR, "examples", "etcross_array.sbatch")
        with Folder() as d:
            names = network(d, 53)
            d.write("stations.txt", "\n".join(names).encode() + b"\n")
            # The program behind a wrapper that logs each station it runs.
            d.write("wrapper.sh", ("#!/bin/sh\necho \"$4\" >> %s/runs.log\n"
                                   "exec %s \"$@\"\n" % (d.path, PROGRAM)
                                   ).encode())
            os.chmod(os.path.join(d.path, "wrapper.sh"), 0o755)
            tasks = 8
            for task in range(10, 10 + tasks):  # indices need not start at 0
                env = dict(os.environ, SLURM_ARRAY_TASK_ID=str(task),
                           SLURM_ARRAY_TASK_MIN="10",
                           SLURM_ARRAY_TASK_COUNT=str(tasks),
                           ETCROSS=os.path.join(d.path, "wrapper.sh"))
                r = subprocess.run(["bash", script, "stations.txt", "out"],
                                   cwd=d.path, env=env, capture_output=True)
                self.assertEqual(r.returncode, 0, r.stderr)
            runs = d.read("runs.log").decode().split()
            self.assertEqual(sorted(runs), sorted(names))
            self.check_network(d, names, "out")


class NetworkParallel(NetworkRecipes, unittest.TestCase):
    def test_parallel_recipe(self):
        with Folder() as d:
            self.run_network(d, "parallel")


class Pandas(BundledOutputs, NetworkRecipes):
    """The CSV tables in pandas' default reader (Debian's python3-pandas for
    the system's python3, when the tests' interpreter has none)."""

    def test_csv_types_of_the_bundled_station(self):
        check_types_in_pandas(self, self.out)

    def test_csv_types_of_46_years(self):
        with Folder() as d:
            d.write("long.dat", make_station(1975, 46))
            code, _, err = run(["--csv", "-o", "long", "long.dat"], d.path)
            self.assertEqual(code, 0, err)
            check_types_in_pandas(self, os.path.join(d.path, "long"))

    def test_a_network_gathered_in_pandas(self):
        """The python block of the network recipes, on the comparisons of
        the xargs recipe."""
        python = pandas_python()
        if python is None:
            self.skipTest("pandas is not installed")
        with Folder() as d:
            names = self.xargs_network(d)
            r = subprocess.run(
                [python, "-c", self.recipe_blocks()[2][1] +
                 "\nprint(len(table), table.station.nunique(), len(fits),"
                 " fits.latitude.dtype)"], cwd=d.path, capture_output=True,
                timeout=300)
            self.assertEqual(r.returncode, 0, r.stderr)
            rows = str(self.comparison_rows(len(names)))
            self.assertEqual(r.stdout.decode().split(),
                             [rows, str(len(names)), rows, "float64"])


class Slurm(unittest.TestCase):
    """The job-array script on a real one-node Slurm cluster started on this
    machine (controller, node daemon and munge)."""

    def test_array_job(self):
        needed = ["slurmctld", "slurmd", "sbatch", "munged", "sinfo"]
        if os.geteuid() != 0 or not all(shutil.which(n) for n in needed):
            self.skipTest("needs root, slurm-wlm and munge")
        script = os.path.join(SOURCE_DIR, "examples", "etcross_array.sbatch")
        cluster = os.path.join(SOURCE_DIR, "tests", "process",
                               "slurm_cluster.sh")
        with Folder() as d:
            names = network(d, 12)
            d.write("stations.txt", "\n".join(names).encode() + b"\n")
            env = dict(os.environ, ETCROSS=PROGRAM)
            r = subprocess.run(
                [cluster, os.path.join(d.path, "cluster"), "sbatch", "--wait",
                 "--array=0-4", "--chdir=" + d.path, script, "stations.txt",
                 "out"], cwd=d.path, env=env, capture_output=True, timeout=300)
            if r.returncode == 77:
                self.skipTest("no Slurm cluster could start here: %s" %
                              r.stderr.decode()[-300:])
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            NetworkRecipes.check_network(self, d, names, "out")
            logs = [n for n in os.listdir(d.path) if n.startswith("etcross_")]
            self.assertEqual(len(logs), 5)


def read_doc(*path):
    with open(os.path.join(SOURCE_DIR, *path), encoding="utf-8") as f:
        return f.read()


def manual_section(name):
    """A section of the manual page as its words read: troff's escaped
    hyphens as hyphens, its font changes removed."""
    page = read_doc("doc", "etcross.1.in")
    page = re.sub(r"\\f[BIRP]", "", page.replace("\\-", "-"))
    start = page.index(".SH " + name + "\n")
    end = page.find("\n.SH ", start + 1)
    return page[start:end if end >= 0 else None]


def markdown_tables(text, heading):
    """The tables of the Markdown text whose heading row begins with
    heading: each a list of rows, each row its cells."""
    tables = []
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if not line.startswith(heading):
            continue
        rows = []
        for row in lines[i + 2:]:
            if not row.startswith("|"):
                break
            rows.append([c.strip() for c in row.strip().strip("|").split("|")])
        tables.append(rows)
    return tables


def quoted(cell):
    return re.findall(r"`([^`]*)`", cell)


def has_word(text, word):
    return re.search(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])",
                     text) is not None


class HourlyReference(unittest.TestCase):
    """The whole FALN year of hours against an independent calculation of
    the ASCE-EWRI standardized equation's hourly form, in double precision,
    on the local clock as Python's zoneinfo reads the time-zone database."""

    def test_fallon_year(self):
        import csv
        import math
        import statistics
        from datetime import datetime, timedelta, timezone
        try:
            from zoneinfo import ZoneInfo
            zone = ZoneInfo("America/Los_Angeles")
        except Exception as e:  # no zoneinfo or no time-zone database
            self.skipTest("needs the time-zone database: %s" % e)
        source = os.path.join(SOURCE_DIR, "tests", "data",
                              "FALN_2015_hourly.csv")
        with Folder() as d:
            status, _, err = run([
                "--csv", "--time-zone", "America/Los_Angeles",
                "--site", "39.4575,1208.5,2,3,-118.77388", "--columns",
                "tmean=OB:degF,tdew=TP:degF,wind=WS:mph,rs=SI:langley",
                "-o", "out", source, "out/report.txt"], d.path)
            self.assertEqual(status, 0, err)
            text = d.read("out/hourly.csv").decode()
        program = {r["time"]: r for r in csv.DictReader(io.StringIO(text))}
        lat = math.radians(39.4575)
        z, zw, lm = 1208.5, 3.0, 118.77388
        p = 101.3 * ((293 - 0.0065 * z) / 293) ** 5.26
        gamma = 0.000665 * p

        def es(t):
            return 0.6108 * math.exp(17.27 * t / (t + 237.3))
        fcd_last = 1.0
        ours = {}
        with open(source) as f:
            for r in csv.DictReader(f):
                local = datetime(int(r["YEAR"]), int(r["MONTH"]),
                                 int(r["DAY"]), int(r["HOUR"]), tzinfo=zone)
                standard = local.utcoffset() - local.dst()
                lz = -standard.total_seconds() / 3600 * 15
                mid = (local.astimezone(timezone.utc) + standard +
                       timedelta(minutes=30)).replace(tzinfo=None)
                j = mid.timetuple().tm_yday
                t_mid = mid.hour + mid.minute / 60
                t = (float(r["OB"]) - 32) / 1.8
                ea = es((float(r["TP"]) - 32) / 1.8)
                u2 = float(r["WS"]) * 0.44704 * 4.87 / math.log(67.8 * zw - 5.42)
                rs = float(r["SI"]) * 0.041868
                dr = 1 + 0.033 * math.cos(2 * math.pi * j / 365)
                dec = 0.409 * math.sin(2 * math.pi * j / 365 - 1.39)
                b = 2 * math.pi * (j - 81) / 364
                sc = (0.1645 * math.sin(2 * b) - 0.1255 * math.cos(b) -
                      0.025 * math.sin(b))
                w = math.pi / 12 * ((t_mid + 0.06667 * (lz - lm) + sc) - 12)
                ws = math.acos(-math.tan(lat) * math.tan(dec))
                w1 = min(max(w - math.pi / 24, -ws), ws)
                w2 = min(max(w + math.pi / 24, -ws), ws)
                w1 = min(w1, w2)
                ra = max(0.0, 12 / math.pi * 4.92 * dr * (
                    (w2 - w1) * math.sin(lat) * math.sin(dec) +
                    math.cos(lat) * math.cos(dec) *
                    (math.sin(w2) - math.sin(w1))))
                rso = (0.75 + 2e-5 * z) * ra
                beta = math.asin(math.sin(lat) * math.sin(dec) + math.cos(lat)
                                 * math.cos(dec) * math.cos(w))
                if beta >= 0.3:
                    fcd_last = 1.35 * min(max(rs / rso, 0.3), 1.0) - 0.35
                rn = 0.77 * rs - (2.042e-10 * fcd_last *
                                  (0.34 - 0.14 * math.sqrt(ea)) *
                                  (t + 273.16) ** 4)
                delta = 4098 * es(t) / (t + 237.3) ** 2
                values = []
                for cn, cd_day, cd_night, g_day, g_night in (
                        (37, 0.24, 0.96, 0.1, 0.5), (66, 0.25, 1.7, 0.04, 0.2)):
                    cd = cd_day if rn > 0 else cd_night
                    g = (g_day if rn > 0 else g_night) * rn
                    values.append(
                        (0.408 * delta * (rn - g) +
                         gamma * cn / (t + 273) * u2 * (es(t) - ea)) /
                        (delta + gamma * (1 + cd * u2)))
                offset = local.strftime("%z")
                ours[local.strftime("%Y-%m-%dT%H:00") + offset[:3] + ":" +
                     offset[3:]] = values
        self.assertEqual(sorted(ours), sorted(program))
        self.assertEqual(len(ours), 8758)
        for k, name in ((0, "ETos"), (1, "ETrs")):
            diffs = sorted(abs(ours[t][k] - float(program[t][name]))
                           for t in ours)
            self.assertLessEqual(statistics.median(diffs), 0.005, name)
            self.assertLessEqual(diffs[int(0.95 * len(diffs))], 0.02, name)
            total = sum(v[k] for v in ours.values())
            self.assertAlmostEqual(
                sum(float(r[name]) for r in program.values()) / total, 1,
                delta=0.01, msg=name)
            # Far closer in fact: the float's rounding alone.
            self.assertLess(diffs[-1], 1e-4, name)

    def test_46_years_of_hours_in_bounded_memory(self):
        """403,000 hours (1975 to 2020, the clock of UTC-07:00) run in the
        memory of a daily file of as many days: one day's hours at a time."""
        import datetime
        rows = [b"date,hour,tmean,tdew,rs,wind"]
        day = datetime.date(1975, 1, 1)
        while day.year <= 2020:
            date = day.isoformat().encode()
            for h in range(24):
                sun = max(0.0, 3.0 - abs(h - 12.5) / 2.2)
                rows.append(b"%s,%d,%.1f,5.0,%.2f,2.0" %
                            (date, h, 10 + 8 * sun / 3, sun))
            day += datetime.timedelta(days=1)
        with Folder() as d:
            d.write("hours.csv", b"\n".join(rows) + b"\n")
            args = ["--time-zone", "UTC-07:00", "--site",
                    "40.5,1500,2,2,-105", "-o", "out", "hours.csv",
                    "out/report.txt"]
            if SANITIZED:
                code, _, err = run(args, d.path)
            else:
                code, err, rss = peak_rss_kib(args, d.path, 1 << 30)
                self.assertLess(rss, 8 * 1024, "peak RSS %d KiB" % rss)
            self.assertEqual(code, 0, err)
            daily = d.read("out/DAILY").decode()
            self.assertIn("2020", daily)


class Documentation(unittest.TestCase):
    """The reference (doc/reference.md), the manual page and the README
    against what the program itself says: its options in --help, its
    version, the tables' columns and units in datapackage.json; and every
    link of the documents leads to a file of the project."""

    def help_options(self):
        r = subprocess.run([PROGRAM, "--help"], capture_output=True)
        self.assertEqual(r.returncode, 0)
        return re.findall(r"^ +(?:-\w, )?(--[a-z-]+)", r.stdout.decode(),
                          re.M)

    def test_options(self):
        options = self.help_options()
        self.assertGreater(len(options), 10)
        table = markdown_tables(read_doc("doc", "reference.md"),
                                "| Option | Meaning |")[0]
        documented = [o for row in table for word in quoted(row[0])
                      for o in re.findall(r"(?<![\w-])--[a-z][a-z-]*", word)]
        # Every option the program takes, in the order --help lists them,
        # and no other; the manual page describes each.
        self.assertEqual(documented, options)
        manual = manual_section("OPTIONS")
        listed = re.findall(r"^\.TP\n\.(?:B|BR|BI)\s+(?:-\w\W+)?(--[a-z-]*)",
                            manual, re.M)
        self.assertEqual(listed, options + ["--"])
        # The README's short table names only options that exist.
        readme = markdown_tables(read_doc("README.md"), "| Option |")[0]
        for row in readme:
            for word in quoted(row[0]):
                for o in re.findall(r"--[a-z][a-z-]*", word):
                    self.assertIn(o, options)

    def test_version(self):
        r = subprocess.run([PROGRAM, "--version"], capture_output=True)
        table = markdown_tables(read_doc("doc", "reference.md"),
                                "| Option | Meaning |")[0]
        row = next(row for row in table if "`--version`" in row[0])
        self.assertEqual(quoted(row[1]), [r.stdout.decode().strip()])

    def test_table_columns_and_units(self):
        """Each CSV table's columns, in their order, with their units, as
        the program's data dictionary gives them."""
        import json
        with Folder() as d:
            d.write("station.dat", station_text())
            # The defaults named, so that the columns saying them are
            # written too.
            status, _, err = run(["--csv", "--rso", "elevation",
                                  "--declination", "methods", "-o", "out",
                                  "station.dat"], d.path)
            self.assertEqual(status, 0, err)
            package = json.loads(d.read("out/datapackage.json"))
        reference = read_doc("doc", "reference.md")
        section = reference[reference.index("## Tables for analysis tools"):
                            reference.index("## The report for the eye")]
        tables = markdown_tables(section, "| Column | Unit | What it is |")
        manual = manual_section("TABLES AND PAGE")
        # The last table is hourly.csv, of an hourly file: a day of 24
        # hours, run with its clock.
        with Folder() as d:
            rows = ["date,hour,tmean,tdew,rs,wind"]
            rows += [f"2015-07-01,{h},{20 + h % 7},8,{max(0, 3 - abs(h - 12) / 3)},2"
                     for h in range(24)]
            d.write("hourly.csv", ("\n".join(rows) + "\n").encode())
            status, _, err = run(["--csv", "--time-zone", "UTC-08:00",
                                  "--site", "39.5,1200,2,2,-118.8",
                                  "--rso", "elevation", "--declination",
                                  "methods", "-o", "out", "hourly.csv"],
                                 d.path)
            self.assertEqual(status, 0, err)
            hourly = json.loads(d.read("out/datapackage.json"))
        # A delimited file's also have intake.csv last.
        self.assertEqual(len(hourly["resources"]),
                         len(package["resources"]) + 2)
        self.assertEqual(hourly["resources"][-2]["path"], "hourly.csv")
        self.assertEqual(hourly["resources"][-1]["path"], "intake.csv")
        package["resources"] += hourly["resources"][-2:]
        # An hourly file's daily.csv: the sums after the daily columns,
        # named in the manual page.
        daily = [f["name"] for f in hourly["resources"][0]["schema"]["fields"]]
        self.assertEqual(daily[-2:], ["ETos_hourly_sum", "ETrs_hourly_sum"])
        for name in daily[-2:]:
            self.assertTrue(has_word(manual, name), name)
        self.assertEqual(len(tables), len(package["resources"]))
        for resource, table in zip(package["resources"], tables):
            fields = [(f["name"], f.get("unit", ""))
                      for f in resource["schema"]["fields"]]
            documented = [(name, row[1]) for row in table
                          for name in quoted(row[0])]
            self.assertEqual(documented, fields, resource["path"])
            for name, _ in fields:
                self.assertTrue(has_word(manual, name),
                                (resource["path"], name))

    def test_every_output_file(self):
        """Each file a run with every added output writes is in the
        reference's tables of files and in the manual page."""
        with Folder() as d:
            d.write("station.dat", station_text())
            status, _, err = run(["--csv", "--html", "--check", "-o", "out",
                                  "station.dat"], d.path)
            self.assertEqual(status, 0, err)
            names = sorted(os.listdir(os.path.join(d.path, "out")))
        self.assertEqual(len(names), 15)
        reference = read_doc("doc", "reference.md")
        files = {name for heading in ["| File | What it holds |",
                                      "| File | A row is |"]
                 for table in markdown_tables(reference, heading)
                 for row in table for name in quoted(row[0])}
        manual = (manual_section("OUTPUT FILES") +
                  manual_section("TABLES AND PAGE"))
        for name in names:
            if name == "report.txt":
                continue  # named by the user: "report" in the tables
            if name not in ("report.html", "checks.csv"):
                self.assertIn(name, files)
            self.assertIn("`%s`" % name, reference)
            self.assertTrue(has_word(manual, name), name)

    def test_the_readme_is_a_page_for_users(self):
        """At most 250 lines: what the program computes, the set-up, a first
        run, the inputs and outputs in brief; the rest is the reference's."""
        self.assertLessEqual(read_doc("README.md").count("\n"), 250)

    def test_every_installed_layout(self):
        """The reference's table of the layouts of common networks names
        each description file of layouts/, and no other."""
        table = markdown_tables(read_doc("doc", "reference.md"),
                                "| `--layout` | Network |")[0]
        documented = sorted(name for row in table for name in quoted(row[0]))
        files = sorted(n[:-len(".layout")] for n in os.listdir(
            os.path.join(SOURCE_DIR, "layouts")) if n.endswith(".layout"))
        self.assertEqual(documented, files)

    def test_the_reference_contents(self):
        """The reference's list of contents: every section and subsection,
        in order (a section added to the reference is added to it)."""
        reference = read_doc("doc", "reference.md")
        head, _, body = reference.partition("\nContents:\n")
        contents, _, body = body.partition("\n## ")
        listed = re.findall(r"^ *- \[(.*)\]\(#", contents, re.M)
        headings = re.findall(r"^###? (.*)$",
                              re.sub(r"```.*?```", "", "## " + body,
                                     flags=re.S), re.M)
        self.assertEqual(listed, [h.replace("`", "") for h in headings])

    def test_links_stay_in_the_project(self):
        """Every link of the README and doc/*.md: a file of the project (no
        address outside it), and a heading of that file where it names
        one."""
        def anchor(heading):
            heading = re.sub(r"[^\w\- ]", "", heading.strip().lower())
            return heading.replace(" ", "-")
        documents = ["README.md"] + ["doc/" + n for n in sorted(os.listdir(
            os.path.join(SOURCE_DIR, "doc"))) if n.endswith(".md")]
        root = os.path.realpath(SOURCE_DIR)
        for document in documents:
            text = read_doc(document)
            # Code blocks hold no links, and their comments no headings.
            prose = re.sub(r"```.*?```", "", text, flags=re.S)
            for target in re.findall(r"\]\(([^)\s]+)\)", prose):
                with self.subTest(document=document, link=target):
                    self.assertNotRegex(target, r"^[a-z]+:")
                    path, _, name = target.partition("#")
                    full = os.path.realpath(os.path.join(
                        SOURCE_DIR, os.path.dirname(document), path or
                        os.path.basename(document)))
                    self.assertTrue(full.startswith(root + os.sep))
                    self.assertTrue(os.path.exists(full))
                    if name:
                        with open(full, encoding="utf-8") as f:
                            body = re.sub(r"```.*?```", "", f.read(),
                                          flags=re.S)
                        headings = re.findall(r"^#+ (.*)$", body, re.M)
                        self.assertIn(name, [anchor(h) for h in headings])


class Groups(unittest.TestCase):
    def test_every_group_is_registered(self):
        """Each class of this file that holds tests is a CTest group of
        tests/CMakeLists.txt, so none is left out of the runs unseen."""
        with open(os.path.join(SOURCE_DIR, "tests", "CMakeLists.txt")) as f:
            listed = re.search(r"set\(process_groups(.*?)\)", f.read(),
                               re.S).group(1).split()
        module = sys.modules[__name__]
        loader = unittest.TestLoader()
        classes = [name for name, value in vars(module).items()
                   if isinstance(value, type) and
                   issubclass(value, unittest.TestCase) and
                   loader.getTestCaseNames(value)]
        self.assertEqual(sorted(classes), sorted(listed))


class Installed(unittest.TestCase):
    def test_install_and_run_from_the_prefix(self):
        with Folder() as prefix, Folder() as d:
            r = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix",
                                prefix.path], capture_output=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            program = os.path.join(prefix.path, "bin", "etcross")
            for rel in ["share/man/man1/etcross.1",
                        "share/doc/etcross/README.md",
                        "share/doc/etcross/doc/reference.md",
                        "share/doc/etcross/LICENSE"]:
                self.assertTrue(os.path.isfile(os.path.join(prefix.path, rel)),
                                rel)
            r = subprocess.run([program, "--version"], capture_output=True)
            self.assertEqual(r.returncode, 0)
            self.assertRegex(r.stdout, rb"^etcross \d+\.\d+\.\d+\n$")
            # The networks' layouts installed and found by their names.
            self.assertTrue(os.path.isfile(os.path.join(
                prefix.path, "share/etcross/layouts/agrimet.layout")))
            r = subprocess.run(
                [program, "--dry-run", "--layout", "agrimet", "--site",
                 "39.4575,1208.5,2,3",
                 os.path.join(SOURCE_DIR, "examples", "networks",
                              "FALLON_NV_2015_agrimet_units.csv")],
                cwd=d.path, capture_output=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn(b"published_etr  9 'ETRS'", r.stdout)
            d.write("station.dat", station_text())
            r = subprocess.run([program, "station.dat", "-o", "out"],
                               cwd=d.path, capture_output=True)
            self.assertEqual((r.returncode, r.stdout, r.stderr),
                             (0, b"", FALLON_FINDINGS))
            expected = os.path.join(SOURCE_DIR, "tests", "end_to_end",
                                    "fallon_nv_agrimet_2015", "expected")
            for name in OUTPUTS:
                with open(os.path.join(expected, name), "rb") as f:
                    self.assertEqual(d.read(os.path.join("out", name)),
                                     f.read(), name)


class ManualPage(unittest.TestCase):
    def test_the_manual_page_renders(self):
        """The page the build makes, and installs, read by man."""
        if not shutil.which("man"):
            self.skipTest("man is not installed")
        r = subprocess.run(["man", "-l", os.path.join(BUILD_DIR, "etcross.1")],
                           capture_output=True,
                           env=dict(os.environ, MANPAGER="cat", PAGER="cat"))
        self.assertEqual(r.returncode, 0, r.stderr)
        for section in [b"SYNOPSIS", b"OPTIONS", b"INPUT FORMAT",
                        b"OUTPUT FILES", b"CHECKS", b"EXIT STATUS",
                        b"EXAMPLES"]:
            self.assertIn(section, r.stdout)
        # No troff warning: a broken request or escape shows as text.
        r = subprocess.run(["man", "--warnings=w", "-l",
                            os.path.join(BUILD_DIR, "etcross.1")],
                           capture_output=True,
                           env=dict(os.environ, MANPAGER="cat", PAGER="cat",
                                    MANWIDTH="80"))
        self.assertEqual((r.returncode, r.stderr), (0, b""))


# The status that CTest reads as "skipped" (SKIP_RETURN_CODE in
# tests/CMakeLists.txt): a group of which a test could not run here.
SKIPPED = 77


def outcome(result):
    """The group's exit status: 1 when a test failed; SKIPPED when none
    failed but one or more could not run here, each named with its reason
    (a group passes only when every one of its tests ran); else 0."""
    if not result.wasSuccessful():
        return 1
    if result.testsRun == 0:
        print("FAILED: no test ran: the group names no class of tests")
        return 1
    if not result.skipped:
        return 0
    ran = result.testsRun - len(result.skipped)
    print("SKIPPED: %d of %d tests could not run here (%d ran and passed):"
          % (len(result.skipped), result.testsRun, ran))
    for test, reason in result.skipped:
        print("SKIPPED: %s: %s" % (test.id().split(".", 1)[-1], reason))
    return SKIPPED


if __name__ == "__main__":
    PROGRAM, BUILD_DIR, SOURCE_DIR, PEAK_RSS, MAKE_STATION = (
        os.path.abspath(a) for a in sys.argv[1:6])
    main = unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2,
                         exit=False)
    sys.stdout.flush()
    sys.exit(outcome(main.result))
