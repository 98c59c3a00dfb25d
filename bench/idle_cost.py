#!/usr/bin/env python3
"""Idle cost of the hidden bell program: CPU time and wakeups per minute between bells.

Usage: bench/idle_cost.py [BUILD_DIR] [MINUTES]   (defaults: build, 5; MINUTES may be a fraction)

Makes a data folder with the delivered database filled with a busy school week
(scripts/demo-school-day.py), starts the real `tanvolet --data-dir` on the offscreen platform (no tray
there, so the window starts minimised), waits for the log's "started:" line and a few seconds more for the
start to settle, then samples /proc/PID/stat (utime + stime) and the voluntary and involuntary context
switches of every thread (/proc/PID/task/*/status) for MINUTES. Every switch away from a thread is a
sleep it woke from (or a preemption), so the sum over threads is the wakeup count.
Prints CPU ms per minute, wakeups per minute (and per thread), and exits 1 above the targets:
at most 10 ms of CPU and at most 15 wakeups per minute.
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import time

CPU_MS_PER_MINUTE = 10.0
WAKEUPS_PER_MINUTE = 15.0
SETTLE_SECONDS = 10


def cpu_ms(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime (fields 14 and 15 of the whole line)
    return ticks * 1000.0 / os.sysconf("SC_CLK_TCK")


def switches(pid):
    """Context switches of every thread, by thread id: (name, voluntary + involuntary)."""
    result = {}
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            status = dict(line.split(":", 1) for line in (task / "status").read_text().splitlines()
                          if ":" in line)
        except OSError:
            continue  # the thread ended meanwhile
        count = int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"])
        result[task.name] = (status["Name"].strip(), count)
    return result


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    minutes = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    binary = build / "tanvolet"
    repo = pathlib.Path(__file__).resolve().parent.parent
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=f"{data}/config",
                   XDG_RUNTIME_DIR=data, TANVOLET_AUDIO_SINK="fakesink sync=true", LANG="C.UTF-8")
        subprocess.run([binary, "--data-dir", data, "--create-database"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([sys.executable, repo / "scripts/demo-school-day.py", data], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        log = pathlib.Path(data, "logs", time.strftime("%Y-%m-%d") + ".log")
        program = subprocess.Popen([binary, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            while not (log.exists() and "\tstarted:" in log.read_text(errors="replace")):
                if program.poll() is not None or time.monotonic() > deadline:
                    print("the program did not start")
                    return 2
                time.sleep(0.2)
            time.sleep(SETTLE_SECONDS)
            lines_before = len(log.read_text(errors="replace").splitlines())
            cpu0, sw0, t0 = cpu_ms(program.pid), switches(program.pid), time.monotonic()
            time.sleep(minutes * 60)
            cpu1, sw1, t1 = cpu_ms(program.pid), switches(program.pid), time.monotonic()
            logged = log.read_text(errors="replace").splitlines()[lines_before:]
        finally:
            program.terminate()
            program.wait(timeout=30)
    elapsed = (t1 - t0) / 60.0
    per_thread = []
    for tid, (name, count) in sw1.items():
        delta = count - sw0.get(tid, (name, 0))[1]
        per_thread.append((delta / elapsed, name, tid))
    # Threads that ended during the window still woke up: their last count is lost; say so.
    ended = sorted(set(sw0) - set(sw1))
    cpu_rate = (cpu1 - cpu0) / elapsed
    wake_rate = sum(rate for rate, _, _ in per_thread)
    print(f"measured {elapsed:.2f} min with the window hidden")
    for rate, name, tid in sorted(per_thread, reverse=True):
        print(f"  thread {tid:>7} {name:<16} {rate:8.1f} wakeups/min")
    if ended:
        print(f"  threads that ended meanwhile (not counted): {', '.join(ended)}")
    print(f"  log lines meanwhile: {len(logged)}" + (f" (last: {logged[-1]})" if logged else ""))
    print(f"cpu: {cpu_rate:.1f} ms/min (target <= {CPU_MS_PER_MINUTE:g})")
    print(f"wakeups: {wake_rate:.1f} /min (target <= {WAKEUPS_PER_MINUTE:g})")
    return 0 if cpu_rate <= CPU_MS_PER_MINUTE and wake_rate <= WAKEUPS_PER_MINUTE else 1


if __name__ == "__main__":
    sys.exit(main())
