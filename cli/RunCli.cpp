#include "cli/RunCli.h"

#include "cli/CliCommands.h"
#include "cli/CliHelp.h"
#include "cli/CliText.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"

#include "directory/Cp1251.h"
#include "project/Version.h"

#include <exception>
#include <iostream>

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Terminal& terminal)
{
    // Inside, arguments are UTF-8: Windows-1251 ones are converted once here.
    std::vector<std::string> utf8 = args;
    if (terminal.arguments == TextEncoding::cp1251)
        for (std::string& arg : utf8)
            arg = Cp1251ToUtf8(arg);
    const ParsedCommandLine parsed = ParseCommandLine(utf8);
    const CliOptions& options = parsed.options;
    const CliOutput output{out, err, options.encoding, terminal.messages,
                           terminal.arguments == TextEncoding::cp1251};
    if (!parsed.error.empty()) {
        output.message(parsed.error);
        return 2;
    }
    if (options.version) {
        out << "kesto-cli " << kKestoVersion << '\n';
        return 0;
    }
    if (options.help) {
        out << EncodeMessage(HelpText(options.command), output.encoding);
        return 0;
    }
    try {
        if (const CommandRow* command = FindCommand(options.command))
            return command->run(options, output);
    } catch (const std::exception& error) {  // out of memory and the like: a message, not a crash
        output.message(std::string("kesto-cli: ") + error.what());
    }
    return 2;
}

int RunCliProcess(const std::vector<std::string>& args, const Terminal& terminal)
{
    OutputFile file(1);
    std::ostream out(&file);
    const int code = RunCli(args, out, std::cerr, terminal);
    // A reader that went away (| head) took what it wanted: the run ends as
    // it would have, quietly.
    if (file.finish() || file.readerGone())
        return code;
    std::cerr << EncodeMessage("kesto-cli: ошибка записи: " + file.error().message(), terminal.messages) << '\n';
    return 2;
}
