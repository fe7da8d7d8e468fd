"""The package's build: setuptools runs the project's CMake for the interpreter running this, and
takes the extension and the command-line programs from its install."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
PROGRAMS = ("pondera", "pndr12", "pndr20")


def project_version() -> str:
    """The version CMake's project() declares: the one place it is written."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*pondera\s+VERSION\s+([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        staged = build / "staged"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DPONDERA_TESTS=OFF",
            f"-DPONDERA_PYTHON_INSTALL_DIR={staged / 'python'}",
        ]
        try:  # the pybind11 an isolated build installs; otherwise the system's
            import pybind11

            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "-j", jobs], check=True)
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(staged), "--strip"], check=True)

        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        target.parent.mkdir(parents=True, exist_ok=True)
        built = next((staged / "python" / "pondera").glob("_pondera*"))
        if built.name != target.name:
            sys.exit(f"CMake built {built.name}, not {target.name}: is it configured for {sys.executable}?")
        shutil.copy2(built, target)
        (target.parent / "bin").mkdir(exist_ok=True)
        for program in PROGRAMS:
            shutil.copy2(staged / "bin" / program, target.parent / "bin" / program)

    def get_outputs(self) -> list:
        package = pathlib.Path(self.build_lib) / "pondera"
        return super().get_outputs() + [str(package / "bin" / p) for p in PROGRAMS]

    def copy_extensions_to_source(self) -> None:
        """An editable install: the programs beside the extension in the source folder too."""
        super().copy_extensions_to_source()
        package = pathlib.Path(self.get_finalized_command("build_py").get_package_dir("pondera"))
        shutil.copytree(pathlib.Path(self.build_lib) / "pondera" / "bin", package / "bin", dirs_exist_ok=True)


setup(
    version=project_version(),
    ext_modules=[Extension("pondera._pondera", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Not build/, which is CMake's own build folder by habit.
    options={"build": {"build_base": "build-package"}},
)
