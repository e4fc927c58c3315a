#include "cli/DataFolder.h"

#include "cli/DataFileNames.h"

#include "directory/DirectoryLoader.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

std::error_code LastError()
{
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> CreateForWriting(const fs::path& path)
{
#ifdef _WIN32
    return std::unique_ptr<std::FILE, FileCloser>(_wfopen(path.c_str(), L"wb"));
#else
    return std::unique_ptr<std::FILE, FileCloser>(std::fopen(path.c_str(), "wb"));
#endif
}

// A file in the making under a name of its own beside its real one; removed
// with the object unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path finalPath) : finalPath_(std::move(finalPath)) {}
    ~TemporaryFile()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::optional<FileProblem> write(std::string_view bytes)
    {
        std::random_device random;
        std::error_code probe;
        do {
            path_ = finalPath_;
            path_ += ".kesto-" + std::to_string(random()) + ".tmp";
        } while (fs::exists(path_, probe));
        errno = 0;
        std::unique_ptr<std::FILE, FileCloser> file = CreateForWriting(path_);
        if (!file) {
            const std::error_code reason = LastError();
            path_.clear();
            return FileProblem{finalPath_, reason};
        }
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
            return FileProblem{finalPath_, LastError()};
        if (std::fclose(file.release()) != 0)
            return FileProblem{finalPath_, LastError()};
        return std::nullopt;
    }

    std::optional<FileProblem> moveIntoPlace()
    {
        std::error_code reason;
        fs::rename(path_, finalPath_, reason);
        if (reason)
            return FileProblem{finalPath_, reason};
        path_.clear();
        return std::nullopt;
    }

private:
    fs::path finalPath_;
    fs::path path_;
};

}  // namespace

std::optional<FileProblem> ReadWholeFile(const fs::path& path, std::string& bytes)
{
    errno = 0;
#ifdef _WIN32
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file)
        return FileProblem{path, LastError()};
    bytes.clear();
    char block[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file.get());
        bytes.append(block, got);
        if (got < sizeof block)
            break;
    }
    if (std::ferror(file.get()))
        return FileProblem{path, LastError()};
    return std::nullopt;
}

std::vector<fs::path> DataFilesIn(const fs::path& folder)
{
    std::vector<fs::path> present;
    for (const char* name : {kRecordFileName, kStreetFileName})
        for (const fs::path& path : NamesDifferingInCase(folder, name))
            present.push_back(path);
    return present;
}

std::optional<FileProblem> WriteDataFiles(const fs::path& folder, std::string_view recordBytes,
                                          std::string_view streetBytes)
{
    std::error_code reason;
    fs::create_directories(folder, reason);
    if (reason)
        return FileProblem{folder, reason};
    TemporaryFile records(folder / kRecordFileName);
    TemporaryFile streets(folder / kStreetFileName);
    if (auto problem = records.write(recordBytes))
        return problem;
    if (auto problem = streets.write(streetBytes))
        return problem;
    if (auto problem = records.moveIntoPlace())
        return problem;
    return streets.moveIntoPlace();
}
