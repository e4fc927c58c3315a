// Prints the option tags kesto-cli's manual page must hold, as the command
// table gives them: for each command its options in --help order, then the
// options of the tool itself. The manual page test holds the page to this.
#include "cli/CommandTable.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

// troff's minus sign: a plain "-" may be drawn as a hyphen.
std::string Minus(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// ".BI \-\-phone " text"", ".B \-\-exact", ".BR \-i ", " \-\-ignore\-case",
// ".BR \-m ", " \-\-limit " \fIn\fR"".
std::string Tag(const OptionRow& option)
{
    const std::string name = Minus(option.name);
    if (option.shortName.empty())
        return option.value ? ".BI " + name + " \" " + std::string(option.value->manual) + "\"" : ".B " + name;
    std::string tag = ".BR " + Minus(option.shortName) + " \", \" " + name;
    if (option.value)
        tag += " \" \\fI" + std::string(option.value->manual) + "\\fR\"";
    return tag;
}

}  // namespace

int main()
{
    for (const CommandRow& command : CommandRows()) {
        std::cout << "== " << command.name << '\n';
        for (const OptionRow& option : OptionRows())
            if (option.commands & command.mask)
                std::cout << Tag(option) << '\n';
    }
    std::cout << "== OPTIONS\n";
    for (const OptionRow& option : GeneralOptionRows())
        if (option.commands & kToolItself)
            std::cout << Tag(option) << '\n';
}
