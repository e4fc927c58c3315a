#pragma once

#include <ostream>
#include <string>
#include <vector>

// How the arguments arrive: as the terminal's bytes, which --encoding
// names (Linux), or as Unicode converted to UTF-8 (Windows' wide command line).
enum class ArgumentBytes { asEncoding, utf8 };

// The whole tool: args are the arguments after the program's name. Output
// goes to out, messages to err; returns the exit code (0, 1 or 2).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           ArgumentBytes argumentBytes = ArgumentBytes::asEncoding);
