#include "cli/CliHelp.h"

#include "cli/CommandTable.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr const char* kToolTitle = "kesto-cli — телефонный справочник из командной строки\n";

constexpr const char* kToolNotes = R"(Справочник — файлы test.TTT и UUUU.str в каталоге --data (без него — в каталоге
KESTO_DATA, без неё — в текущем); имена файлов — в любом регистре (test.ttt).
Аргументы читаются в кодировке терминала (LC_ALL, LC_CTYPE, LANG: UTF-8, CP1251
или другая, через iconv; без них — UTF-8); сообщения и вывод пишутся в ней же,
вывод — если --encoding не задаёт другую. Значения параметров пишутся любыми
буквами: UTF-8 и utf8, CSV и csv. Флаги можно слить: -ic. -- завершает параметры.
Читатель, ушедший раньше конца вывода (| head), — не ошибка.
Подробнее: kesto-cli КОМАНДА --help.
Код выхода: 0 — найдено (или выполнено), 1 — ничего не найдено, 2 — ошибка.
)";

// Where the text of a help line begins, after its tag: options in a
// command's help, commands in the tool's.
constexpr std::size_t kOptionColumn = 22;
constexpr std::size_t kCommandColumn = 33;

// Characters, not bytes: the tags hold Cyrillic value names.
std::size_t Width(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "  TAG  text": the text in its column, or two spaces after a longer tag;
// the text's further lines in the column too.
std::string HelpLine(std::string_view tag, std::string_view text, std::size_t column)
{
    std::string line = "  " + std::string(tag);
    line.append(std::max<std::size_t>(column - std::min(column, 2 + Width(tag)), 2), ' ');
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        line += text.substr(start, end - start);
        line += '\n';
        if (end == std::string_view::npos)
            return line;
        line.append(column, ' ');
        start = end + 1;
    }
}

// The tool's line for a command whose usage leaves no room: the summary under it.
std::string CommandLine(std::string_view usage, std::string_view summary)
{
    const std::string tag = "kesto-cli " + std::string(usage);
    if (2 + Width(tag) + 2 <= kCommandColumn)
        return HelpLine(tag, summary, kCommandColumn);
    return "  " + tag + "\n" + std::string(kCommandColumn, ' ') + std::string(summary) + "\n";
}

// "-m N, --limit N", "-i, --ignore-case", "--phone ТЕКСТ".
std::string OptionTag(const OptionRow& option)
{
    std::string tag;
    const auto named = [&](std::string_view name) {
        tag += name;
        if (option.value) {
            tag += ' ';
            tag += option.value->help;
        }
    };
    if (!option.shortName.empty()) {
        named(option.shortName);
        tag += ", ";
    }
    named(option.name);
    return tag;
}

std::string ToolHelp()
{
    std::string text = std::string(kToolTitle) + "\n";
    for (const CommandRow& command : CommandRows())
        text += CommandLine(command.usage, command.summary);
    for (const OptionRow& option : GeneralOptionRows())
        if (option.commands & kToolItself)
            text += HelpLine("kesto-cli " + std::string(option.name) + ", " + std::string(option.shortName),
                             option.help, kCommandColumn);
    return text + "\n" + kToolNotes;
}

std::string CommandHelp(const CommandRow& command)
{
    std::string text = "kesto-cli " + std::string(command.usage) + "\n\n" + std::string(command.about) + "\n";
    for (const OptionRow& option : OptionRows())
        if (option.commands & command.mask)
            text += HelpLine(OptionTag(option), option.help, kOptionColumn);
    for (const OptionRow& option : GeneralOptionRows())
        text += HelpLine(OptionTag(option), option.help, kOptionColumn);
    return text + "\n" + std::string(command.notes);
}

}  // namespace

std::string HelpText(CliCommand command)
{
    const CommandRow* row = FindCommand(command);
    return row ? CommandHelp(*row) : ToolHelp();
}
