"""The same sweep as sweep_threads.py on dask.distributed: a LocalCluster of worker processes here;
give --scheduler ADDRESS to run it unchanged on a cluster whose workers can import pondera and this
folder's two_layer_sweep. The bodies are made here and sent to the workers, which pickle them as
their tables. Prints the bodies that match the given mass and moment of inertia."""
import os
import pathlib
import sys
import time

import two_layer_sweep as sweep


def main():
    parser = sweep.add_arguments(__import__("argparse").ArgumentParser(description=__doc__))
    parser.add_argument("--scheduler", help="a running scheduler's address (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=os.cpu_count(), help="LocalCluster processes")
    args = parser.parse_args()
    # Worker processes import the sweep (and pondera) as this process does.
    here = str(pathlib.Path(__file__).resolve().parent)
    os.environ["PYTHONPATH"] = os.pathsep.join(p for p in (here, os.environ.get("PYTHONPATH")) if p)

    from dask.distributed import Client, LocalCluster

    bodies = sweep.grid(args)
    made = [[(radius, density, sweep.body(radius, density, args)) for radius, density in chunk]
            for chunk in sweep.chunks(bodies, args.chunk)]
    cluster = None if args.scheduler else LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                                       processes=True, dashboard_address=None)
    with Client(args.scheduler or cluster) as client:
        start = time.perf_counter()
        parts = client.gather(client.map(sweep.matching, made, args=args, pure=False))
        seconds = time.perf_counter() - start
    if cluster is not None:
        cluster.close()
    found = [match for part in parts for match in part]
    sweep.report(found, len(bodies), args)
    print(f"# {seconds:.2f} s on {args.workers} workers", file=sys.stderr)


if __name__ == "__main__":
    main()
