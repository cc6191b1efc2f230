#!/usr/bin/env python3
# startup: runs the game and its peer (Debian's Net puzzle) in turn under a private Xvfb and prints their start, memory, idle and drag figures.
#
#   bench/startup/startup.py [--rounds N] [--game PATH] [--baseline PATH]... [--peer PATH]
#                            [--level L | --args "ARGS"]
#
# --args replaces "--level L" with the game's own arguments: --args "" measures the
# player's usual start, on the main menu.
#
# Each round runs every program once, in the same order, so a slow spell of the
# machine falls on all of them alike. Before the rounds each program runs once
# unmeasured, so the figures are those of a second start (the game's raster cache
# and the system's file cache are warm, as for a player's every start but the first).
# Not part of CI: the figures depend on the machine and on what else runs on it.
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIGURES = [
    ("map_ms", "exec -> first mapped window (ms)"),
    ("frame_ms", "exec -> first non-blank frame (ms)"),
    ("rss_kb", "resident memory after 3 s (KB)"),
    ("idle_ticks", "CPU over 5 idle seconds (ticks)"),
    ("idle_wakeups", "wake-ups over 5 idle seconds"),
    ("drag_ticks", "CPU while dragging for 5 s (ticks)"),
]


def build_probe(out_dir):
    probe = os.path.join(out_dir, "startup_probe")
    source = os.path.join(HERE, "StartupProbe.cpp")
    subprocess.run(["g++", "-std=c++20", "-O2", "-Wall", "-Wextra", "-o", probe, source, "-lX11", "-ldl"], check=True)
    return probe


def start_xvfb():
    for number in range(91, 140):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        proc = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return proc, ":%d" % number
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
    sys.exit("startup: no Xvfb display could be started")


def run_once(probe, display, program):
    env = dict(os.environ, DISPLAY=display, **program["env"])
    env.pop("WAYLAND_DISPLAY", None)
    cmd = [probe, "--drag"] + [str(v) for v in program["drag"]] + ["--"] + program["cmd"]
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        print("startup: %s failed: %s" % (program["name"], out.stderr.strip()), file=sys.stderr)
        return None
    line = out.stdout.strip().splitlines()[-1]
    return {k: float(v) for k, v in (field.split("=") for field in line.split())}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "app", "tiliora"))
    parser.add_argument("--baseline", action="append", default=[],
                        help="an older build of the game, measured beside this one (may repeat)")
    parser.add_argument("--peer", default="/usr/games/sgt-net")
    parser.add_argument("--level", default="L220", help="the level the game opens and the drag runs on")
    parser.add_argument("--args", help="the game's arguments instead of --level (split on spaces)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tiliora-startup-")
    try:
        probe = build_probe(work)
        programs = []

        def game(name, path):
            data = os.path.join(work, name + "-data")
            cache = os.path.join(work, name + "-cache")
            os.makedirs(data)
            os.makedirs(cache)
            # The press lands on the middle piece of the board, which then goes round the board.
            start = args.args.split() if args.args is not None else ["--level", args.level]
            programs.append({"name": name, "cmd": [path] + start + ["--data-dir", data],
                             "env": {"XDG_CACHE_HOME": cache, "SDL_AUDIODRIVER": os.environ.get("SDL_AUDIODRIVER", "")},
                             "drag": (0.5, 0.466, 0.25, 0.15)})

        game("tiliora", args.game)
        for number, path in enumerate(args.baseline):
            game("baseline" + (str(number + 1) if len(args.baseline) > 1 else ""), path)
        if os.path.exists(args.peer):
            programs.append({"name": "peer", "cmd": [args.peer], "env": {"HOME": os.path.join(work, "peer-home")},
                             "drag": (0.5, 0.5, 0.25, 0.25)})
            os.makedirs(os.path.join(work, "peer-home"))
        else:
            print("startup: %s is not installed; no peer figures" % args.peer, file=sys.stderr)

        for p in programs:
            p["env"] = {k: v for k, v in p["env"].items() if v}
        xvfb, display = start_xvfb()
        try:
            for p in programs:
                run_once(probe, display, p)  # warm-up, not counted
            results = {p["name"]: [] for p in programs}
            for r in range(args.rounds):
                for p in programs:
                    figures = run_once(probe, display, p)
                    if figures:
                        results[p["name"]].append(figures)
                print("startup: round %d of %d done" % (r + 1, args.rounds), file=sys.stderr)
        finally:
            xvfb.terminate()
            xvfb.wait()

        print("cores: %d, rounds: %d, display: Xvfb 1280x1024x24, %s" % (os.cpu_count(), args.rounds,
          "arguments \"%s\"" % args.args if args.args is not None else "level " + args.level))
        peer = results.get("peer")
        for key, title in FIGURES:
            print(title)
            for p in programs:
                values = [f[key] for f in results[p["name"]]]
                if not values:
                    print("  %-9s no figures" % p["name"])
                    continue
                med = statistics.median(values)
                ratio = ""
                if peer and p["name"] != "peer":
                    peer_med = statistics.median(f[key] for f in peer)
                    ratio = "  ratio to peer %s" % ("%.2f" % (med / peer_med) if peer_med else "n/a (peer 0)")
                print("  %-9s min %9.1f  median %9.1f  max %9.1f%s" % (p["name"], min(values), med, max(values), ratio))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
