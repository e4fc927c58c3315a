/*
 * Describes the tool's command line as constant data: option rows and command rows, with a small
 * function behind each value-taking or flag option that stores it in CliOptions. Those functions
 * share one contract: an empty string means the value was taken, anything else is the error text
 * in UTF-8. The criterion rows are built from kCriteria and joined with the handwritten ones at
 * compile time, so nothing has to be set up before first use. One option name may stand in several
 * rows with different command masks, so a lookup has to match both the name and the command's bit.
 * The functions at the end hand out views of these static arrays, which nobody has to free.
 */
#include "cli/CommandTable.h"

#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "cli/RecordWriter.h"

#include "directory/SearchCriteria.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

namespace {

// Each command has its own bit, so a row can name several commands with |. A new command needs a
// free bit, clear of bit 31, which is kToolItself, and a place in the combined masks below.
constexpr CommandMask kSearch = 1u << 0;
constexpr CommandMask kDump = 1u << 1;
constexpr CommandMask kCheck = 1u << 2;
constexpr CommandMask kSample = 1u << 3;
constexpr CommandMask kImport = 1u << 4;
constexpr CommandMask kFind = 1u << 5;
// The commands that take --data. A command added here gains the kReading rows of the table, and
// through kEveryCommand the general options too.
constexpr CommandMask kReading = kSearch | kFind | kDump | kCheck;
constexpr CommandMask kEveryCommand = kReading | kSample | kImport;

// Option rows keep the address of one of these, so they have to be objects of static storage; two
// rows with the same kind of value share one name.
constexpr ValueName kText{"ТЕКСТ", "text"};
constexpr ValueName kFolder{"КАТАЛОГ", "dir"};
constexpr ValueName kFormat{"ФОРМАТ", "format"};
constexpr ValueName kEncoding{"КОДИРОВКА", "encoding"};
constexpr ValueName kNumber{"N", "n"};
constexpr ValueName kFile{"ФАЙЛ", "file"};
constexpr ValueName kFields{"ПОЛЯ", "fields"};
constexpr ValueName kSortKey{"ПОЛЕ", "key"};

// The value is matched without regard to ASCII case, while the error quotes it as it was typed.
// One option is seen at a time here, so whether xlsx suits the command and its --out is not
// decided in this function.
std::string SetFormat(CliOptions& options, const std::string& value)
{
    const std::string format = AsciiLowered(value);
    if (format == "tsv")
        options.format = OutputFormat::tsv;
    else if (format == "csv")
        options.format = OutputFormat::csv;
    else if (format == "json")
        options.format = OutputFormat::json;
    else if (format == "vcard")
        options.format = OutputFormat::vcard;
    else if (format == "xlsx")
        options.format = OutputFormat::xlsx;
    else
        return "неизвестный формат «" + value + "»: нужен tsv, csv, json, vcard или xlsx (xlsx — для dump --out)";
    return {};
}

// Turns a comma-separated list into columns, in the order given and with repeats kept. The list is
// cleared first, so a second --fields replaces the earlier one instead of adding to it; after an
// error it holds the columns that came before the unknown name.
std::string SetFields(CliOptions& options, const std::string& value)
{
    options.fields.clear();
    // For "name,phone" (10 bytes) start is 0, then 5, then 11, which ends the loop. The <= matters
    // for "name,": start becomes 5, equal to the size, and the empty name after the comma is still
    // looked up rather than dropped. An empty value likewise gives one empty name.
    for (std::size_t start = 0; start <= value.size();) {
        // With no further comma find returns npos, the largest size_t, and min turns it into the
        // end of the value.
        const std::size_t end = std::min(value.find(',', start), value.size());
        const std::string name = value.substr(start, end - start);
        const std::optional<OutputColumn> column = ColumnNamed(name);
        if (!column)
            return "--fields: неизвестное поле «" + name + "»; есть " + ColumnNames();
        options.fields.push_back(*column);
        start = end + 1;
    }
    return {};
}

// Only the whole words are taken, in any ASCII case; an unknown one leaves the order set before as
// it was.
std::string SetSort(CliOptions& options, const std::string& value)
{
    const std::string key = AsciiLowered(value);
    if (key == "name")
        options.sort = SortOrder::name;
    else if (key == "phone")
        options.sort = SortOrder::phone;
    else if (key == "address")
        options.sort = SortOrder::address;
    else
        return "--sort: неизвестный порядок «" + value + "»: нужен name, phone или address";
    return {};
}

// Two spellings lead to each encoding. The same setter serves the reading commands, where it is
// the encoding of the output, and import, where it is that of the tables read.
std::string SetEncoding(CliOptions& options, const std::string& value)
{
    const std::string encoding = AsciiLowered(value);
    if (encoding == "utf-8" || encoding == "utf8")
        options.encoding = TextEncoding::utf8;
    else if (encoding == "cp1251" || encoding == "windows-1251")
        options.encoding = TextEncoding::cp1251;
    else
        return "неизвестная кодировка «" + value + "»: нужна utf-8 или cp1251";
    return {};
}

// True only when the whole value is one decimal number that fits 64 bits. from_chars skips no
// spaces and takes no sign for an unsigned type, so " 5", "+5" and "-5" fail.
bool ParseUnsigned(const std::string& value, std::uint64_t& number)
{
    const char* end = value.data() + value.size();
    const auto [stop, status] = std::from_chars(value.data(), end, number);
    // The status refuses what overflows, such as 18446744073709551616, and stop == end refuses a
    // tail: "12x" parses as 12 but stops at the x. In that case number has already been written
    // although the result is false, so callers must go by the result.
    return !value.empty() && status == std::errc() && stop == end;
}

std::string SetSeed(CliOptions& options, const std::string& value)
{
    if (!ParseUnsigned(value, options.seed))
        return "--seed ждёт целое число от 0 до 18446744073709551615, а не «" + value + "»";
    return {};
}

// Parses into a local first, so options.limit changes only when the whole value is a number. Zero
// is accepted here as a limit like any other.
std::string SetLimit(CliOptions& options, const std::string& value)
{
    std::uint64_t limit = 0;
    if (!ParseUnsigned(value, limit))
        return "--limit ждёт целое число от 0 до 18446744073709551615, а не «" + value + "»";
    options.limit = limit;
    return {};
}

// A member that an option sets, as the table's ApplyOption.
template <auto Member>
std::string SetText(CliOptions& options, const std::string& value)
{
    // Member is fixed at compile time, so each instantiation is an ordinary function without
    // state, the only kind a plain ApplyOption pointer can hold. When the option is repeated, the
    // last value stands.
    options.*Member = value;
    return {};
}

// For options without a value: the second parameter is there only to fit ApplyOption and is
// ignored. A flag can be switched on but not off, so repeating it changes nothing.
template <bool CliOptions::*Member>
std::string SetFlag(CliOptions& options, const std::string&)
{
    options.*Member = true;
    return {};
}

// Stores where the folder came from along with the folder itself; the two have to change together,
// or the source would no longer describe the path.
std::string SetDataDir(CliOptions& options, const std::string& value)
{
    options.dataDir = value;
    options.dataSource = CliOptions::DataSource::option;
    return {};
}

// The index is a template argument for the same reason as Member above: the row's function pointer
// cannot carry a value of its own.
template <std::size_t Index>
std::string SetCriterion(CliOptions& options, const std::string& value)
{
    options.criteria[Index] = value;
    return {};
}

// search's first options: one for each criterion, as the criteria table gives them.
template <std::size_t... Index>
constexpr std::array<OptionRow, sizeof...(Index)> CriterionRows(std::index_sequence<Index...>)
{
    // The pack expands to one row per index. For index 0 the row takes its option name and help
    // from kCriteria[0] and its setter is SetCriterion<0>, which fills options.criteria[0]. One
    // index drives both sides, so options.criteria has to keep the order of kCriteria.
    return {{{kCriteria[Index].option, "", &kText, kSearch, SetCriterion<Index>, kCriteria[Index].label}...}};
}

// The size is deduced, so a row can be added without touching a count. The order of rows is the
// order in --help. Where a name is repeated here the masks must not overlap, as the rows may mean
// different things: --out fills outFile for dump but outDir for sample and import, and --streets
// is a flag for dump but takes a file for import. A last text, whenMissing, marks an option its
// command cannot do without.
constexpr std::array kOtherRows{
    // search, after the criteria
    OptionRow{"--exact", "", nullptr, kSearch, SetFlag<&CliOptions::exact>,
              "точное совпадение; без него ищется похожее (текст\nусловия где угодно в поле)"},
    OptionRow{"--ignore-case", "-i", nullptr, kSearch, SetFlag<&CliOptions::ignoreCase>,
              "не различать прописные и строчные буквы"},
    OptionRow{"--yo", "", nullptr, kSearch, SetFlag<&CliOptions::yoAsYe>, "не различать ё и е"},
    OptionRow{"--forgiving", "", nullptr, kSearch, SetFlag<&CliOptions::forgiving>,
              "нечёткий поиск: каждое условие по правилам kesto-cli find\nв своём поле, записи по степени сходства"},
    OptionRow{"--count", "-c", nullptr, kSearch, SetFlag<&CliOptions::countOnly>,
              "вывести только число найденных записей"},
    OptionRow{"--limit", "-m", &kNumber, kSearch, SetLimit, "вывести не больше N записей (первые по порядку файла)"},
    // find
    OptionRow{"--ignore-case", "-i", nullptr, kFind, SetFlag<&CliOptions::ignoreCase>,
              "принимается и ничего не меняет: регистр не различается всегда"},
    OptionRow{"--count", "-c", nullptr, kFind, SetFlag<&CliOptions::countOnly>,
              "вывести только число найденных записей"},
    OptionRow{"--limit", "-m", &kNumber, kFind, SetLimit, "вывести не больше N записей (первые по сходству)"},
    // dump
    OptionRow{"--streets", "", nullptr, kDump, SetFlag<&CliOptions::streetList>,
              "вывести вместо записей 91 улицу: номер и название\n(csv: index,name — второй файл для kesto-cli import)"},
    OptionRow{"--out", "", &kFile, kDump, SetText<&CliOptions::outFile>,
              "записать в ФАЙЛ целиком (или не трогать его), а не в\nстандартный вывод; --format xlsx — книга для "
              "таблиц,\nв которой каждый текст — текстовая ячейка"},
    OptionRow{"--bom", "", nullptr, kDump, SetFlag<&CliOptions::byteOrderMark>,
              "csv в UTF-8 с меткой порядка байтов и в стандартный\nвывод (в файл --out она пишется всегда), чтобы "
              "таблица\nузнала кодировку"},
    // the commands that read the directory
    OptionRow{"--data", "", &kFolder, kReading, SetDataDir,
              "где лежат test.TTT и UUUU.str (без него — KESTO_DATA,\nа без неё — текущий)"},
    OptionRow{"--format", "", &kFormat, kSearch | kFind | kDump, SetFormat,
              "tsv (по умолчанию), csv, json или vcard (адресная книга:\nvCard 4.0, всегда UTF-8)"},
    OptionRow{"--fields", "", &kFields, kSearch | kFind | kDump, SetFields,
              "столбцы через запятую, в этом порядке, из: index, name,\nphone, address, street, house, houseSuffix,\n"
              "building, apartment, streetIndex"},
    OptionRow{"--no-header", "", nullptr, kSearch | kFind | kDump, SetFlag<&CliOptions::noHeader>,
              "csv без строки заголовка"},
    OptionRow{"--sort", "", &kSortKey, kSearch | kDump, SetSort,
              "порядок строк: name, phone или address, как в окне\n(по алфавиту без учёта регистра, ё после е;\n"
              "телефон по цифрам); --limit — первые в этом порядке"},
    OptionRow{"--encoding", "", &kEncoding, kReading, SetEncoding, "кодировка вывода: utf-8 или cp1251; по умолчанию —\nкодировка терминала"},
    // sample
    OptionRow{"--out", "", &kFolder, kSample, SetText<&CliOptions::outDir>, "куда записать",
              "не указан каталог: --out КАТАЛОГ"},
    OptionRow{"--seed", "", &kNumber, kSample, SetSeed, "число от 0 до 18446744073709551615 (по умолчанию 1)"},
    OptionRow{"--force", "", nullptr, kSample, SetFlag<&CliOptions::force>,
              "заменить test.TTT и UUUU.str, если они уже есть;\nбез него такой каталог не трогается"},
    // import
    OptionRow{"--records", "", &kFile, kImport, SetText<&CliOptions::recordsCsv>,
              "записи: ровно 27135 строк под заголовком;\n«-» — стандартный ввод", "не указан файл записей: --records ФАЙЛ.csv"},
    OptionRow{"--streets", "", &kFile, kImport, SetText<&CliOptions::streetsCsv>,
              "улицы: ровно 91 строка, index от 0 до 90, каждый по разу;\n«-» — стандартный ввод (но не у обоих)", "не указан файл улиц: --streets ФАЙЛ.csv"},
    OptionRow{"--out", "", &kFolder, kImport, SetText<&CliOptions::outDir>,
              "куда записать test.TTT и UUUU.str (создаётся)", "не указан каталог: --out КАТАЛОГ"},
    OptionRow{"--force", "", nullptr, kImport, SetFlag<&CliOptions::force>,
              "заменить test.TTT и UUUU.str, если они уже есть"},
    OptionRow{"--encoding", "", &kEncoding, kImport, SetEncoding,
              "кодировка таблиц: utf-8 или cp1251; без него — UTF-8,\nа текст не в UTF-8 читается как Windows-1251"},
    OptionRow{"--against", "", &kFolder, kImport, SetText<&CliOptions::againstDir>,
              "справочник, из которого таблицы выведены: текст,\nпотерявший в таблице ведущие нули, не принимается"},
};

// Puts two arrays end to end in a constant expression; the sum of the sizes is part of the
// result's type.
template <std::size_t A, std::size_t B>
constexpr std::array<OptionRow, A + B> Joined(const std::array<OptionRow, A>& first,
                                              const std::array<OptionRow, B>& second)
{
    // The braces initialise every element before the loops assign to it, which also gives a row
    // its default members.
    std::array<OptionRow, A + B> rows{};
    for (std::size_t i = 0; i < A; ++i)
        rows[i] = first[i];
    // Offset by A: with A = 2 and B = 3, second[0] lands in rows[2] and second[2] in rows[4], the
    // last place.
    for (std::size_t i = 0; i < B; ++i)
        rows[A + i] = second[i];
    return rows;
}

// The criteria come first because search lists them above its other options.
constexpr auto kOptionRows = Joined(CriterionRows(std::make_index_sequence<kCriterionCount>()), kOtherRows);

// These rows have no apply function, so the pointer must not be called for them. The "--" row
// lacks kToolItself: it means something only after a command.
constexpr OptionRow kGeneralRows[] = {
    {"--help", "-h", nullptr, kEveryCommand | kToolItself, nullptr, "эта справка"},
    {"--version", "-V", nullptr, kEveryCommand | kToolItself, nullptr, "версия"},
    {"--", "", nullptr, kEveryCommand, nullptr, "конец параметров"},
};

// A command's mask has to be the very bit its option rows use, since that bit is all that ties the
// two tables together. The texts are raw literals: their line breaks are printed as they stand,
// and \t or \n inside them reaches the reader as a backslash and a letter. Only find sets the last
// two members, as it alone takes words; the other rows leave them at their defaults.
constexpr CommandRow kCommandRows[] = {
    {"search", CliCommand::search, kSearch, "search [параметры]", "найти записи по шести условиям", RunSearch,
     R"(Находит записи, отвечающие всем условиям, и выводит их в порядке файла.
Условие, которое не задано, — «*», ему отвечает любая запись.
)",
     R"(tsv: номер записи, Ф.И.О./название, телефон, адрес через табуляцию;
табуляция, перевод строки, возврат каретки и \ в тексте пишутся как \t, \n, \r, \\.
csv: то же по RFC 4180, со строкой заголовка; json: массив объектов со всеми полями
(корпус "0" и квартира 0 — как в файле: корпуса, квартиры нет); адрес — как в окне;
vcard: по vCard 4.0 на запись (FN, TEL, ADR; организация — ORG).
Улицы, которой нет в справочнике, нет и в выводе: сообщение подскажет похожую.
Код выхода: 0 — найдено, 1 — ничего не найдено, 2 — ошибка.
)"},
    {"find", CliCommand::find, kFind, "find [параметры] ЗАПРОС…", "найти запись, как бы её ни набрали", RunFind,
     R"(Слова после find — один запрос; он ищется сразу в Ф.И.О./названии, улице, доме
и телефоне и прощает то, как его набрали: другую раскладку клавиатуры («Bdfyjd»
— «Иванов»), регистр и ё, опечатки (одну в слове из 4–5 букв, две в более
длинном; перестановка соседних букв — одна), любой порядок слов, инициалы
(«Иванов И.И.»), телефон с разделителями («66-05-33»: равный, потом
кончающийся этими цифрами, потом содержащий их), адрес одной строкой
(«ул. Ленина, д. 12», «Ленина 24в», «Ленина 12-45», «94к2»).
Записи идут по степени сходства, при равном — в порядке файла; записи,
которые нашёл бы точный поиск (имя или телефон, равные запросу), — первыми.
«*» находит все записи.
)",
     R"(Столбцы и форматы — как у search.
Код выхода: 0 — найдено, 1 — ничего не найдено, 2 — ошибка.
)",
     true, "не указан запрос: kesto-cli find ЗАПРОС…"},
    {"dump", CliCommand::dump, kDump, "dump [параметры]", "вывести все записи со всеми полями или улицы", RunDump,
     R"(Выводит все 27135 записей со всеми полями, в порядке файла. tsv: номер записи,
номер улицы, улица, дом, литера, корпус, квартира, телефон, Ф.И.О./название, адрес.
csv — со строкой заголовка index,streetIndex,street,house,houseSuffix,building,
apartment,phone,name,address: этот файл читает kesto-cli import, как и книгу
xlsx из --format xlsx --out ФАЙЛ.xlsx (в ней телефоны и дома не теряют нулей).
)",
     R"(Код выхода: 0 — выведено, 2 — ошибка.
)"},
    {"check", CliCommand::check, kCheck, "check [параметры]", "проверить файлы справочника", RunCheck,
     R"(Загружает test.TTT и UUUU.str и сообщает, сколько прочитано записей и улиц,
сколько лишних байтов в конце файлов, сколько текстов записано в UTF-16
и у скольких записей номер улицы вне таблицы улиц.
)",
     R"(Код выхода: 0 — оба файла прочитаны целиком, 2 — нет.
)"},
    {"sample", CliCommand::sample, kSample, "sample --out КАТАЛОГ [--seed N] [--force]",
     "записать пример справочника", RunSample,
     R"(Записывает в КАТАЛОГ (создаёт его) пример справочника: test.TTT и UUUU.str.
Одно и то же N даёт одни и те же файлы на любой системе.
)",
     R"(Оба файла пишутся под временными именами, сбрасываются на диск и только потом
