// The Windows entry: the wide command line, so that arguments arrive as
// Unicode whatever the console's code page, and output in binary mode, so
// that UTF-8 bytes reach the pipe or file unchanged.
#include "cli/RunCli.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::string ToUtf8(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

struct LocalFreer {
    void operator()(LPWSTR* memory) const noexcept { LocalFree(memory); }
};

}  // namespace

int main()
{
    int argc = 0;
    const std::unique_ptr<LPWSTR, LocalFreer> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    std::vector<std::string> args;
    for (int i = 1; argv && i < argc; ++i)
        args.push_back(ToUtf8(argv.get()[i]));

    _setmode(_fileno(stdin), _O_BINARY);  // import's tables from "-" as they are
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Messages and output in the console's code page when it is Windows-1251, else UTF-8.
    const TextEncoding console = GetConsoleOutputCP() == 1251 ? TextEncoding::cp1251 : TextEncoding::utf8;
    std::optional<std::string> dataFolder;
    if (const wchar_t* folder = _wgetenv(L"KESTO_DATA"))
        dataFolder = ToUtf8(folder);
    return RunCliProcess(args, {TextEncoding::utf8, console, nullptr, dataFolder});
}
