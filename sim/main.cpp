// bv7sim: a BV7 vehicle terminal on a pseudo-terminal, for the demo, the tests and
// the benchmarks. See bv7sim --help.
#include "sim/Options.h"
#include "sim/Simulator.h"
#include "sim/StateFiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    Options options;
    OptionParser parser(options);
    std::string error;
    bool help = false;
    if (!parser.ParseCommandLine(argc, argv, error, help) || (!help && !parser.Validate(error))) {
        std::fprintf(stderr, "bv7sim: %s\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(OptionParser::HelpText().c_str(), stdout);
        return 0;
    }
    StateFiles state(options.stateDir);
    if (!state.Open(error)) {
        std::fprintf(stderr, "bv7sim: %s\n", error.c_str());
        return 1;
    }
    Simulator simulator(options, state);
    if (!simulator.Start(error)) {
        std::fprintf(stderr, "bv7sim: %s\n", error.c_str());
        return 1;
    }
    return simulator.Run();
}
