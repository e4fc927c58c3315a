// The workbook module's two entry points, with a C interface: kesto-cli
// loads this module only when a workbook is read or written. What each
// gives back (rows, a workbook, or the refusal) goes to the caller's sink,
// and nothing else crosses: no exception, no C++ object.
#include "cli/Workbook.h"
#include "cli/XlsxWire.h"

#include <cstddef>
#include <exception>
#include <new>

extern "C" {

using KestoSink = void (*)(void* context, const char* bytes, std::size_t size);

// 0: rows, 1: refused (the sink has the line), 2: out of memory or the like.
__attribute__((visibility("default"))) int kesto_xlsx_read(const char* bytes, std::size_t size, const char* name,
                                                           KestoSink sink, void* context)
{
    try {
        const TableRows table = ReadWorkbook(std::string_view(bytes, size), name);
        const std::string out = table.error.empty() ? EncodeRows(table) : table.error;
        sink(context, out.data(), out.size());
        return table.error.empty() ? 0 : 1;
    } catch (...) {
        return 2;
    }
}

// 0: the workbook, 1: refused (the sink has the problem), 2: out of memory or the like.
__attribute__((visibility("default"))) int kesto_xlsx_from_csv(const char* csv, std::size_t size,
                                                               const char* sheetName, const char* workFile,
                                                               KestoSink sink, void* context)
{
    try {
        std::string book;
        const std::string problem = WorkbookFromCsv(std::string_view(csv, size), sheetName, workFile, book);
        const std::string& out = problem.empty() ? book : problem;
        sink(context, out.data(), out.size());
        return problem.empty() ? 0 : 1;
    } catch (...) {
        return 2;
    }
}

}  // extern "C"
