"""A private desktop for a screen reader test: an X server, a D-Bus session
with the accessibility bus, speech-dispatcher speaking into its dummy module
and Orca, whose debug log comes through a pseudo-terminal so that every line
of speech arrives as soon as Orca writes it. Nothing is read from or written
to the user's own settings: every one of them lives in a temporary home.
"""

import os
import pty
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

XVFB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "xvfb.sh")


class SetupError(Exception):
    """The desktop or the screen reader could not be started."""


SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\{.*|\s.*)?$")


def _need(program):
    path = shutil.which(program) or (program if os.path.exists(program) else None)
    if not path:
        raise SetupError("%s is not installed (see A11Y_PACKAGES in tools/deps.sh)" % program)
    return path


class OrcaSession:
    def __init__(self, lang="C.UTF-8"):
        self.lang = lang
        self.home = tempfile.mkdtemp(prefix="polygcd-orca-")
        self.procs = []
        self.lines = []  # every line of Orca's debug log
        self.spoken = []  # what Orca said, in order
        self.cond = threading.Condition()
        self.env = None
        self.xvfb_dir = None

    # --- start and stop -------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _spawn(self, args, **kw):
        proc = subprocess.Popen(args, env=kw.pop("env", self.env), start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def _start(self):
        for program in ("dbus-daemon", "xdotool", "orca", "speech-dispatcher"):
            _need(program)
        launcher = _need("/usr/libexec/at-spi-bus-launcher")
        h = self.home
        for d in ("config", "data", "cache", "runtime", "orca", "tmp"):
            os.makedirs(os.path.join(h, d), mode=0o700)
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": h,
            "XDG_CONFIG_HOME": os.path.join(h, "config"),
            "XDG_DATA_HOME": os.path.join(h, "data"),
            "XDG_CACHE_HOME": os.path.join(h, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(h, "runtime"),
            "TMPDIR": os.path.join(h, "tmp"),
            "LANG": self.lang,
            "LANGUAGE": self.lang.split(".")[0],
            "LC_ALL": self.lang,
            "NO_AT_BRIDGE": "0",
            "GSETTINGS_BACKEND": "memory",
        }
        self.env = env

        # The private X server of the window tests.
        self.xvfb_dir = os.path.join(h, "xvfb")
        started = subprocess.run([XVFB, "start", self.xvfb_dir], capture_output=True, text=True)
        if started.returncode != 0:
            raise SetupError("Xvfb did not start: " + started.stderr.strip())
        with open(os.path.join(self.xvfb_dir, "display")) as f:
            env["DISPLAY"] = ":" + f.readline().strip()

        rfd, wfd = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % wfd],
                    pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(rfd, 10, "dbus-daemon did not start")

        self._spawn([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)

        # speech-dispatcher with the dummy module alone: Orca speaks, nothing sounds.
        conf = os.path.join(h, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('LogLevel 1\nLogDir "%s"\nAddModule "dummy" "sd_dummy" ""\n'
                    'DefaultModule dummy\nAudioOutputMethod "libao"\n' % os.path.join(h, "tmp"))
        socket = os.path.join(h, "runtime", "speechd.sock")
        env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self._spawn(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket,
                     "-c", "unix_socket"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._wait(lambda: os.path.exists(socket), 10, "speech-dispatcher did not start")

        # Orca runs once per user: it will not start beside another one, and
        # the test does not stop the user's own.
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                capture_output=True, text=True).stdout.split()
        if others:
            raise SetupError("another Orca of this user is running (pid %s); the test needs "
                             "its own" % ", ".join(others))
        # Orca's debug log goes to a terminal, where Python flushes each line.
        master, slave = pty.openpty()
        slave_name = os.ttyname(slave)
        orca = self._spawn(["/usr/bin/python3", _need("orca"),
                            "-u", os.path.join(h, "orca"), "--debug-file", slave_name],
                           stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.STDOUT)
        self._reader = threading.Thread(target=self._read_log, args=(master,), daemon=True)
        self._reader.start()
        os.close(slave)
        # Up once it has said it is on.
        end = time.time() + 30
        while not self.wait_spoken(r".", 0.2):
            if orca.poll() is not None or time.time() > end:
                raise SetupError("Orca did not start (%s); the end of its log:\n%s" % (
                    "exit status %s" % orca.returncode if orca.returncode is not None
                    else "silent for 30 s", "\n".join(self.lines[-40:])))

    def _read_line(self, fd, timeout, error):
        data = b""
        end = time.time() + timeout
        os.set_blocking(fd, False)
        while time.time() < end:
            try:
                chunk = os.read(fd, 4096)
            except BlockingIOError:
                time.sleep(0.05)
                continue
            if not chunk:
                break
            data += chunk
            if b"\n" in data:
                os.close(fd)
                return data.split(b"\n")[0].decode().strip()
        os.close(fd)
        raise SetupError(error)

    def _wait(self, predicate, timeout, error):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return
            time.sleep(0.05)
        raise SetupError(error)

    def _read_log(self, fd):
        buf = b""
        while True:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            buf += chunk
            *complete, buf = buf.split(b"\n")
            with self.cond:
                for raw in complete:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.lines.append(line)
                    m = SPEECH.search(line)
                    if m:
                        self.spoken.append(m.group(1))
                self.cond.notify_all()

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        self.procs = []
        if self.xvfb_dir:
            subprocess.run([XVFB, "stop", self.xvfb_dir], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.xvfb_dir = None
        shutil.rmtree(self.home, ignore_errors=True)

    # --- the program under test ------------------------------------------

    def start_program(self, path, title):
        env = dict(self.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.program_log = open(os.path.join(self.home, "tmp", "program.log"), "w+")
        self.program = self._spawn([path], env=env, stdout=self.program_log,
                                   stderr=subprocess.STDOUT)
        self._wait(lambda: self._window(title) is not None, 20,
                   "the window «%s» did not appear" % title)
        # No window manager: the test gives the window the keyboard itself.
        subprocess.run(["xdotool", "windowfocus", "--sync", self._window(title)],
                       env=self.env, check=True)

    def _window(self, title):
        r = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=self.env,
                           capture_output=True, text=True)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def program_windows(self):
        """How many of the program's windows are showing (a popup list too)."""
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)],
                           env=self.env, capture_output=True, text=True)
        return len(r.stdout.split())

    def program_output(self):
        self.program_log.flush()
        self.program_log.seek(0)
        return self.program_log.read()

    # --- keys and speech ------------------------------------------------

    def mark(self):
        with self.cond:
            return len(self.spoken)

    def keys(self, *names, delay=0.15):
        for name in names:
            subprocess.run(["xdotool", "key", "--delay", "60", name], env=self.env, check=True)
            time.sleep(delay)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "80", "--", text], env=self.env, check=True)

    def wait_spoken(self, pattern, timeout=5, since=0):
        """Waits until Orca has said something matching `pattern` (after the
        mark `since`); returns the match or None."""
        rx = re.compile(pattern)
        end = time.time() + timeout
        with self.cond:
            while True:
                for line in self.spoken[since:]:
                    m = rx.search(line)
                    if m:
                        return m
                left = end - time.time()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def settle(self, quiet=0.6, timeout=5):
        """Waits until Orca has said nothing for `quiet` seconds."""
        end = time.time() + timeout
        last = self.mark()
        still = time.time()
        while time.time() < end:
            time.sleep(0.1)
            now = self.mark()
            if now != last:
                last, still = now, time.time()
            elif time.time() - still >= quiet:
                return

    def said(self, since):
        with self.cond:
            return list(self.spoken[since:])
