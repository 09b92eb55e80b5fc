#!/usr/bin/env python3
"""Wall time of `kysmain --version` and `kysmain --help`: what a program that loads no
SDL pays to start. bench/startup_times.py PATH_TO_KYSMAIN [RUNS]"""
import statistics
import subprocess
import sys
import time

runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
for option in ("--version", "--help"):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([sys.argv[1], option], stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    print(f"kysmain {option}: median {statistics.median(times):.1f} ms, min {min(times):.1f} ms")
