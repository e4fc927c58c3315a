#pragma once

#include "cli/CliOptions.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

class Codeset;

// The terminal's side of a run: the encoding its arguments arrive in (the
// locale's on Linux; UTF-8 from Windows' wide command line) and the one its
// messages and, unless --encoding says otherwise, its output are written in.
// A codeset of another kind (KOI8-R): arguments come converted to UTF-8, and
// messages and output are converted into it (Linux only).
struct Terminal {
    TextEncoding arguments = TextEncoding::utf8;
    TextEncoding messages = TextEncoding::utf8;
    const Codeset* codeset = nullptr;
    // KESTO_DATA, the data folder when --data is not given, in the arguments' encoding.
    std::optional<std::string> dataFolder;
    // The standard output is a terminal: no text goes there that could control it.
    bool outputIsTerminal = false;
};

// The whole tool: args are the arguments after the program's name. Output
// goes to out, messages to err; returns the exit code (0, 1 or 2).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Terminal& terminal = {});

// The tool as a process: the standard output through an OutputFile. A write
// error ends with exit code 2 and "kesto-cli: ошибка записи: <reason>" on the
// standard error; a reader gone away (a closed pipe) is none: the exit code
// is the command's own, and nothing is said.
int RunCliProcess(const std::vector<std::string>& args, const Terminal& terminal);
