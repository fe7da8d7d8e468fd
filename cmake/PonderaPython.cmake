# The Python module is built for one named interpreter: Debian's /usr/bin/python3 unless
# Python3_EXECUTABLE names another (a python3 earlier on PATH is not what the system imports).
# It is built when that interpreter's development files and pybind11 are found.
option(PONDERA_PYTHON "Build the Python module pondera (needs pybind11 and Python 3's development files)" ON)
set(PONDERA_PYTHON_MODULE OFF)
if(NOT PONDERA_PYTHON OR CMAKE_CROSSCOMPILING OR PONDERA_FUZZ)
  return()
endif()
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the module is built for")
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
if(Python3_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()
if(Python3_FOUND AND pybind11_FOUND)
  set(PONDERA_PYTHON_MODULE ON)
  # The module is a shared object that links the project's static libraries; nothing interposes
  # their functions, so position-independent code may inline them as before.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_compile_options(pondera_options INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-semantic-interposition>)
  message(STATUS "Python ${Python3_VERSION} and pybind11 found: the Python module pondera is for ${Python3_EXECUTABLE}")
else()
  message(STATUS "Python 3's development files or pybind11 not found for ${Python3_EXECUTABLE} "
                 "(apt-get install python3-dev pybind11-dev python3-numpy): the Python module is left out")
endif()
