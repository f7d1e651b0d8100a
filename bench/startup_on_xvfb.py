#!/usr/bin/env python3
"""Start-up of the real program as a user meets it: the installed-style binary on an
X server (xcb), from starting the process to its window being mapped, with the
program's own account service and the sign-in check on.

    python3 bench/startup_on_xvfb.py BUILD/bin/kestrova [--display :85] [--runs 5]
                                     [--library FILE]

Each run starts a fresh process in a HOME of its own (one untimed start first creates
the configuration and the store; --library copies that store in place first). The
window's mapping is seen through `xev -root -event substructure`; the process's own
CPU time at that moment comes from /proc/<pid>/stat. Prints each run and the median.

The program is run through a hard link of another name beside it: a start ends the
other running copies of its own executable, and on a shared machine those may be
someone else's.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def start_x(display, screen):
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return server
        time.sleep(0.05)
    server.kill()
    sys.exit("the X server did not start")


def one_start(program, env, timeout=30.0):
    """Seconds of wall and of the process's CPU until its window is mapped."""
    watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                               stdout=subprocess.PIPE, text=True, env=env)
    time.sleep(0.3)  # the watcher has selected its events
    started = time.monotonic()
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    wall = cpu = None
    try:
        for line in watcher.stdout:
            if line.startswith("MapNotify"):
                wall = time.monotonic() - started
                cpu = cpu_seconds(child.pid)
                break
            if time.monotonic() - started > timeout:
                break
    finally:
        watcher.kill()
        watcher.wait()
        time.sleep(0.5)
        os.killpg(child.pid, signal.SIGTERM)
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
    return wall, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--display", default=":85")
    parser.add_argument("--screen", default="1400x900x24")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--library", help="a store to copy in place of the empty one")
    args = parser.parse_args()
    program = os.path.join(os.path.dirname(os.path.abspath(args.program)),
                           f"kestrova-bench-{os.getpid()}")
    os.link(os.path.abspath(args.program), program)

    server = start_x(args.display, args.screen)
    home = tempfile.mkdtemp(prefix="kestrova-start-")
    try:
        env = dict(os.environ, HOME=home, DISPLAY=args.display, QT_QPA_PLATFORM="xcb",
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        env.pop("KESTROVA_NO_SIGN_IN_CHECK", None)
        env.pop("WAYLAND_DISPLAY", None)
        os.chdir(home)
        one_start(program, env)
        if args.library:
            stores = [os.path.join(root, name) for root, _, names in os.walk(home)
                      for name in names if name == "kestrova.db"]
            if len(stores) != 1:
                sys.exit(f"expected one kestrova.db under {home}, found {stores}")
            for suffix in ("-wal", "-shm"):
                if os.path.exists(stores[0] + suffix):
                    os.remove(stores[0] + suffix)
            shutil.copyfile(args.library, stores[0])
            one_start(program, env)  # the indexes, once
        walls, cpus = [], []
        for run in range(args.runs):
            wall, cpu = one_start(program, env)
            if wall is None:
                sys.exit(f"run {run + 1}: no window within the time bound")
            walls.append(wall)
            cpus.append(cpu)
            print(f"run {run + 1}: window mapped after {wall * 1000:.0f} ms wall, "
                  f"{cpu * 1000:.0f} ms CPU", flush=True)
        print(f"median: {statistics.median(walls) * 1000:.0f} ms wall, "
              f"{statistics.median(cpus) * 1000:.0f} ms CPU (load {os.getloadavg()[0]:.1f})")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)
        os.remove(program)


if __name__ == "__main__":
    main()
