# GNU MPFR and GMP, a test dependency only (an independent check, never linked into a product):
# found once, as the target pondera_mpfr, for the tests and fuzzers that compare against them.
find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)
find_library(GMP_LIBRARY gmp)
if(MPFR_INCLUDE_DIR AND MPFR_LIBRARY AND GMP_LIBRARY)
  add_library(pondera_mpfr INTERFACE)
  target_include_directories(pondera_mpfr SYSTEM INTERFACE ${MPFR_INCLUDE_DIR})
  target_link_libraries(pondera_mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
else()
  message(STATUS "MPFR not found (apt-get install libmpfr-dev): the tests against it are left out")
endif()
