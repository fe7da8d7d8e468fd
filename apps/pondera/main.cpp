// pondera: the exact gravity of a layered body, and what the editions compute for it.
#include <new>
#include <string_view>

#include "layered/stream.hpp"
#include "portable/descriptor_io.hpp"
#include "subcommands.hpp"

using namespace pondera::layered;

namespace {

// Names are compared whole with argv[1], and argv + 1 makes the name the subcommand's own argv[0].
int dispatch(int argc, char** argv, Output& out) {
    if (argc > 1) {
        for (const pondera::app::Subcommand& subcommand : pondera::app::subcommands()) {
            if (subcommand.name == argv[1]) {
                return subcommand.run(argc - 1, argv + 1, out);
            }
        }
    }
    // A first argument that matches no name stays in place: `pondera earth.txt` hands earth.txt to
    // the report as TABLE.
    return pondera::app::runReport(argc, argv, out);
}

}  // namespace

int main(int argc, char** argv) {
    pondera::useBinaryStandardStreams();
    // Declared outside the try block, so it is still alive while a handler runs.
    Output out(1);
    try {
        return dispatch(argc, argv, out);
    } catch (const WriteFailed& failure) {
        complain({"write error: ", systemReason(failure.error)});
    } catch (const std::bad_alloc&) {
        complain({"out of memory"});
    } catch (const std::exception& error) {
        complain({error.what()});
    }
    return 1;
}
