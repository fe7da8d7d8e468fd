"""The Python side of bench/python_ratios.sh: the same loops as bench/python_loops.cpp through the
module. Usage: python_loops.py MODEL N BODIES ROWS REPEATS; prints the best times in seconds."""
import sys
import time

import numpy as np

import pondera


def best_of(repeats, run):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - start)
    return best


def main(model, n, bodies, rows, repeats):
    body = pondera.Body.model(model)
    radii = body.radius * (np.arange(n) / (n - 1))
    x = np.arange(rows) / (rows - 1)
    tables = [(6.371e6 * x, 13000.0 - 10000.0 * x + (b % 100)) for b in range(bodies)]

    def build():
        for r, d in tables:
            pondera.Body.from_table(r, d).summary()

    print(f"gravity {best_of(repeats, lambda: body.gravity(radii)):.9f}")
    print(f"pressure {best_of(repeats, lambda: body.pressure(radii)):.9f}")
    print(f"bodies {best_of(repeats, build):.9f}")


if __name__ == "__main__":
    main(sys.argv[1], *map(int, sys.argv[2:]))
