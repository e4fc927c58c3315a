#include "cli/CodesetStream.h"
#include "cli/LocaleEncoding.h"
#include "cli/RunCli.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // A closed pipe is told by the write's EPIPE, not by a signal that ends
    // the process with status 141: a reader gone away is no failure.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> dataFolder;
    if (const char* folder = std::getenv("KESTO_DATA"))
        dataFolder = folder;
    const std::string other = LocaleOtherCodeset();
    if (other.empty()) {
        const TextEncoding terminal = LocaleEncoding();
        return RunCliProcess(args, {terminal, terminal, nullptr, dataFolder});
    }
    // KOI8-R and the like: converted through iconv, or refused when it knows none such.
    const std::optional<Codeset> codeset = Codeset::named(other);
    if (!codeset) {
        std::cerr << "kesto-cli: кодировка терминала «" << other
                  << "» незнакома; задайте локаль с UTF-8 или CP1251, например LC_ALL=C.UTF-8\n";
        return 2;
    }
    if (dataFolder)
        args.insert(args.begin(), *dataFolder);  // converted with the arguments, taken off after
    for (std::string& arg : args) {
        std::optional<std::string> utf8 = codeset->toUtf8(arg);
        if (!utf8) {
            CodesetWriter err(*std::cerr.rdbuf(), *codeset);
            std::ostream(&err) << "kesto-cli: аргумент «" << arg << "» не в кодировке терминала " << other << '\n';
            return 2;
        }
        arg = std::move(*utf8);
    }
    if (dataFolder) {
        dataFolder = std::move(args.front());
        args.erase(args.begin());
    }
    return RunCliProcess(args, {TextEncoding::utf8, TextEncoding::utf8, &*codeset, dataFolder});
}
