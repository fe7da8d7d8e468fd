"""A sweep of 100,000 two-layer bodies over core radius and core density on every core, with the
standard library's thread pool. Prints the bodies that match the given mass and moment of inertia
factor (see --help).

The module runs without the interpreter lock where its work is long (a table or an array of 200 or
more): there threads compute at once. A four-row body is built in about a microsecond, less than
handing the lock over would cost, so here the interpreter's own work sets the pace and threads
take about as long as one; sweep_dask.py's processes share no lock."""
import concurrent.futures
import os
import time

import two_layer_sweep as sweep


def main():
    args = sweep.arguments(__doc__)
    bodies = sweep.grid(args)
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        parts = pool.map(sweep.matches_in, sweep.chunks(bodies, args.chunk), [args] * len(bodies))
        found = [match for part in parts for match in part]
    seconds = time.perf_counter() - start
    sweep.report(found, len(bodies), args)
    print(f"# {seconds:.2f} s on {os.cpu_count()} threads", file=__import__("sys").stderr)


if __name__ == "__main__":
    main()
