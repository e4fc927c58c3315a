/*
 * Turns csv into xlsx bytes and xlsx bytes into table rows by way of a shared module opened at run
 * time. Both calls go through one process-wide WorkbookModule, hand the module plain pointers and
 * a sink, and get back a status with one buffer: a workbook, encoded rows or a message. Failures
 * come back as text for the user. On Windows the same functions only answer that xlsx is not
 * supported.
 */
#include "cli/XlsxFile.h"

#include "cli/XlsxWire.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

using Sink = void (*)(void* context, const char* bytes, std::size_t size);
using ReadEntry = int (*)(const char*, std::size_t, const char*, Sink, void*);
using WriteEntry = int (*)(const char*, std::size_t, const char*, const char*, Sink, void*);

// Copies the bytes, since the module's buffer is gone once its entry point returns. If the copy
// throws for lack of memory, the module's own catch turns that into status 2.
void Keep(void* context, const char* bytes, std::size_t size)
{
    static_cast<std::string*>(context)->assign(bytes, size);
}

// The workbook module, loaded the first time a workbook is read or written:
// the libraries it needs cost a start-up that every other command would pay.
// Looked for beside the program (the build tree), where the package puts it,
// and where the build made it; never in the current folder.
class WorkbookModule {
public:
    static const WorkbookModule& Get()
    {
        // Built once, on first use, so a failed search is remembered too and not repeated.
        static const WorkbookModule module;
        return module;
    }
    bool loaded() const noexcept { return read_ != nullptr && write_ != nullptr; }
    ReadEntry read() const noexcept { return read_; }
    WriteEntry write() const noexcept { return write_; }

private:
    WorkbookModule()
    {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        std::vector<std::filesystem::path> places;
        // With the program at /usr/bin/kesto-cli this gives /usr/bin/kesto-xlsx.so, then
        // /usr/lib/kesto/kesto-xlsx.so.
        if (!error) {
            places.push_back(program / "kesto-xlsx.so");
            places.push_back(program.parent_path() / "lib" / "kesto" / "kesto-xlsx.so");
        }
#ifdef KESTO_XLSX_MODULE_BUILT
        places.emplace_back(KESTO_XLSX_MODULE_BUILT);
#endif
        for (const std::filesystem::path& place : places) {
            if (!std::filesystem::is_regular_file(place, error))
                continue;
            // RTLD_NOW makes a missing library or function fail here, where the next place can
            // still be tried, and not in the middle of a call.
            handle_ = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle_ == nullptr)
                continue;
            // dlsym checks no types: ReadEntry and WriteEntry must match the extern "C" functions
            // in XlsxModule.cpp by hand.
            read_ = reinterpret_cast<ReadEntry>(dlsym(handle_, "kesto_xlsx_read"));
            write_ = reinterpret_cast<WriteEntry>(dlsym(handle_, "kesto_xlsx_from_csv"));
            if (loaded())
                return;
            // One of the two pointers may still be set here; loaded() asks for both, so it is not
            // called.
            dlclose(handle_);
            handle_ = nullptr;
        }
    }

    void* handle_ = nullptr;  // kept to the end of the process: its code may still be on a stack
    ReadEntry read_ = nullptr;
    WriteEntry write_ = nullptr;
};

constexpr const char* kNoModule =
    "модуль книг xlsx (kesto-xlsx.so) не найден рядом с kesto-cli: переустановите пакет или сохраните лист как csv";

}  // namespace

bool XlsxAvailable()
{
    return WorkbookModule::Get().loaded();
}

std::string XlsxFromCsv(std::string_view csv, const char* sheetName, const std::filesystem::path& workFile,
                        std::string& bytes)
{
    const WorkbookModule& module = WorkbookModule::Get();
    if (!module.loaded())
        return kNoModule;
    std::string out;
    const int status = module.write()(csv.data(), csv.size(), sheetName, workFile.c_str(), Keep, &out);
    // The caller's bytes change only on success; on status 1 the same buffer holds the problem.
    if (status == 0) {
        bytes = std::move(out);
        return {};
    }
    return status == 1 ? out : "не хватило памяти, чтобы записать книгу xlsx";
}

TableRows ReadXlsx(std::string_view bytes, std::string_view name)
{
    const WorkbookModule& module = WorkbookModule::Get();
    if (!module.loaded())
        return {{}, std::string(name) + ": " + kNoModule};
    std::string out;
    // The module takes a C string, and a string_view need not end in a zero.
    const std::string terminated(name);
    const int status = module.read()(bytes.data(), bytes.size(), terminated.c_str(), Keep, &out);
    if (status == 1)
        return {{}, std::move(out)};
    // Status 2 and a buffer that DecodeRows rejects both fall through to the last return.
    if (status == 0)
        if (std::optional<std::vector<CsvRow>> rows = DecodeRows(out))
            return {std::move(*rows), {}};
    return {{}, std::string(name) + ": не хватило памяти, чтобы прочитать книгу xlsx"};
}

#else  // Debian builds none of the workbook libraries for mingw

bool XlsxAvailable()
{
    return false;
}

std::string XlsxFromCsv(std::string_view, const char*, const std::filesystem::path&, std::string&)
{
    return "эта сборка kesto-cli не пишет книги xlsx; возьмите --format csv (в файл --out он пишется с меткой "
           "UTF-8, которую таблицы узнают)";
}

TableRows ReadXlsx(std::string_view, std::string_view name)
{
    return {{}, std::string(name) + ": это книга xlsx, а эта сборка kesto-cli их не читает; сохраните лист как csv "
                                    "(«CSV UTF-8» или «CSV (разделители — запятые)»)"};
}

#endif
