// The desktop game.

#include "app/RondaCommandLine.h"
#include "app/RondaProgram.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const RondaCommandLine commandLine = parseRondaCommandLine(arguments);
    // Missing options mean that the command line was refused; the reason is in `error`.
    if (!commandLine.options) {
        std::fprintf(stderr, "ronda: %s\n%s", commandLine.error.c_str(), rondaUsage().c_str());
        return 2;
    }
    std::error_code error;
    // The link gives the program's real path from any working directory; argv[0] serves only when
    // it can't be read.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(argv[0]);
    return runRonda(*commandLine.options, executable);
}