получают свои имена, test.TTT первым; метка в каталоге позволяет следующему
запуску sample, import или check довести прерванную замену до конца (или
отменить прерванную запись), так что пара файлов всегда либо прежняя, либо
новая. Права и группа прежних файлов сохраняются; вместо символической ссылки
заменяется файл, на который она указывает.
Код выхода: 0 — записано, 2 — ошибка.
)"},
    {"import", CliCommand::import, kImport,
     "import --records ЗАПИСИ.csv --streets УЛИЦЫ.csv --out КАТАЛОГ [--force]", "собрать test.TTT и UUUU.str из csv",
     RunImport,
     R"(Собирает test.TTT и UUUU.str из csv, которые пишут
  kesto-cli dump --format csv > ЗАПИСИ.csv
  kesto-cli dump --streets --format csv > УЛИЦЫ.csv
и которые можно править в электронной таблице. Столбцы ищутся по названиям в
заголовке; остальные столбцы не читаются. Улицы: index и name, строки в любом
порядке. Записи: house, houseSuffix, building, apartment, phone, name и улица —
street (название) или streetIndex (номер); если есть оба и они расходятся,
решает название. index, если есть, задаёт место записи: строки можно
сортировать. address составляется из полей сам: правленый адрес не
принимается, пустой можно. Разделитель — запятая, точка с запятой или
табуляция, по строке заголовка; текст — UTF-8 (с меткой порядка байтов или
без), UTF-16 с меткой или Windows-1251; пустые строки в конце не читаются.
)",
     R"(Ошибка — не то число записей или улиц, неизвестная улица (с ближайшим
названием), повторённый или пропущенный index, текст со знаками вне
Windows-1251, текст, который таблица сделала числом, датой или ошибкой
формулы (1.00E+05, 01/02/26, #NAME?), строка с другим числом полей, нет
столбца — называется с файлом, строкой и столбцом, и ничего не пишется.
Файлы заменяются только целиком, когда всё верно, так же надёжно, как в sample.
Код выхода: 0 — записано, 2 — ошибка.
)"},
};

}  // namespace

// The array converts to a span without copying a row.
std::span<const OptionRow> OptionRows()
{
    return kOptionRows;
}

std::span<const OptionRow> GeneralOptionRows()
{
    return kGeneralRows;
}

std::span<const CommandRow> CommandRows()
{
    return kCommandRows;
}

// Goes through the few rows in turn and gives null for a command that has none.
const CommandRow* FindCommand(CliCommand command)
{
    // The loop variable has to be a reference: the address returned is that of the row in the
    // static table, while a copy would be gone after the loop.
    for (const CommandRow& row : kCommandRows)
        if (row.command == command)
            return &row;
    return nullptr;
}
