// Each of a list of runs in a process of its own, forked from this one after its start-up: the test programs
// run the cases of a file so, and the benchmarks' smoke run each benchmark.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// In a child, returns the name it runs: the child goes on as the program would for that run alone. In this
// process, returns nothing once every child has ended; `failed` then holds the names whose process ended by a
// signal or with a status other than 0 (and, when a fork fails, every name not yet started).
inline std::optional<std::string> ForkEach(const std::vector<std::string> &names, std::vector<std::string> &failed)
{
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string &name = names[k];
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            failed.insert(failed.end(), names.begin() + std::ptrdiff_t(k), names.end());
            return std::nullopt;
        }
        if (child == 0)
            return name;
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR)
            ;
        if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed.push_back(name);
            if (WIFSIGNALED(status))
                std::printf("%s ended by signal %d\n", name.c_str(), WTERMSIG(status));
        }
    }
    return std::nullopt;
}
