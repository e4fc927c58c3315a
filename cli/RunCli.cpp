#include "cli/RunCli.h"

#include "cli/CliCommands.h"
#include "cli/CliHelp.h"
#include "cli/CliText.h"
#include "cli/CommandTable.h"
#include "cli/OutputFile.h"
#include "cli/SystemReason.h"

#include "directory/Cp1251.h"
#include "project/Version.h"

#include <exception>
#include <new>
#include <iostream>
#include <optional>

#ifndef _WIN32
#include "cli/CodesetStream.h"

#include <unistd.h>
#else
#include <io.h>
#endif

namespace {

// Output and messages into the terminal's codeset, when it is of another kind.
class ConvertedStreams {
public:
    ConvertedStreams(std::ostream& out, std::ostream& err, const Terminal& terminal, bool convertOutput)
    {
#ifndef _WIN32
        if (terminal.codeset == nullptr)
            return;
        errWriter_.emplace(*err.rdbuf(), *terminal.codeset);
        err_.emplace(&*errWriter_);
        if (convertOutput) {
            outWriter_.emplace(*out.rdbuf(), *terminal.codeset);
            out_.emplace(&*outWriter_);
        }
#else
        (void)out, (void)err, (void)terminal, (void)convertOutput;
#endif
    }
    std::ostream& out(std::ostream& plain) { return out_ ? *out_ : plain; }
    std::ostream& err(std::ostream& plain) { return err_ ? *err_ : plain; }

private:
#ifndef _WIN32
    // The writers outlive their streams, which flush into them.
    std::optional<CodesetWriter> outWriter_, errWriter_;
#endif
    std::optional<std::ostream> out_, err_;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Terminal& terminal)
{
    // Inside, arguments are UTF-8: Windows-1251 ones are converted once here.
    std::vector<std::string> utf8 = args;
    if (terminal.arguments == TextEncoding::cp1251)
        for (std::string& arg : utf8)
            arg = Cp1251ToUtf8(arg);
    const ParsedCommandLine parsed = ParseCommandLine(utf8);
    CliOptions options = parsed.options;
    if (options.dataSource == CliOptions::DataSource::current && terminal.dataFolder && !terminal.dataFolder->empty()) {
        options.dataDir = terminal.arguments == TextEncoding::cp1251 ? Cp1251ToUtf8(*terminal.dataFolder)
                                                                      : *terminal.dataFolder;
        options.dataSource = CliOptions::DataSource::environment;
    }
    // The output's encoding is the terminal's unless --encoding names one;
    // vCard 4.0 is UTF-8 alone.
    const bool vcard = options.format == OutputFormat::vcard && !options.help;
    ConvertedStreams converted(out, err, terminal, !options.encoding && !vcard);
    TextEncoding encoding = vcard ? TextEncoding::utf8 : options.encoding.value_or(terminal.messages);
    // json through a converted stream is ASCII, with \u escapes, so that
    // no character is lost to the codeset.
    if (terminal.codeset != nullptr && !options.encoding && options.format == OutputFormat::json && !options.help)
        encoding = TextEncoding::cp1251;
    const CliOutput output{converted.out(out), converted.err(err), encoding, terminal.messages,
                           terminal.arguments == TextEncoding::cp1251, terminal.outputIsTerminal};
    if (!parsed.error.empty()) {
        output.message(parsed.error);
        return 2;
    }
    if (vcard && options.encoding == TextEncoding::cp1251) {
        output.message("kesto-cli " + std::string(CommandName(options.command)) +
                       ": vCard 4.0 пишется только в UTF-8, --encoding cp1251 к нему не подходит");
        return 2;
    }
    if (options.format == OutputFormat::xlsx && options.command != CliCommand::dump && !options.help) {
        output.message("kesto-cli " + std::string(CommandName(options.command)) +
                       ": книгу xlsx пишет только kesto-cli dump --out ФАЙЛ.xlsx");
        return 2;
    }
    if (options.version) {
        output.out << "kesto-cli " << kKestoVersion << '\n';
        return 0;
    }
    if (options.help) {
        output.out << EncodeMessage(HelpText(options.command), output.encoding);
        return 0;
    }
    try {
        if (const CommandRow* command = FindCommand(options.command))
            return command->run(options, output);
    } catch (const std::bad_alloc&) {  // every input is held to its limits: this is the machine's
        output.message("kesto-cli: не хватило памяти; ничего не записано");
    } catch (const std::exception& error) {  // a message, not a crash
        output.message(std::string("kesto-cli: ") + error.what());
    }
    return 2;
}

int RunCliProcess(const std::vector<std::string>& args, const Terminal& terminal)
{
    OutputFile file(1);
    std::ostream out(&file);
    Terminal process = terminal;
#ifdef _WIN32
    process.outputIsTerminal = _isatty(1) != 0;
#else
    process.outputIsTerminal = isatty(1) != 0;
#endif
    const int code = RunCli(args, out, std::cerr, process);
    // A reader that went away (| head) took what it wanted: the run ends as
    // it would have, quietly.
    if (file.finish() || file.readerGone())
        return code;
    ConvertedStreams converted(out, std::cerr, terminal, false);
    converted.err(std::cerr) << EncodeMessage("kesto-cli: ошибка записи: " + SystemReason(file.error()), terminal.messages)
                             << '\n';
    return 2;
}
