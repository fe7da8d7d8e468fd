"""Prints where this interpreter imports modules installed under the prefix given.

Usage: install_dir.py PREFIX. Debian's interpreter imports /usr/lib/python3/dist-packages for the
system prefix and /usr/local/lib/python3.X/dist-packages for /usr/local; any other prefix (a user's
~/.local, a virtual environment, another interpreter's own prefix) uses the plain
PREFIX/lib/python3.X/site-packages layout.
"""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
schemes = sysconfig.get_scheme_names()
if prefix == os.path.normpath(sys.base_prefix) and "deb_system" in schemes:
    scheme = "deb_system"
elif prefix == os.path.join(os.path.normpath(sys.base_prefix), "local") and "posix_local" in schemes:
    scheme, prefix = "posix_local", sys.base_prefix  # the scheme adds the "local"
else:
    scheme = "posix_prefix" if os.name == "posix" else "nt"
print(sysconfig.get_path("platlib", scheme, vars={"base": prefix, "platbase": prefix}))
