#pragma once

#include "cli/CliOptions.h"

#include <ostream>
#include <string_view>

// Where a command writes, and how.
struct CliOutput {
    std::ostream& out;
    std::ostream& err;
    TextEncoding encoding = TextEncoding::utf8;          // of out
    TextEncoding messageEncoding = TextEncoding::utf8;   // of err: the terminal's
    bool pathsInCp1251 = false;  // file names are the terminal's Windows-1251 bytes
    bool outIsTerminal = false;  // out is a terminal: control characters shown, never sent

    void message(std::string_view utf8) const;  // one line on err, control characters shown
};

// Each returns the exit code: 0 done (hits found), 1 no hits, 2 an error.
int RunSearch(const CliOptions& options, const CliOutput& output);
int RunFind(const CliOptions& options, const CliOutput& output);
int RunDump(const CliOptions& options, const CliOutput& output);
int RunCheck(const CliOptions& options, const CliOutput& output);
int RunSample(const CliOptions& options, const CliOutput& output);
int RunImport(const CliOptions& options, const CliOutput& output);
