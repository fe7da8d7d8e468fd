"""Two-layer bodies (a core and a mantle of constant densities) over a grid of core radius and
core density: the ones whose mass and moment of inertia factor match given values. The sweep is
cut into chunks, each computed on its own: sweep_threads.py runs `matches_in` on the chunks on a
thread pool; sweep_dask.py makes the bodies and sends them (a body pickles as its table) to
`matching` on a dask.distributed cluster."""
import argparse
import math

import pondera

EARTH_RADIUS = 6.371e6  # m


def add_arguments(parser):
    parser.add_argument("--bodies", type=int, default=100_000, help="about this many bodies (default 100000)")
    parser.add_argument("--radius", type=float, default=EARTH_RADIUS, help="outside radius, m")
    parser.add_argument("--mantle-density", type=float, default=4000.0, help="kg/m^3")
    parser.add_argument("--core-radius", type=float, nargs=2, default=(0.2, 0.8), metavar=("FROM", "TO"),
                        help="range of the core radius as a fraction of the radius")
    parser.add_argument("--core-density", type=float, nargs=2, default=(6000.0, 16000.0), metavar=("FROM", "TO"),
                        help="range of the core density, kg/m^3")
    parser.add_argument("--mass", type=float, default=5.972e24, help="the mass to match, kg")
    parser.add_argument("--moment", type=float, default=0.3307, help="the I/(M R^2) to match")
    parser.add_argument("--tolerance", type=float, default=0.002, help="relative, for both (default 0.002)")
    parser.add_argument("--chunk", type=int, default=2000, help="bodies per task")
    return parser


def arguments(description):
    return add_arguments(argparse.ArgumentParser(description=description)).parse_args()


def grid(args):
    """The (core radius, core density) of every body: n by n values, n * n about args.bodies."""
    n = max(2, math.isqrt(args.bodies))

    def steps(lo, hi):
        return [lo + (hi - lo) * i / (n - 1) for i in range(n)]

    return [(x * args.radius, d) for x in steps(*args.core_radius) for d in steps(*args.core_density)]


def chunks(bodies, size):
    return [bodies[i:i + size] for i in range(0, len(bodies), size)]


def body(core_radius, core_density, args):
    return pondera.Body.from_table([0, core_radius, core_radius, args.radius],
                                   [core_density, core_density, args.mantle_density, args.mantle_density])


def matches_in(chunk, args):
    """The bodies of a chunk of (core radius, core density) that match."""
    return matching([(core_radius, core_density, body(core_radius, core_density, args))
                     for core_radius, core_density in chunk], args)


def matching(bodies, args):
    """Of (core radius, core density, body), the ones that match, as (core radius, core density,
    mass, I/(M R^2))."""
    found = []
    for core_radius, core_density, made in bodies:
        mass, moment = made.mass, made.moment_of_inertia_factor
        if abs(mass / args.mass - 1) <= args.tolerance and abs(moment / args.moment - 1) <= args.tolerance:
            found.append((core_radius, core_density, mass, moment))
    return found


def report(found, count, args):
    print(f"{count} two-layer bodies of radius {args.radius:g} m, mantle {args.mantle_density:g} kg/m^3; "
          f"{len(found)} within {args.tolerance:g} of M = {args.mass:g} kg and I/(M R^2) = {args.moment:g}:")
    print(f"{'core radius km':>15} {'core density kg/m^3':>20} {'mass kg':>12} {'I/(M R^2)':>10}")
    for core_radius, core_density, mass, moment in sorted(found):
        print(f"{core_radius / 1e3:15.1f} {core_density:20.1f} {mass:12.5g} {moment:10.5f}")
