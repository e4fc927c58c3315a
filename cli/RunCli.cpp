#include "cli/RunCli.h"

#include "cli/CliCommands.h"
#include "cli/CliHelp.h"
#include "cli/CliText.h"

#include "directory/Cp1251.h"

#include <exception>

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, ArgumentBytes argumentBytes)
{
    // Inside, arguments are UTF-8: Windows-1251 ones are converted once here.
    ParsedCommandLine parsed = ParseCommandLine(args);
    const bool argumentsInCp1251 =
        argumentBytes == ArgumentBytes::asEncoding && parsed.options.encoding == TextEncoding::cp1251;
    if (argumentsInCp1251) {
        std::vector<std::string> utf8;
        for (const std::string& arg : args)
            utf8.push_back(Cp1251ToUtf8(arg));
        parsed = ParseCommandLine(utf8);
    }
    const CliOutput output{out, err, parsed.options.encoding, argumentsInCp1251};
    if (!parsed.error.empty()) {
        output.message(parsed.error);
        return 2;
    }
    const CliOptions& options = parsed.options;
    if (options.help) {
        out << EncodeMessage(HelpText(options.command), output.encoding);
        return 0;
    }
    try {
        switch (options.command) {
        case CliCommand::search: return RunSearch(options, output);
        case CliCommand::dump: return RunDump(options, output);
        case CliCommand::check: return RunCheck(options, output);
        case CliCommand::sample: return RunSample(options, output);
        case CliCommand::none: break;
        }
    } catch (const std::exception& error) {  // out of memory and the like: a message, not a crash
        output.message(std::string("kesto-cli: ") + error.what());
    }
    return 2;
}
