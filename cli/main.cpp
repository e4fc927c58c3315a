#include "cli/LocaleEncoding.h"
#include "cli/RunCli.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // A closed pipe is told by the write's EPIPE, not by a signal that ends
    // the process with status 141: a reader gone away is no failure.
    std::signal(SIGPIPE, SIG_IGN);
    const TextEncoding terminal = LocaleEncoding();
    return RunCliProcess(std::vector<std::string>(argv + 1, argv + argc), {terminal, terminal});
}
