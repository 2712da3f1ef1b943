#pragma once
// Runs the game program as a player would start it, for the tests of what it does at launch.

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string standardError;
};

// The game program with `arguments`, its standard error read to the end. `inChild` runs in
// the child just before the program starts (to change who runs it, say).
inline GameRun runGame(const std::vector<std::string>& arguments, const std::function<void()>& inChild = {}) {
    std::vector<std::string> argv{RONDA_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int errors[2];
    if (::pipe(errors) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        ::close(errors[1]);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (inChild) inChild();
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    GameRun run;
    char buffer[512];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) run.standardError.append(buffer, n);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
