// Before main, the option parser's static objects are built; under a tight memory limit they may
// fail to allocate, and the runtime would abort. An out-of-memory failure ends the run as it does
// in main: one line on standard error and exit status 1.
#include <cstdlib>
#include <exception>
#include <new>

#include "layered/stream.hpp"

namespace {

[[noreturn]] void terminateHandler() {
    bool outOfMemory = true;  // no exception at all: the runtime could not even allocate one
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            outOfMemory = false;
        }
    }
    if (outOfMemory) {
        pondera::layered::complain({"out of memory"});
        std::_Exit(1);
    }
    std::abort();
}

struct TerminateGuard {
    TerminateGuard() noexcept { std::set_terminate(terminateHandler); }
};

#if defined(__GNUC__)
__attribute__((init_priority(101)))
#endif
const TerminateGuard kGuard;

}  // namespace
