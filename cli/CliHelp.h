#pragma once

#include "cli/CliOptions.h"

#include <string>

// The --help text of a command, or of the tool itself for CliCommand::none; UTF-8.
std::string HelpText(CliCommand command);
