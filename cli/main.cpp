#include "cli/LocaleEncoding.h"
#include "cli/RunCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const TextEncoding terminal = LocaleEncoding();
    return RunCliProcess(std::vector<std::string>(argv + 1, argv + argc), {terminal, terminal});
}
