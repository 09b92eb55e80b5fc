#!/usr/bin/env python3
"""Measures the real programs in a pseudo-terminal whose output is decoded by libvterm.

  bench/terminal_measure.py [--game DIR] [--seconds S] [SECTION ...]

Sections (default: all): wakeups, startup, cpu, output, echo, roulette, memory.
  wakeups  at each waiting screen (title, help, name field, stake prompt, answer field,
           game-over table), over S seconds (default 20): the voluntary context switches
           a second of the game's thread and of the audio thread (/proc/PID/task/*/status,
           a count the machine's load does not move), and the CPU share of the process
  startup  kyscolor to the first full frame of the title page, 20 runs, with a sound
           device and with none
  cpu      the naive form for comparison: CPU share with the idle wait switched off
           (ZEKO_NO_IDLE=1) in the attract loop, at the stake prompt, on the table
  output   bytes and frames a second written while the roulette spins, nothing typed
  echo     keypress to echoed cell, 200 keys typed 40-120 ms apart into the name field
           and into the stake field with the roulette spinning
  roulette draws a second at the stake prompt, counted by a uprobe on the random
           generator (needs root and perf), with and without the idle wait
  memory   peak resident memory of the terminal program (/usr/bin/time -v), with sound
           and muted
  floor    the ratios to this machine's floor, each anchor measured beside the game in
           the same minutes (and the --before build's, runs interleaved): the CPU at the
           stake prompt against bare_wakeups' 60 Hz ppoll loop running at the same time,
           and the first full title frame against a minimal ncurses program's first
           line (median of 9 each)

Sound is on. SDL_AUDIODRIVER=dummy (the default here, --audio-driver to change) plays
through SDL with no sound card, keeping the synthesiser and its thread running in real
time. With --audio-driver '' the variable is unset and the terminal game plays through
ALSA's default device (this machine's, e.g. a PulseAudio server); --alsa-null makes that
ALSA's null device, a stand-in for a sound card with no sound server.
"""

import argparse
import ctypes
import fcntl
import os
import random
import re
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_GAME = os.path.join(os.path.dirname(HERE), "build-perf", "game")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class VTermPos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class Screen:
    """A libvterm screen fed with everything the program writes."""

    _lib = None

    def __init__(self, rows, columns):
        if Screen._lib is None:
            lib = ctypes.CDLL("libvterm.so.0")
            lib.vterm_new.restype = ctypes.c_void_p
            lib.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
            lib.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
            lib.vterm_obtain_screen.restype = ctypes.c_void_p
            lib.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
            lib.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
            lib.vterm_input_write.restype = ctypes.c_size_t
            lib.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
            lib.vterm_output_read.restype = ctypes.c_size_t
            lib.vterm_output_read.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
            lib.vterm_screen_get_cell.restype = ctypes.c_int
            lib.vterm_screen_get_cell.argtypes = [ctypes.c_void_p, VTermPos, ctypes.c_void_p]
            lib.vterm_free.argtypes = [ctypes.c_void_p]
            Screen._lib = lib
        self.lib = Screen._lib
        self.vt = self.lib.vterm_new(rows, columns)
        self.lib.vterm_set_utf8(self.vt, 1)
        self.screen = self.lib.vterm_obtain_screen(self.vt)
        self.lib.vterm_screen_reset(self.screen, 1)
        self.cell_buffer = ctypes.create_string_buffer(256)

    def feed(self, data):
        self.lib.vterm_input_write(self.vt, data, len(data))
        answer = ctypes.create_string_buffer(4096)
        n = self.lib.vterm_output_read(self.vt, answer, 4096)
        return answer.raw[:n]

    def char(self, row, column):
        """The character at (row, column), both from 1; a blank for an empty cell."""
        self.lib.vterm_screen_get_cell(self.screen, VTermPos(row - 1, column - 1), self.cell_buffer)
        code = struct.unpack_from("I", self.cell_buffer.raw, 0)[0]
        return " " if code == 0 else chr(code)

    def text(self, row, column, length):
        return "".join(self.char(row, column + i) for i in range(length))

    def close(self):
        self.lib.vterm_free(self.vt)


