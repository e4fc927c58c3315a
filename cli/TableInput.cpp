/*
 * Reads a whole stream or file into memory and reports failure as a TableInputProblem. The file
 * variant only opens the file and hands it to the stream one, so both keep the same limit.
 */
#include "cli/TableInput.h"

#include "cli/TableLimits.h"

#include <cerrno>
#include <memory>

namespace {

std::error_code LastError()
{
    // stdio may fail and leave errno at 0, which would read as success; EIO stands in.
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

}  // namespace

std::optional<TableInputProblem> ReadTableInput(std::FILE* input, std::string& bytes)
{
    bytes.clear();
    char block[1 << 16];
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(block, 1, sizeof block, input);
        // Checked before the append, so bytes never passes the limit; exactly kTableFileLimit
        // bytes are still accepted.
        if (bytes.size() + got > kTableFileLimit)
            return TableInputProblem{{}, true};
        bytes.append(block, got);
        if (got < sizeof block)
            break;
    }
    // A short read is either the end or an error; ferror tells which.
    if (std::ferror(input))
        return TableInputProblem{LastError(), false};
    return std::nullopt;
}

std::optional<TableInputProblem> ReadTableInputFile(const std::filesystem::path& path, std::string& bytes)
{
    errno = 0;
#ifdef _WIN32
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file)
        return TableInputProblem{LastError(), false};
    return ReadTableInput(file.get(), bytes);
}

std::string TooLargeInput()
{
    return "больше " + std::to_string(kTableFileLimit >> 20) +
           " МиБ: такой таблицы справочника не бывает (csv всего справочника — около 3,4 МБ)";
}
