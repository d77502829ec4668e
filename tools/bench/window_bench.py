#!/usr/bin/env python3
"""Start-up and idle cost of the launcher window against a minimal SDL3 +
Dear ImGui + OpenGL program built from the same libraries, under one Xvfb.

usage: tools/bench/window_bench.py [build-dir] [runs]   (default build/release, 3)

Start-up: process start to the first presented frame ("vk:first_swap").
Idle: processor time (user + system) over 10 seconds on the dashboard.
Each program runs `runs` times, the two taking turns; the medians are compared,
and for start-up also the best runs (the least disturbed on a busy machine).
The machine's load average is printed with the figures.
"""
import os, shutil, statistics, subprocess, sys, tempfile, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release"))
IDLE_SECONDS = 10
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def measure(argv, cwd, env):
    start = time.monotonic()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    startup = None
    for line in proc.stderr:
        if "vk:first_swap" in line:
            startup = time.monotonic() - start
            break
    if startup is None:
        proc.kill()
        raise SystemExit(f"{argv[0]} never presented a frame")
    time.sleep(1.0)  # let the first frames settle
    before = cpu_seconds(proc.pid)
    time.sleep(IDLE_SECONDS)
    idle = (cpu_seconds(proc.pid) - before) / IDLE_SECONDS
    proc.terminate()
    proc.stderr.close()
    proc.wait(timeout=20)
    return startup, idle


def free_display():
    """A display number no other X server (another bench, a test run) holds."""
    for n in range(300 + os.getpid() % 200, 900):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return f":{n}"
    raise SystemExit("no free X display number")


def demo_install(tmp):
    root = os.path.join(tmp, "install")
    os.makedirs(os.path.join(root, "kit"))
    os.makedirs(os.path.join(root, "game"))
    shutil.copy(os.path.join(BUILD, "shell", "LarkmoorNative"), root)
    shutil.copy(os.path.join(BUILD, "tools", "stand_in_game", "cobalt_runner"), os.path.join(root, "game"))
    for part in ("fonts", "img"):
        shutil.copytree(os.path.join(BUILD, "assets", part), os.path.join(root, "assets", part))
    with open(os.path.join(root, "game", "built.txt"), "w") as f:
        f.write("0.1\n")
    return root


def main():
    with tempfile.TemporaryDirectory() as tmp:
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        try:
            env = dict(os.environ, DISPLAY=display, LNG_BOOT_TIMING="1")
            env.pop("WAYLAND_DISPLAY", None)
            root = demo_install(tmp)
            floor_bin = os.path.join(BUILD, "tools", "bench", "window_floor")
            results = {"floor": [], "launcher": []}
            for _ in range(RUNS):
                results["floor"].append(measure([floor_bin], tmp, env))
                results["launcher"].append(measure([os.path.join(root, "LarkmoorNative"), "--launcher"], root, env))
        finally:
            xvfb.terminate()
            xvfb.wait()
    med = {k: (statistics.median(s for s, _ in v), statistics.median(i for _, i in v)) for k, v in results.items()}
    best = {k: min(s for s, _ in v) for k, v in results.items()}
    print(f"{RUNS} runs each; load average {os.getloadavg()[0]:.2f} at the end")
    print(f"{'program':10} {'start-up (ms)':>14} {'best (ms)':>10} {'idle CPU (% of a core)':>24}")
    for name in ("floor", "launcher"):
        s, i = med[name]
        print(f"{name:10} {s * 1000:14.1f} {best[name] * 1000:10.1f} {i * 100:24.2f}")
    fs, fi = med["floor"]
    ls, li = med["launcher"]
    print(f"ratio      {ls / fs:14.2f} {best['launcher'] / best['floor']:10.2f} "
          f"{li / fi if fi > 0 else float('inf'):24.2f}   (aims: start-up at most 1.2, idle 1.5)")


if __name__ == "__main__":
    main()
