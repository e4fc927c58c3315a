#include "cli/RunCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? code : 2;
}
