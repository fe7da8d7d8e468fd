"""A sweep of 100,000 two-layer bodies over core radius and core density on every core, with the
standard library's thread pool: the module builds each body without the interpreter lock.
Prints the bodies that match the given mass and moment of inertia factor (see --help)."""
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