class Program:
    """One run of a launcher in a pseudo-terminal of ROWS x COLUMNS."""

    def __init__(self, game_dir, argv, env_extra=None, wrap=None, raw_output=False):
        env = dict(os.environ)
        env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        env.update(env_extra or {})
        env = {name: value for name, value in env.items() if value is not None}  # None: unset
        command = (wrap or []) + argv
        # posix_spawn (a vfork) rather than fork: forking this interpreter takes 10-15 ms
        # on the test machine, which would be counted as the program's start-up.
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        if raw_output:  # bytes reach the terminal as written, as the game sets it
            mode = termios.tcgetattr(slave)
            mode[1] &= ~termios.OPOST
            termios.tcsetattr(slave, termios.TCSANOW, mode)
        slave_name = os.ttyname(slave)
        here = os.getcwd()
        os.chdir(game_dir)
        try:
            self.start = time.monotonic()
            # A new session whose first terminal opened becomes its controlling one.
            self.pid = os.posix_spawnp(command[0], command, env, setsid=True, file_actions=[
                (os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
                (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        finally:
            os.chdir(here)
            os.close(slave)
        self.screen = Screen(ROWS, COLUMNS)
        self.bytes = 0
        self.reads = []  # (time, byte count) of every read from the terminal
        self.status = None

    def pump(self, timeout):
        """Reads what is there (waiting at most `timeout` s for it); False at end of output."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        now = time.monotonic()
        self.bytes += len(data)
        self.reads.append((now, len(data)))
        answer = self.screen.feed(data)
        if answer:
            os.write(self.fd, answer)
        return True

    def wait_for(self, done, seconds):
        """Pumps until done() holds; the moment it first held, or None after `seconds`."""
        end = time.monotonic() + seconds
        while True:
            if done():
                return time.monotonic()
            left = end - time.monotonic()
            if left <= 0 or not self.pump(min(left, 0.05)):
                return None

    def wait_text(self, row, column, text, seconds=30):
        if self.wait_for(lambda: self.screen.text(row, column, len(text)) == text, seconds) is None:
            raise RuntimeError(f"timed out waiting for {text!r} at ({row}, {column}); row shows "
                               f"{self.screen.text(row, 1, COLUMNS)!r}")

    def idle(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.pump(end - time.monotonic()):
                break

    def type(self, data):
        os.write(self.fd, data)

    def cpu_seconds(self):
        """User + system CPU of the program's process (every thread), from /proc."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def stop(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            end = time.monotonic() + 5
            while time.monotonic() < end:
                self.pump(0.02)
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    self.status = status
                    break
            else:
                os.kill(self.pid, signal.SIGKILL)
                _, self.status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        self.screen.close()


# --- Getting the program where it waits ---

def to_title(p):
    p.wait_text(10, 23, "≡≡≡  T  I  E  T  O  V  I  S  A  ≡≡≡")


def to_name_field(p):
    to_title(p)
    p.type(b"x")  # any key leaves the attract loop
    p.wait_text(13, 28, "1 - TIETOKONETTA VASTAAN")
    p.type(b"1")
    p.wait_text(6, 32, "PELAAJAN NIMI:")
    p.wait_for(lambda: p.screen.char(8, 32) == "*", 5)


def to_stake_prompt(p):
    to_name_field(p)
    p.type(b"abc\r")
    p.wait_text(12, 24, "ANNA PISTEMÄÄRÄ", 30)
    p.wait_text(7, 46, "X", 5)


def to_game_over_table(p):
    to_stake_prompt(p)
    p.type(b"100\r")
    # The answer field's star (it blinks: wait for its shown half).
    if p.wait_for(lambda: p.screen.char(16, 14) == "*", 60) is None:
        raise RuntimeError("the answer field did not open")
    p.type(b"zzz\r")
    p.wait_text(13, 19, "P E L I   L O P P U I ! ! !", 60)
    p.wait_text(19, 30, "PAINA JOTAIN", 20)


# --- Sections ---

def title_page_cells(game_dir):
    """The title page's visible characters as the terminal should show them."""
    with open(os.path.join(game_dir, "SCMN.000"), "rb") as f:
        page = f.read()[7:4007]  # after the 7-byte header
    cells = {}
    for i in range(2000):
        code, attr = page[2 * i], page[2 * i + 1]
        if attr & 0x80 or code < 0x21 or code == 0xFF:
            continue  # blinking (maybe in its hidden half), blank or a control picture
        cells[(i // 80 + 1, i % 80 + 1)] = bytes([code]).decode("cp437")
    return cells


def first_full_frame(args, argv, env, cells, raw_output=False, seconds=0.4):
    """Seconds from just before the fork until the read that completed the title page,
    and every byte read until then. The output is only read and timed while the
    program starts; it is decoded afterwards, so decoding it cannot delay a read."""
    p = Program(args.game, argv, env, raw_output=raw_output)
    chunks = []
    end = p.start + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0 or not select.select([p.fd], [], [], left)[0]:
            break
        try:
            data = os.read(p.fd, 65536)
        except OSError:
            break
        if not data:
            break
        chunks.append((time.monotonic(), data))
    shown = bytearray()
    moment = None
    for at, data in chunks:
        shown.extend(data)
        p.screen.feed(data)
        if all(p.screen.char(r, c) == ch for (r, c), ch in cells.items()):
            moment = at
            break
    p.stop()
    if moment is None:
        raise RuntimeError("the title page never came complete")
    return moment - p.start, bytes(shown)


def measure_startup(args, results):
    cells = title_page_cells(args.game)
    # The instrument's own share: a bare `cat` of the bytes the game wrote up to its
    # title frame (one exec, the pseudo-terminal, this script's fork and reads).
    _, title_bytes = first_full_frame(args, ["./kyscolor", "--mute"], {}, cells)
    with tempfile.NamedTemporaryFile("wb", suffix=".out") as saved:
        saved.write(title_bytes)
        saved.flush()
        floor = [first_full_frame(args, ["cat", saved.name], {}, cells, raw_output=True)[0]
                 for _ in range(args.runs)]
    # With a sound device (SDL's dummy driver) and with none: this machine's own sound
    # drivers, which find no card.
    for label, env in (("sound on", args.env), ("no sound card", {})):
        times = [first_full_frame(args, ["./kyscolor"], env, cells)[0] for _ in range(args.runs)]
        med = statistics.median(times)
        results.append((f"start-up to first full frame, {label}", "<= 20 ms",
                        f"median {med * 1000:.1f} ms (min {min(times) * 1000:.1f}, max "
                        f"{max(times) * 1000:.1f}, {len(times)} runs)", med <= 0.020))
    med = statistics.median(floor)
    results.append(("  the same bytes from `cat` (the instrument)", "(comparison)",
                    f"median {med * 1000:.1f} ms (min {min(floor) * 1000:.1f})", True))


WAITS = [("attract loop", to_title), ("stake prompt, roulette spinning", to_stake_prompt),
         ("game-over table", to_game_over_table)]


def cpu_share(args, reach, no_idle):
    p = start_game(args, no_idle)
    try:
        reach(p)
        p.idle(0.5)
        cpu0, t0 = p.cpu_seconds(), time.monotonic()
        p.idle(args.seconds)
        cpu1, t1 = p.cpu_seconds(), time.monotonic()
    finally:
        p.stop()
    return (cpu1 - cpu0) / (t1 - t0) * 100


def measure_cpu(args, results):
    """The naive form beside the game (the game's own CPU share: the wakeups section)."""
    if args.no_naive:
        return
    for name, reach in WAITS:
        naive = cpu_share(args, reach, True)
        results.append((f"CPU waiting, idle yield off (ZEKO_NO_IDLE=1): {name}", "(comparison)",
                        f"{naive:.1f} %", True))


def frames_of(reads, gap=0.004):
    """Reads closer together than `gap` are parts of one frame."""
    frames, last = 0, None
    for moment, _ in reads:
        if last is None or moment - last > gap:
            frames += 1
        last = moment
    return frames


def start_game(args, no_idle):
    """The colour launcher in the pseudo-terminal, with the idle yield on or off."""
    env = dict(args.env)
    if no_idle:
        env["ZEKO_NO_IDLE"] = "1"
    return Program(args.game, ["./kyscolor"], env)


def measure_output(args, results):
    for no_idle in (False, True):
        p = start_game(args, no_idle)
        try:
            to_stake_prompt(p)
            p.idle(0.5)
            b0, r0, t0 = p.bytes, len(p.reads), time.monotonic()
            p.idle(10)
            t1 = time.monotonic()
            rate = (p.bytes - b0) / (t1 - t0)
            fps = frames_of(p.reads[r0:]) / (t1 - t0)
        finally:
            p.stop()
        if no_idle:
            results.append(("  same, idle yield off", "(comparison)",
                            f"{rate / 1024:.2f} KB/s, {fps:.1f} frames/s", True))
        else:
            results.append(("terminal output, roulette spinning", "<= 8 KB/s, <= 60 frames/s",
                            f"{rate / 1024:.2f} KB/s, {fps:.1f} frames/s", rate <= 8192 and fps <= 60))


ECHO_FIELDS = [("name field", to_name_field, (8, 32), b"q", "Q"),  # Caps Lock is on
               ("stake field, roulette spinning", to_stake_prompt, (15, 24), b"1", "1")]


def measure_echo(args, results):
    for name, reach, (row, column), key, shown in ECHO_FIELDS:
        p = Program(args.game, ["./kyscolor"], args.env)
        latencies = []
        try:
            reach(p)
            p.idle(0.3)
            for _ in range(args.keys):
                sent = time.monotonic()
                p.type(key)
                moment = p.wait_for(lambda: p.screen.char(row, column) == shown, 2)
                if moment is None:
                    raise RuntimeError(f"a typed key was not echoed in the {name}")
                latencies.append(moment - sent)
                p.type(b"\x7f")
                p.wait_for(lambda: p.screen.char(row, column) != shown, 2)
                # Keys come at a typist's pace, at no fixed phase to the frames or the blink.
                p.idle(random.uniform(0.04, 0.12))
        finally:
            p.stop()
        latencies.sort()
        p99 = latencies[min(len(latencies) - 1, int(round(0.99 * len(latencies))) - 1)]
        results.append((f"keypress to echo, {name}, p99", "<= 5 ms",
                        f"{p99 * 1000:.1f} ms (median {statistics.median(latencies) * 1000:.1f} ms, "
                        f"{len(latencies)} keys)", p99 <= 0.005))


def measure_roulette(args, results):
    """Counts the draws with a uprobe on the generator (root and perf needed): while the
    stake field waits, every draw is one roulette spin."""
    program = os.path.join(args.game, "kysmain")
    symbols = subprocess.run(["nm", program], capture_output=True, text=True).stdout
    match = re.search(r"^([0-9a-f]+) T _ZN4zeko6Random4NextEv$", symbols, re.M)
    if not match:
        raise RuntimeError("no zeko::Random::Next in kysmain")
    event = "probe_kysmain:zeko_draw"
    subprocess.run(["perf", "probe", "-q", "-d", event], capture_output=True)
    added = subprocess.run(["perf", "probe", "-q", "-x", program, "--add",
                            f"zeko_draw=0x{match.group(1)}"], capture_output=True, text=True)
    if added.returncode != 0:
        raise RuntimeError("perf probe failed: " + added.stderr.strip()[:150])
    try:
        for no_idle in (False, True):
            p = start_game(args, no_idle)
            try:
                to_stake_prompt(p)
                p.idle(0.5)
                counter = subprocess.Popen(["perf", "stat", "-x", ",", "-e", event, "-p", str(p.pid),
                                            "--", "sleep", "10"], stderr=subprocess.PIPE, text=True)
                while counter.poll() is None:
                    p.pump(0.05)
                report = counter.stderr.read()
            finally:
                p.stop()
            count = re.search(r"^(\d+),", report, re.M)
            if not count:
                raise RuntimeError("no count from perf stat: " + report.strip()[:150])
            rate = int(count.group(1)) / 10
            if no_idle:
                results.append(("  same, idle yield off", "(comparison)", f"{rate:.0f} draws/s", True))
            else:
                results.append(("roulette draws (uprobe, 10 s)", "once a frame: <= 70/s",
                                f"{rate:.0f} draws/s", rate <= 70))
    finally:
        subprocess.run(["perf", "probe", "-q", "-d", event], capture_output=True)


def thread_switches(pid):
    """Voluntary context switches of each thread of `pid`: {tid: (name, count)}. Each is
    one sleep and wake-up of the thread; unlike preemptions, the machine's load does not
    move the count."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                status = f.read()
        except OSError:
            continue
        name = re.search(r"^Name:\s*(.*)$", status, re.M).group(1)
        count = int(re.search(r"^voluntary_ctxt_switches:\s*(\d+)$", status, re.M).group(1))
        threads[int(tid)] = (name, count)
    return threads


def thread_cpu(pid):
    """Nanoseconds each thread of `pid` has run ({tid: ns}), from the scheduler's own
    account (/proc/PID/task/TID/schedstat): exact, where /proc/PID/stat counts 10 ms ticks."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[int(tid)] = int(f.read().split()[0])
        except OSError:
            continue
    return times


def to_help_page(p):
    to_name_field(p)
    p.type(b"\x1bOP")  # F1
    p.wait_for(lambda: p.screen.text(1, 1, COLUMNS) != "" and p.screen.char(8, 32) != "*", 5)
    p.idle(1)


def to_answer_field(p):
    to_stake_prompt(p)
    p.type(b"100\r")
    if p.wait_for(lambda: p.screen.char(16, 14) == "*", 60) is None:
        raise RuntimeError("the answer field did not open")


SCREENS = [("title (attract loop)", to_title, 10), ("help page", to_help_page, 10),
           ("name field", to_name_field, 10), ("stake prompt, roulette spinning", to_stake_prompt, 70),
           ("answer field", to_answer_field, 10), ("game-over table", to_game_over_table, 10)]


def measure_wakeups(args, results):
    """Wake-ups a second of the game's thread and of the audio thread at each waiting
    screen, with the CPU share of the whole process over the same time."""
    seconds = args.seconds
    for name, reach, target in SCREENS:
        p = start_game(args, False)
        try:
            reach(p)
            p.idle(1.0)
            before, cpu0, t0 = thread_switches(p.pid), thread_cpu(p.pid), time.monotonic()
            p.idle(seconds)
            after, cpu1, t1 = thread_switches(p.pid), thread_cpu(p.pid), time.monotonic()
        finally:
            p.stop()
        span = t1 - t0
        main = (after[p.pid][1] - before[p.pid][1]) / span
        others = sorted(((after[t][1] - before.get(t, (n, 0))[1]) / span, n)
                        for t, (n, _) in after.items() if t != p.pid)
        audio = others[-1][0] if others else 0.0
        # A sound server's client library may keep a thread of its own (PulseAudio's
        # "threaded-ml"): each thread is shown, the busiest is the one held to the target.
        threads = ", ".join(f"{n} {rate:.1f}/s" for rate, n in reversed(others) if rate >= 0.5)
        share = {t: (cpu1[t] - cpu0.get(t, 0)) / 1e9 / span * 100 for t in cpu1}
        game_cpu = share.get(p.pid, 0.0)
        other_cpu = sum(v for t, v in share.items() if t != p.pid)
        cpu = game_cpu + other_cpu
        results.append((f"wake-ups: {name}", f"game <= {target}/s, audio <= 25/s",
                        f"game {main:.1f}/s, audio {audio:.1f}/s ({threads})",
                        main <= target and audio <= 25))
        results.append((f"  CPU, {name}", "<= 0.3 % of a core",
                        f"{cpu:.2f} % (game {game_cpu:.2f}, audio {other_cpu:.2f})", cpu <= 0.3))


def sound_output(args):
    if args.audio_driver:
        return f"SDL, {args.audio_driver}"
    return "ALSA, null device" if args.alsa_null else "ALSA, default device"


def measure_memory(args, results):
    for label, argv in (("with sound", ["./kyscolor"]), ("muted", ["./kyscolor", "--mute"])):
        with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
            p = Program(args.game, argv, args.env, wrap=["/usr/bin/time", "-v", "-o", report.name])
            try:
                to_stake_prompt(p)
                p.idle(3)
            finally:
                # Ctrl+C ends the game (raw mode delivers it as a key), then time reports.
                p.type(b"\x03")
                p.wait_for(lambda: False, 3)
                p.stop()
            text = report.read()
        match = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
        if not match:
            raise RuntimeError("no figure from /usr/bin/time:\n" + text)
        kb = int(match.group(1))
        if argv == ["./kyscolor"]:
            label += f" ({sound_output(args)})"
        results.append((f"peak memory, terminal, {label}", "<= 8 MiB", f"{kb / 1024:.1f} MiB",
                        kb <= 8 * 1024))


def stake_prompt_share(args, game_dir):
    """CPU share (all threads) of the game at the stake prompt and of a bare 60 Hz ppoll
    loop running beside it over the same 10 s."""
    p = Program(game_dir, ["./kyscolor"], args.env)
    try:
        to_stake_prompt(p)
        p.idle(1.0)
        bare = subprocess.Popen([args.bare_wakeups, "--ppoll", "60"], stdout=subprocess.PIPE,
                                text=True)
        cpu0, t0 = thread_cpu(p.pid), time.monotonic()
        while bare.poll() is None:
            p.pump(0.05)
        cpu1, t1 = thread_cpu(p.pid), time.monotonic()
        floor = float(bare.stdout.read())
    finally:
        p.stop()
    game = sum(cpu1[t] - cpu0.get(t, 0) for t in cpu1) / 1e9 / (t1 - t0) * 100
    return game, floor


def title_frame_times(args, game_dir, cells, floor_cells):
    """Seconds to the first full title frame, and to a minimal ncurses program's line
    started just before it."""
    floor, _ = first_full_frame(args, [args.minimal_curses], {}, floor_cells)
    game, _ = first_full_frame(argparse.Namespace(game=game_dir), ["./kyscolor"], args.env, cells)
    return game, floor


def measure_floor(args, results):
    builds = [("after", args.game)] + ([("before", args.before)] if args.before else [])
    text = "The first line of a minimal ncurses program"
    floor_cells = {(1, 1 + i): ch for i, ch in enumerate(text) if ch != " "}
    cells = title_page_cells(args.game)
    shares = {label: [] for label, _ in builds}
    for _ in range(args.cpu_runs):
        for label, game_dir in builds:
            shares[label].append(stake_prompt_share(args, game_dir))
    for label, _ in builds:
        ratios = sorted(g / f for g, f in shares[label])
        runs = ", ".join(f"{g:.2f}/{f:.2f}" for g, f in shares[label])
        results.append((f"stake prompt CPU / bare 60 Hz ppoll ({label})", "<= 1.5",
                        f"{statistics.median(ratios):.2f}x (game/bare %: {runs})",
                        statistics.median(ratios) <= 1.5))
    times = {label: [] for label, _ in builds}
    for _ in range(9):
        for label, game_dir in builds:
            times[label].append(title_frame_times(args, game_dir, cells, floor_cells))
    for label, _ in builds:
        game = statistics.median(g for g, _ in times[label])
        floor = statistics.median(f for _, f in times[label])
        results.append((f"first title frame / minimal ncurses ({label})", "<= 1.5",
                        f"{game / floor:.2f}x ({game * 1000:.1f} / {floor * 1000:.1f} ms, "
                        f"medians of 9)", game / floor <= 1.5))


SECTIONS = {"wakeups": measure_wakeups, "startup": measure_startup, "cpu": measure_cpu, "output": measure_output,
            "echo": measure_echo, "roulette": measure_roulette,
            "memory": measure_memory, "floor": measure_floor}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=DEFAULT_GAME, help="folder of the built programs")
    parser.add_argument("--seconds", type=float, default=20, help="CPU sampling time")
    parser.add_argument("--runs", type=int, default=20, help="start-up runs")
    parser.add_argument("--keys", type=int, default=200, help="keys for the echo latency")
    parser.add_argument("--no-naive", action="store_true",
                        help="skip the comparison runs with the idle yield off")
    parser.add_argument("--audio-driver", default="dummy",
                        help="SDL_AUDIODRIVER ('' unsets it: the terminal plays through ALSA)")
    parser.add_argument("--alsa-null", action="store_true",
                        help="ALSA's default device is its null device")
    parser.add_argument("--before", help="folder of an earlier build, measured beside (floor)")
    parser.add_argument("--cpu-runs", type=int, default=3, help="stake prompt runs (floor)")
    parser.add_argument("--bench", default=None,
                        help="folder of bare_wakeups and minimal_curses (default: GAME/../bench)")
    parser.add_argument("sections", nargs="*", choices=[[]] + list(SECTIONS), default=[])
    args = parser.parse_args()
    args.env = {"SDL_AUDIODRIVER": args.audio_driver or None}
    bench = os.path.abspath(args.bench or os.path.join(args.game, "..", "bench"))
    args.bare_wakeups = os.path.join(bench, "bare_wakeups")
    args.minimal_curses = os.path.join(bench, "minimal_curses")
    if args.alsa_null:
        conf = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
        conf.write("pcm.!default { type null }\n")
        conf.close()
        args.env["ALSA_CONFIG_PATH"] = conf.name
    results = []
    for name in args.sections or list(SECTIONS):
        try:
            SECTIONS[name](args, results)
        except RuntimeError as error:
            results.append((f"{name}: FAILED", "", str(error)[:200], False))
    if args.alsa_null:
        os.unlink(args.env["ALSA_CONFIG_PATH"])
    print(f"| {'what':46} | {'target':26} | {'measured':50} | met |")
    print(f"|{'-' * 48}|{'-' * 28}|{'-' * 52}|-----|")
    for what, target, measured, ok in results:
        print(f"| {what:46} | {target:26} | {measured:50} | {'yes' if ok else 'NO':3} |")
    return 0 if all(ok for *_, ok in results) else 1


if __name__ == "__main__":
    sys.exit(main())
