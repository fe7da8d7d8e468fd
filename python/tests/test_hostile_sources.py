"""Sources that wait or have odd names: the interpreter goes on, Ctrl-C stops the wait, any name."""
import os
import re
import signal
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest

import pondera

TABLE = b"0 13000\n3.48e6 9900\n3.48e6 5500\n6.371e6 3300\n"
EARTH = pondera.Body.from_table([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300])


def test_a_fifo_waits_for_its_writer_without_freezing_the_interpreter(tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    made = []
    reader = threading.Thread(target=lambda: made.append(pondera.Body.from_file(fifo)), daemon=True)
    reader.start()
    with open(fifo, "wb") as writer:  # this thread runs while the reader waits in open()
        writer.write(TABLE)
    reader.join(60)
    assert made and made[0].summary() == EARTH.summary()


def interrupted(setup):
    """What a child prints when SIGINT reaches it 0.2 s into `from_file(source)` after `setup`."""
    script = textwrap.dedent(
        f"""
        import os, signal, threading
        import pondera
        {setup}
        threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT)).start()
        try:
            pondera.Body.from_file(source)
        except KeyboardInterrupt:
            print("KeyboardInterrupt")
        """
    )
    # A wait that Ctrl-C does not stop outlives the timeout, and the test fails.
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60, check=False)
    return done.stdout.strip() or done.stderr


@pytest.mark.parametrize(
    "setup",
    [
        "read, write = os.pipe(); source = f'/dev/fd/{read}'",  # a pipe whose writer stays silent
        "import tempfile; source = os.path.join(tempfile.mkdtemp(), 'fifo'); os.mkfifo(source)",  # no writer at all
    ],
    ids=["silent_pipe", "fifo_without_writer"],
)
def test_ctrl_c_stops_a_wait_for_input(setup):
    assert interrupted(setup) == "KeyboardInterrupt"


def test_ctrl_c_stops_a_long_computation():
    script = textwrap.dedent(
        """
        import os, signal, threading, time
        import numpy as np
        import pondera
        body = pondera.Body.from_table([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300])
        radii = np.linspace(0, body.radius, 10_000_000)
        start = time.monotonic()
        body.gravity(radii)
        whole = time.monotonic() - start
        threading.Timer(whole / 20, os.kill, (os.getpid(), signal.SIGINT)).start()
        start = time.monotonic()
        try:
            body.gravity(radii)
        except KeyboardInterrupt:
            print("stopped" if time.monotonic() - start < whole / 2 else "stopped at the end")
        """
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, check=False)
    assert done.stdout.strip() == "stopped", done.stderr


@pytest.mark.parametrize("name", [b"\xff\xfe table.txt", "caf\u00e9.txt".encode(), b"plain.txt"])
def test_any_file_name_the_system_allows(tmp_path, name):
    path = os.path.join(os.fsencode(tmp_path), name)
    with open(path, "wb") as file:
        file.write(TABLE)
    for given in (path, os.fsdecode(path), type("Named", (), {"__fspath__": lambda self: path})()):
        assert pondera.Body.from_file(given).summary() == EARTH.summary()
    with open(path, "ab") as file:
        file.write(b"x\n")
    shown = os.fsdecode(path).encode("utf-8", "backslashreplace").decode()
    with pytest.raises(ValueError, match=re.escape(f"{shown}:5: ")):
        pondera.Body.from_file(path)
    with pytest.raises(FileNotFoundError) as missing:
        pondera.Body.from_file(path + b".missing")
    assert missing.value.filename == path + b".missing"
