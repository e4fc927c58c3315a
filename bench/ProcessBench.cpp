// Whole processes timed side by side: each command of a list is started in
// turn, its output read through a pipe and thrown away, and the time from
// the start to the end of the process taken; rounds interleave the commands,
// so that all of them see the same state of the machine. Prints, per
// command, its label, the median in microseconds, the bytes it wrote and
// its exit status, tab-separated.
//
//   kesto_process_bench ROUNDS COMMANDS_FILE
//
// COMMANDS_FILE: one command a line, the label first, then the program and
// its arguments, all separated by tabs.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> microseconds;
    std::size_t outputBytes = 0;
    int status = 0;
};

std::vector<Command> ReadCommands(const char* path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::vector<Command> commands;
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        Command command;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            const std::string field = line.substr(from, tab - from);
            if (command.label.empty())
                command.label = field;
            else
                command.argv.push_back(field);
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        if (command.argv.empty())
            throw std::runtime_error("no program for " + command.label);
        commands.push_back(std::move(command));
    }
    return commands;
}

// One run: started, its output drained, waited for.
double RunOnce(Command& command)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> argv;
    for (std::string& arg : command.argv)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + command.argv[0]);
    }
    static char sink[1 << 16];
    std::size_t bytes = 0;
    for (ssize_t got; (got = ::read(out[0], sink, sizeof sink)) > 0;)
        bytes += static_cast<std::size_t>(got);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    ::close(out[0]);
    command.outputBytes = bytes;
    command.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc != 3)
            throw std::runtime_error("usage: kesto_process_bench ROUNDS COMMANDS_FILE");
        const int rounds = std::stoi(argv[1]);
        std::vector<Command> commands = ReadCommands(argv[2]);
        for (Command& command : commands)  // warm the caches and the page cache
            RunOnce(command);
        for (int round = 0; round < rounds; ++round)
            for (Command& command : commands)
                command.microseconds.push_back(RunOnce(command));
        for (const Command& command : commands)
            std::printf("%s\t%.1f\t%zu\t%d\n", command.label.c_str(), Median(command.microseconds),
                        command.outputBytes, command.status);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kesto_process_bench: %s\n", error.what());
        return 1;
    }
}
