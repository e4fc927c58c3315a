/*
 * Runs kesto-cli in-process: RunTool hands RunCli an argument list and two string streams, and the
 * cases compare the exit code, the output and the messages with expected texts. The data comes
 * from small builders that write the two data files byte by byte, with the record and street
 * counts the loader expects. CliTest puts several such folders under one temporary root before a
 * suite starts, and its cases share them, some adding folders of their own beside them. A table of
 * cases covers the options and messages, with placeholders for the folders; the separate tests
 * cover terminals in Windows-1251, damaged files, vCards, help texts and the round trip from dump
 * through import.
 */
#include "cli/CliOptions.h"
#include "cli/LocaleEncoding.h"
#include "cli/RunCli.h"

#include "directory/Cp1251.h"
#include "directory/DirectoryLoader.h"
#include "directory/ReadError.h"
#include "project/Version.h"
#include "tools/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Expected texts are written here in UTF-8, while the directory holds Windows-1251. Throwing on a
// character without such a form stops a mistyped literal from quietly becoming a different text.
// kFiller calls this during static initialisation, where the exception would end the program
// before the first test.
std::string Cp(std::string_view utf8)
{
    std::string out;
    if (!Utf8ToCp1251(utf8, out))
        throw std::invalid_argument("no Windows-1251 form");
    return out;
}

// Takes the fields in the order they have in the file, the texts in UTF-8. A building of "0" and
// an apartment of 0 stand for none: the address of record 0 is expected to be "Ленина  д.12а ",
// without either.
SubscriberRecord Record(std::uint16_t street, const char* house, const char* suffix, const char* building,
                        std::uint16_t apartment, const char* phone, const char* name)
{
    return {street, Cp(house), Cp(suffix), Cp(building), apartment, Cp(phone), Cp(name)};
}

// A few varied records at the front; the rest of the kRecordCount records
// are one ordinary entry that none of the cases looks for.
std::vector<SubscriberRecord> VariedRecords()
{
    // The position in this list is the record's index, which the expected rows spell out. Record 0
    // has neither building nor apartment, record 1 has both, record 2 carries the characters tsv
    // must escape, and record 3 the quotes and the comma csv must quote. Reordering them or adding
    // one shifts the expected indices and the counts of the filler.
    return {
        Record(0, "12", "а", "0", 0, "123456", "Аптека №12"),
        Record(1, "5", "", "2", 15, "234567", "Ёлкина Анна Петровна"),
        Record(0, "7", "", "0", 3, "345678", "Tab\tNew\nLine\rBack\\slash"),
        Record(2, "1", "/2", "0", 10, "456789", "Магазин \"Овощи, фрукты\""),
    };
}

// The expected counts rest on this record. Of 27135 records four are varied, so 27131 have the
// phone 999999; on street 2, Мира, record 3 joins them, which makes the 27132 of the case that
// searches for "мира" ignoring case.
const SubscriberRecord kFiller = Record(2, "99", "", "0", 1, "999999", "Петров Пётр Петрович");

// Builds a whole record file. Index 4 is the first filler record, and the parameter changes the
// street of that one alone: 200 lies beyond the 91 streets, which gives check a single record to
// report.
std::string RecordBytes(std::uint16_t streetOfFiller4 = 2)
{
    std::string bytes;
    const std::vector<SubscriberRecord> varied = VariedRecords();
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        // A copy, so that a changed street does not carry over to the filler records after it.
        SubscriberRecord record = i < varied.size() ? varied[i] : kFiller;
        if (i == 4)
            record.streetIndex = streetOfFiller4;
        AppendRecord(bytes, record);
    }
    return bytes;
}

// Three streets have the names the cases search for; the rest are numbered after their index, so
// the last of the 91 is "Street 90". Latin names also keep them unlike the Cyrillic ones for which
// the tool is expected to suggest a near match.
std::string StreetBytes()
{
    std::string bytes;
    const char* named[] = {"Ленина", "Берёзовая", "Мира"};
    for (std::size_t i = 0; i < kStreetCount; ++i)
        AppendArchiveString(bytes, i < 3 ? Cp(named[i]) : "Street " + std::to_string(i));
    return bytes;
}

// Binary mode keeps a newline byte inside the data from becoming two bytes on Windows. The stream
// is a temporary, so the file is closed, and its contents flushed, before the function returns.
void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct CliRun {
    // As the cases expect it: 0 when the command did its work, 1 when a search found nothing, 2
    // for bad arguments or data that could not be read. A limit of 0 also gives 1, since no row
    // comes out.
    int code;
    std::string out;
    std::string err;
};

// The arguments start with the command, without the program's name. With the default terminal they
// are read as UTF-8, and output and messages come back in UTF-8 unless --encoding says otherwise
// for the output.
CliRun RunTool(const std::vector<std::string>& args, const Terminal& terminal = {})
{
    std::ostringstream out, err;
    const int code = RunCli(args, out, err, terminal);
    return {code, out.str(), err.str()};
}

// Folders of data files, made once for all cases and removed afterwards.
class CliTest : public testing::Test {
protected:
    // googletest calls this before the first test of a suite. CliCaseTest inherits it, so the
    // folders are made once for CliTest and once more for the table of cases, with root_ set anew
    // each time.
    static void SetUpTestSuite()
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = fs::temp_directory_path() / ("kesto_cli_test_" + std::to_string(stamp));
        const std::string records = RecordBytes(), streets = StreetBytes();
        // The folder "empty" gets no files. The missing-file cases depend on that, so the cases
        // that name it as the target of sample or import are ones that must fail before anything
        // is written.
        for (const char* dir : {"good", "noStreets", "empty", "truncated", "odd"})
            fs::create_directories(root_ / dir);
        WriteBytes(root_ / "good" / kRecordFileName, records);
        WriteBytes(root_ / "good" / kStreetFileName, streets);
        WriteBytes(root_ / "noStreets" / kRecordFileName, records);
        // Without its last byte the file ends inside the last record, index 27134, which leaves
        // the 27134 records before it readable.
        WriteBytes(root_ / "truncated" / kRecordFileName, std::string_view(records).substr(0, records.size() - 1));
        WriteBytes(root_ / "truncated" / kStreetFileName, streets);
        // Trailing bytes in both files, and a record whose street is not in the table.
        WriteBytes(root_ / "odd" / kRecordFileName, RecordBytes(200) + "xyz");
        // The hex escape ends at the Q, which is no hex digit, so two bytes are added here.
        // Together with "xyz" after the records they give the 2 and 3 surplus bytes that check
        // reports.
        WriteBytes(root_ / "odd" / kStreetFileName, streets + "\x01Q");
    }
    // Removes the whole tree, including the folders that single tests create under root_, so those
    // tests need no clean-up of their own.
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Usable only once SetUpTestSuite has set root_. The table of cases is built earlier, during
    // static initialisation, which is why its rows hold placeholders rather than calls to this.
    static std::string Dir(const char* name) { return (root_ / name).string(); }

    // Shared by the tests of a suite. A test that needs different files makes a folder with a name
    // of its own, since a change to "good" or "empty" would alter what the others read.
    static fs::path root_;
};

fs::path CliTest::root_;

// One row of the table: the arguments of a run and what must come of it. Rows are written as
// aggregates, so the order of the fields matters; errLines may be left out and is then 1.
struct CliCase {
    // Its ASCII letters and digits become part of the test's name.
    const char* label;
    std::vector<std::string> args;  // "{good}" and the like name a data folder
    int code;
    // Without a value the output is not compared, as for -h, whose text another test looks at. An
    // empty string is a different matter: it demands that nothing was printed.
    std::optional<std::string> out;  // the whole output, when given
    std::string errPart;             // a part of the messages' first line; "" wants none
    // How many newlines the messages hold in all; looked at only when errPart is not empty. A
    // missing data file takes 2, the error itself and a line after it.
    std::size_t errLines = 1;
};

// A row of search in tsv: index, name, phone, address. The two spaces after the street and the
// space before ",кв." belong to the address format and are compared exactly.
const std::string kElkina = "1\tЁлкина Анна Петровна\t234567\tБерёзовая  д.5,к.2 ,кв.15\n";
// This and kFiller5 are the first two filler records, which is what a search for 999999 limited to
// 1 or 2 rows must return in file order.
const std::string kFiller4 = "4\tПетров Пётр Петрович\t999999\tМира  д.99 ,кв.1\n";
const std::string kFiller5 = "5\tПетров Пётр Петрович\t999999\tМира  д.99 ,кв.1\n";
const std::string kVersionLine = std::string("kesto-cli ") + kKestoVersion + "\n";

// The table copies kElkina, the two filler rows and kVersionLine, and objects of one source file
// are initialised in the order of their definitions, so those strings must stay above it. A row
// inserted in the middle renumbers the tests after it, because the index is part of each name. The
// rows for find show what it forgives by default, such as a typo or the wrong keyboard layout,
// where plain search needs --forgiving, --yo or --ignore-case.
const CliCase kCases[] = {
    {"hit in tsv", {"search", "--data", "{good}", "--name", "Ёлкина"}, 0, kElkina, ""},
    {"no hit", {"search", "--data", "{good}", "--name", "Сидоров"}, 1, "", ""},
    {"similar by default", {"search", "--data", "{good}", "--name", "Ёлк"}, 0, kElkina, ""},
    {"exact misses a part", {"search", "--data", "{good}", "--exact", "--name", "Ёлк"}, 1, "", ""},
    {"exact finds the whole", {"search", "--data", "{good}", "--exact", "--name=Ёлкина Анна Петровна"}, 0,
     kElkina, ""},
    {"case counts", {"search", "--data", "{good}", "--name", "ёлкина"}, 1, "", ""},
    {"ignore case", {"search", "--data", "{good}", "--ignore-case", "--name", "ёЛКИНА"}, 0, kElkina, ""},
    {"ё counts", {"search", "--data", "{good}", "--name", "Елкина"}, 1, "", ""},
    {"ё as е", {"search", "--data", "{good}", "--yo", "--name", "Елкина"}, 0, kElkina, ""},
    {"both", {"search", "--data", "{good}", "--yo", "--ignore-case", "--name", "елкина"}, 0, kElkina, ""},
    {"street whole", {"search", "--data", "{good}", "--street", "Берёзовая"}, 0, kElkina, ""},
    {"street part", {"search", "--data", "{good}", "--street", "Берёз"}, 1, "",
     "kesto-cli search: улицы «Берёз» в справочнике нет; может быть, Берёзовая?"},
    {"a street with a slip", {"search", "--data", "{good}", "--street", "Ленин"}, 1, "",
     "kesto-cli search: улицы «Ленин» в справочнике нет; может быть, Ленина?"},
    {"a street in another case", {"search", "--data", "{good}", "--street", "мира"}, 1, "",
     "улицы «мира» в справочнике нет; может быть, Мира?"},
    {"a street in another case with -i", {"search", "--data", "{good}", "-ic", "--street", "мира"}, 0, "27132\n", ""},
    {"a street with ё as е", {"search", "--data", "{good}", "-c", "--yo", "--street", "Березовая"}, 0, "1\n", ""},
    {"a street nothing like", {"search", "--data", "{good}", "--street", "Zzzzzz"}, 1, "",
     "улицы «Zzzzzz» в справочнике нет (все улицы: kesto-cli dump --streets)"},
    {"a street there, no record meets the rest", {"search", "--data", "{good}", "--street", "Мира", "--name", "Щ"}, 1,
     "", ""},
    {"criteria combine", {"search", "--data", "{good}", "--street", "Ленина", "--apartment", "3"}, 0,
     "2\tTab\\tNew\\nLine\\rBack\\\\slash\t345678\tЛенина  д.7 ,кв.3\n", ""},
    {"csv quoting", {"search", "--data", "{good}", "--phone", "456789", "--format", "csv"}, 0,
     "index,name,phone,address\r\n3,\"Магазин \"\"Овощи, фрукты\"\"\",456789,\"Мира  д.1/2 ,кв.10\"\r\n", ""},
    {"csv without hits", {"search", "--data", "{good}", "--phone", "000", "--format", "csv"}, 1,
     "index,name,phone,address\r\n", ""},
    {"json", {"search", "--data", "{good}", "--exact", "--phone", "123456", "--format", "json"}, 0,
     "[\n{\"index\":0,\"streetIndex\":0,\"street\":\"Ленина\",\"house\":\"12\",\"houseSuffix\":\"а\","
     "\"building\":\"0\",\"apartment\":0,\"phone\":\"123456\",\"name\":\"Аптека №12\","
     "\"address\":\"Ленина  д.12а \"}\n]\n",
     ""},
    {"json escapes", {"search", "--data", "{good}", "--phone", "345678", "--format", "json"}, 0,
     "[\n{\"index\":2,\"streetIndex\":0,\"street\":\"Ленина\",\"house\":\"7\",\"houseSuffix\":\"\","
     "\"building\":\"0\",\"apartment\":3,\"phone\":\"345678\",\"name\":\"Tab\\tNew\\nLine\\rBack\\\\slash\","
     "\"address\":\"Ленина  д.7 ,кв.3\"}\n]\n",
     ""},
    {"json without hits", {"search", "--data", "{good}", "--phone", "000", "--format", "json"}, 1, "[]\n", ""},
    {"json in cp1251 is ASCII",
     {"search", "--data", "{good}", "--exact", "--phone", "456789", "--format", "json", "--encoding", "cp1251"}, 0,
     "[\n{\"index\":3,\"streetIndex\":2,\"street\":\"\\u041c\\u0438\\u0440\\u0430\",\"house\":\"1\","
     "\"houseSuffix\":\"/2\",\"building\":\"0\",\"apartment\":10,\"phone\":\"456789\","
     "\"name\":\"\\u041c\\u0430\\u0433\\u0430\\u0437\\u0438\\u043d \\\"\\u041e\\u0432\\u043e\\u0449\\u0438, "
     "\\u0444\\u0440\\u0443\\u043a\\u0442\\u044b\\\"\",\"address\":\"\\u041c\\u0438\\u0440\\u0430  "
     "\\u0434.1/2 ,\\u043a\\u0432.10\"}\n]\n",
     ""},
    {"not in Windows-1251", {"search", "--data", "{good}", "--name", "日本"}, 2, "", "--name"},
    {"not UTF-8", {"search", "--data", "{good}", "--street", "\xC0\xE1"}, 2, "", "--street"},
    {"unknown option", {"search", "--colour", "red"}, 2, "", "--colour"},
    {"option of another command", {"dump", "--name", "x"}, 2, "", "--name"},
    {"missing value", {"search", "--data", "{good}", "--name"}, 2, "", "--name"},
    {"value on a flag", {"search", "--exact=yes"}, 2, "", "--exact"},
    {"stray argument", {"search", "Ленина"}, 2, "", "Ленина"},
    {"bad format", {"search", "--format", "xml"}, 2, "", "xml"},
    {"bad encoding", {"dump", "--encoding", "koi8-r"}, 2, "", "koi8-r"},
    {"unknown command", {"lookup"}, 2, "", "lookup"},
    {"find in the other layout", {"find", "--data", "{good}", "-m", "1", "Tkrbyf"}, 0, kElkina, ""},
    {"find words in any order", {"find", "--data", "{good}", "Анна", "елкина"}, 0, kElkina, ""},
    {"find a typo", {"find", "--data", "{good}", "Елкна"}, 0, kElkina, ""},
    {"find a phone with separators", {"find", "--data", "{good}", "23-45-67"}, 0, kElkina, ""},
    {"find an address in one string", {"find", "--data", "{good}", "Берёзовая 5к2-15"}, 0, kElkina, ""},
    {"find nothing", {"find", "--data", "{good}", "Сидоров"}, 1, "", ""},
    {"find count", {"find", "--data", "{good}", "-c", "-i", "999999"}, 0, "27131\n", ""},
    {"find limit in rank order", {"find", "--data", "{good}", "-m", "1", "Петров", "Пётр"}, 0, kFiller4, ""},
    {"find without a query", {"find", "--data", "{good}"}, 2, "", "не указан запрос"},
    {"find takes no criteria", {"find", "--data", "{good}", "--name", "x"}, 2, "", "--name"},
    {"search forgiving", {"search", "--data", "{good}", "--forgiving", "--name", "Елкна"}, 0, kElkina, ""},
    {"search forgiving street and house",
     {"search", "--data", "{good}", "--forgiving", "--street", "Берзовая", "--house", "5к2"}, 0, kElkina, ""},
    {"no command", {}, 2, "", "kesto-cli"},
    {"sample without folder", {"sample"}, 2, "", "--out"},
    {"bad seed", {"sample", "--out", "{empty}", "--seed", "12x"}, 2, "", "--seed"},
    {"count", {"search", "--data", "{good}", "--count", "--name", "Ёлк"}, 0, "1\n", ""},
    {"count short", {"search", "--data", "{good}", "-c", "--phone", "999999"}, 0, "27131\n", ""},
    {"count without hits", {"search", "--data", "{good}", "-c", "--name", "Сидоров"}, 1, "0\n", ""},
    {"count ignores the format", {"search", "--data", "{good}", "-c", "--format", "json", "--name", "Ёлк"}, 0,
     "1\n", ""},
    {"limit", {"search", "--data", "{good}", "--limit", "2", "--phone", "999999"}, 0, kFiller4 + kFiller5, ""},
    {"limit short", {"search", "--data", "{good}", "-m", "1", "--phone", "999999"}, 0, kFiller4, ""},
    {"limit attached", {"search", "--data", "{good}", "-m1", "--limit=1", "--phone", "999999"}, 0, kFiller4, ""},
    {"limit above the hits", {"search", "--data", "{good}", "-m", "99999", "--name", "Ёлк"}, 0, kElkina, ""},
    {"limit zero", {"search", "--data", "{good}", "-m", "0", "--phone", "999999"}, 1, "", ""},
    {"limit and count", {"search", "--data", "{good}", "-c", "-m", "5", "--phone", "999999"}, 0, "5\n", ""},
    {"limit in csv", {"search", "--data", "{good}", "-m", "1", "--format", "csv", "--phone", "999999"}, 0,
     "index,name,phone,address\r\n4,Петров Пётр Петрович,999999,\"Мира  д.99 ,кв.1\"\r\n", ""},
    {"bad limit", {"search", "--limit", "-1"}, 2, "", "--limit"},
    {"limit without value", {"search", "-m"}, 2, "", "-m"},
    {"short ignore case", {"search", "--data", "{good}", "-i", "--name", "ёЛКИНА"}, 0, kElkina, ""},
    {"double dash at the end", {"search", "--data", "{good}", "--name", "Ёлк", "--"}, 0, kElkina, ""},
    {"nothing after double dash is an option", {"search", "--", "--name", "x"}, 2, "", "лишний аргумент «--name»"},
    {"format case-blind", {"search", "--data", "{good}", "--format", "CSV", "--phone", "000"}, 1,
     "index,name,phone,address\r\n", ""},
    {"json case-blind", {"search", "--data", "{good}", "--format", "Json", "--phone", "000"}, 1, "[]\n", ""},
    {"tsv case-blind", {"search", "--data", "{good}", "--format=TSV", "--name", "Ёлк"}, 0, kElkina, ""},
    {"utf-8 case-blind", {"search", "--data", "{good}", "--encoding", "UTF-8", "--name", "Ёлк"}, 0, kElkina, ""},
    {"utf8 case-blind", {"search", "--data", "{good}", "--encoding", "Utf8", "--name", "Ёлк"}, 0, kElkina, ""},
    {"misspelt option", {"search", "--nmae", "x"}, 2, "", "«--nmae»; может быть, --name?"},
    {"two slips in a long option", {"search", "--ingore-cas"}, 2, "", "может быть, --ignore-case?"},
    {"misspelt command", {"serch", "--name", "x"}, 2, "", "«serch»; может быть, search?"},
    {"misspelt version", {"--vresion"}, 2, "", "может быть, --version?"},
    {"nothing close", {"search", "--colour"}, 2, "", "неизвестный параметр «--colour» (kesto-cli search --help)"},
    {"an option of another command", {"dump", "--phone", "1"}, 2, "", "«--phone»: он для kesto-cli search"},
    {"unknown short option", {"search", "-x"}, 2, "", "неизвестный параметр «-x»"},
    {"help takes no value", {"search", "--help=x"}, 2, "", "kesto-cli search: --help не принимает значения"},
    {"the tool's help takes no value", {"--help=x"}, 2, "", "kesto-cli: --help не принимает значения"},
    {"version takes no value", {"dump", "--version=2"}, 2, "", "--version не принимает значения"},
    {"a short value after =", {"search", "-m=2"}, 2, "", "значение -m пишется без «=»: -m 2 или -m2 (или --limit=2)"},
    {"flags bundled", {"search", "--data", "{good}", "-ic", "--name", "ёЛКИНА"}, 0, "1\n", ""},
    {"a value last in a bundle", {"search", "--data", "{good}", "-cm2", "--phone", "999999"}, 0, "2\n", ""},
    {"the next argument as a bundle's value", {"search", "--data", "{good}", "-icm", "3", "--phone", "999999"}, 0,
     "3\n", ""},
    {"a flag in a bundle takes no value", {"search", "-c=1"}, 2, "", "-c не принимает значения"},
    {"an unknown letter in a bundle", {"search", "-ix"}, 2, "", "неизвестный параметр «-x» в «-ix» (kesto-cli"},
    {"a long name with one dash", {"search", "-name", "x"}, 2, "", "«-n» в «-name»; может быть, --name?"},
    {"a letter of other commands", {"dump", "-ic"}, 2, "", "«-i» в «-ic»: он для kesto-cli search и find"},
    {"an option of two other commands", {"search", "--force"}, 2, "", "«--force»: он для kesto-cli sample и import"},
    {"an option of three other commands", {"check", "--format", "csv"}, 2, "",
     "«--format»: он для kesto-cli search, find и dump"},
    {"version", {"--version"}, 0, kVersionLine, ""},
    {"version short", {"-V"}, 0, kVersionLine, ""},
    {"version of a command", {"search", "-V", "--data", "{good}"}, 0, kVersionLine, ""},
    {"short help", {"-h"}, 0, std::nullopt, ""},
    {"import without files", {"import", "--out", "{empty}"}, 2, "", "--records"},
    {"import without streets", {"import", "--records", "r.csv", "--out", "{empty}"}, 2, "", "--streets"},
    {"import without folder", {"import", "--records", "r.csv", "--streets", "s.csv"}, 2, "", "--out"},
    {"streets is a flag of dump", {"dump", "--streets=x"}, 2, "", "--streets не принимает значения"},
    {"no test.TTT", {"search", "--data", "{empty}"}, 2, "", "ERROR: проблемы с файлом test.TTT\n", 2},
    {"no UUUU.str", {"dump", "--data", "{noStreets}"}, 2, "", "ERROR: проблемы с файлом UUUU.str\n", 2},
    {"no UUUU.str to search with", {"search", "--data", "{noStreets}", "--name", "Ёлк"}, 2, "",
     "ERROR: проблемы с файлом UUUU.str\n", 2},
    {"no folder", {"check", "--data", "{empty}/nowhere"}, 2, "", "ERROR: проблемы с файлом test.TTT\n", 2},
};

// googletest finds this function by the type of its argument and uses it to print the parameter;
// without it the report would show the object's raw bytes.
void PrintTo(const CliCase& c, std::ostream* os)
{
    *os << c.label;
}

// Adds the parameter to the existing fixture. WithParamInterface serves here because TestWithParam
// would bring in testing::Test a second time beside the one from CliTest.
class CliCaseTest : public CliTest, public testing::WithParamInterface<CliCase> {};

// Fills in the data folders, runs the tool with the default terminal and compares the results. The
// checks are EXPECTs, so one run reports a wrong code, output and message together.
TEST_P(CliCaseTest, ExitCodeOutputAndMessages)
{
    const CliCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // A placeholder is replaced only at the start of an argument, and the rest is kept:
    // "{empty}/nowhere" becomes the path of the empty folder followed by "/nowhere". A row that
    // names another folder needs that folder added to this list, or the braces reach the tool as
    // they are.
    for (std::string& arg : args)
        for (const char* dir : {"good", "noStreets", "empty"})
            if (const std::string key = std::string("{") + dir + "}"; arg.starts_with(key))
                arg = Dir(dir) + arg.substr(key.size());
    const CliRun run = RunTool(args);
    EXPECT_EQ(run.code, c.code);
    if (c.out) {
        EXPECT_EQ(run.out, *c.out);
    }
    // No expected message means that the error stream must stay empty, so an unexpected warning
    // fails the case too.
    if (c.errPart.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        // The part must begin no later than the first newline. A part that is not found gives
        // npos, which is never the smaller, and messages without a newline make the right side
        // wrap round to 0, so both fail. A part that itself ends in a newline, as for test.TTT,
        // also fixes where the first line ends.
        EXPECT_LT(run.err.find(c.errPart), run.err.find('\n') + 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), std::ptrdiff_t(c.errLines)) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CliCase>& info) {
                             // googletest accepts ASCII letters, digits and underscores in these
                             // names and wants them unique. Other characters are dropped, so the
                             // index tells rows apart: "hit in tsv" at index 0 becomes
                             // "case0_hitintsv". The cast is needed because isalnum is undefined
                             // for the negative values that bytes of Cyrillic text have where char
                             // is signed.
                             std::string name = "case" + std::to_string(info.index) + "_";
                             for (const char* c = info.param.label; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A Windows-1251 terminal: its arguments and messages are Windows-1251,
// and --encoding chooses the output's encoding alone.
TEST_F(CliTest, Cp1251TerminalTakesAndGivesTheDirectoryBytes)
{
    const Terminal cp1251{TextEncoding::cp1251, TextEncoding::cp1251, nullptr, {}};
    // The name has to arrive as Windows-1251 bytes, since this terminal's arguments are no longer
    // read as UTF-8.
    const CliRun run = RunTool({"search", "--data", Dir("good"), "--encoding", "cp1251", "--name", Cp("Ёлкина")},
                               cp1251);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, Cp(kElkina));
    // Its output by default, UTF-8 when asked for; help and the check report too.
    EXPECT_EQ(RunTool({"search", "--data", Dir("good"), "--name", Cp("Ёлкина")}, cp1251).out, Cp(kElkina));
    // The arguments are still read as Windows-1251 while the rows come out in UTF-8, which shows
    // that the two encodings are chosen separately.
    EXPECT_EQ(RunTool({"search", "--data", Dir("good"), "--encoding", "utf-8", "--name", Cp("Ёлкина")}, cp1251).out,
              kElkina);
    // Each text must equal the UTF-8 terminal's text converted. Cp throws on a character
    // Windows-1251 lacks, so this also keeps the help and the report within that character set.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"search", "--help"}, {"check", "--data", Dir("good")}}) {
        EXPECT_EQ(RunTool(args, cp1251).out, Cp(RunTool(args).out)) << args[0];
    }

    // --encoding asks for UTF-8 output here, yet the message must stay in the terminal's
    // Windows-1251.
    const CliRun missing = RunTool({"search", "--data", Dir("empty"), "--encoding=utf-8"}, cp1251);
    EXPECT_TRUE(missing.err.starts_with(Cp("ERROR: проблемы с файлом test.TTT\n"))) << missing.err;
}

// A UTF-8 terminal (and Windows' wide command line) hands over UTF-8, whatever --encoding says.
TEST_F(CliTest, Utf8ArgumentsWithCp1251Output)
{
    const CliRun run = RunTool({"search", "--data", Dir("good"), "--encoding", "CP1251", "--name", "Ёлкина"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, Cp(kElkina));
    // The reverse of the case above: the output is asked for in Windows-1251, and the message
    // still comes in the terminal's UTF-8.
    const CliRun missing = RunTool({"search", "--data", Dir("empty"), "--encoding", "cp1251"});
    EXPECT_TRUE(missing.err.starts_with("ERROR: проблемы с файлом test.TTT\n")) << missing.err;
}

// The expected message is taken from the loader itself, by giving it the same shortened bytes and
// catching its ReadError, so the test does not repeat the wording or the position.
TEST_F(CliTest, ATruncatedFileReportsWhereTheReadFailed)
{
    const std::string records = RecordBytes();
    std::string expected;
    try {
        auto directory = std::make_unique<Directory>();
        LoadDirectoryBytes(std::string_view(records).substr(0, records.size() - 1), StreetBytes(), *directory);
    } catch (const ReadError& error) {
        expected = std::string(error.what()) + "\n";
    }
    // If the loader had not thrown, expected would be empty and the search would give npos.
    // Stopping here keeps the comparisons below from being made against an empty text.
    ASSERT_NE(expected.find(kRecordFileName), std::string::npos) << expected;

    for (const char* command : {"search", "dump", "check"}) {
        const CliRun run = RunTool({command, "--data", Dir("truncated")});
        EXPECT_EQ(run.code, 2) << command;
        EXPECT_EQ(run.err, expected) << command;
        // The string_view makes this a comparison of the texts; two plain char pointers would be
        // compared by address.
        if (command != std::string_view("check")) {  // which counts what it read
            EXPECT_EQ(run.out, "") << command;      // no row of a file that did not load whole
        }
    }
    EXPECT_EQ(RunTool({"check", "--data", Dir("truncated")}).out,
              "test.TTT: прочитано 27134 записи из 27135\n");
}

// Trailing bytes and an unknown street number are reported but are no failure, so the code stays 0
// for both folders. The expected lines also fix the Russian plural forms that go with the numbers:
// 91 "название", 3 "лишних байта", 0 "лишних байтов", 27135 "записей".
TEST_F(CliTest, CheckReportsCountsTrailingBytesAndStreetsOutsideTheTable)
{
    const CliRun good = RunTool({"check", "--data", Dir("good")});
    EXPECT_EQ(good.code, 0);
    EXPECT_EQ(good.err, "");
    EXPECT_EQ(good.out,
              "test.TTT: 27135 записей из 27135, в конце 0 лишних байтов\n"
              "UUUU.str: 91 название улицы из 91, в конце 0 лишних байтов\n"
              "текстов в UTF-16: 0\n"
              "записей с номером улицы вне таблицы улиц: 0\n");

    const CliRun odd = RunTool({"check", "--data", Dir("odd")});
    EXPECT_EQ(odd.code, 0);
    EXPECT_EQ(odd.out,
              "test.TTT: 27135 записей из 27135, в конце 3 лишних байта\n"
              "UUUU.str: 91 название улицы из 91, в конце 2 лишних байта\n"
              "текстов в UTF-16: 0\n"
              "записей с номером улицы вне таблицы улиц: 1 (запись 4)\n");
}

// dump gives the stored fields as they are, next to the address made from them: record 0 shows
// building 0 and apartment 0 in columns of their own, while its address leaves both out.
TEST_F(CliTest, DumpWritesEveryRecordWithAllFields)
{
    const CliRun tsv = RunTool({"dump", "--data", Dir("good")});
    EXPECT_EQ(tsv.code, 0);
    // One line for each record means two things: tsv has no heading, and the newline in the name
    // of record 2 was written as an escape.
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), std::ptrdiff_t(kRecordCount));
    EXPECT_TRUE(tsv.out.starts_with("0\t0\tЛенина\t12\tа\t0\t0\t123456\tАптека №12\tЛенина  д.12а \n"
                                    "1\t1\tБерёзовая\t5\t\t2\t15\t234567\tЁлкина Анна Петровна\t"
                                    "Берёзовая  д.5,к.2 ,кв.15\n"))
        << tsv.out.substr(0, 300);
    EXPECT_TRUE(tsv.out.ends_with("27134\t2\tМира\t99\t\t0\t1\t999999\tПетров Пётр Петрович\tМира  д.99 ,кв.1\n"));

    // In csv a field is quoted only when its content requires it, so the trailing space of the
    // first address stands without quotes.
    const CliRun csv = RunTool({"dump", "--data", Dir("good"), "--format", "csv"});
    EXPECT_TRUE(csv.out.starts_with("index,streetIndex,street,house,houseSuffix,building,apartment,phone,name,"
                                    "address\r\n0,0,Ленина,12,а,0,0,123456,Аптека №12,Ленина  д.12а \r\n"));

    // Uses the folder "odd" because its record 4 has street 200, whose name must come out empty
    // while the number is kept.
    const CliRun json = RunTool({"dump", "--data", Dir("odd"), "--format", "json"});
    EXPECT_TRUE(json.out.starts_with("[\n{\"index\":0,"));
    EXPECT_TRUE(json.out.ends_with("}\n]\n"));
    std::size_t objects = 0;
    // Counts the objects by their opening text. Quotes inside a name are escaped in JSON, so this
    // sequence cannot come from the data.
    for (std::size_t at = json.out.find("{\"index\":"); at != std::string::npos; at = json.out.find("{\"index\":", at + 1))
        ++objects;
    EXPECT_EQ(objects, kRecordCount);
    // A street outside the table has no name.
    EXPECT_NE(json.out.find("{\"index\":4,\"streetIndex\":200,\"street\":\"\","), std::string::npos);
}

TEST_F(CliTest, SampleWritesADirectoryThatSearchReads)
{
    // Neither "sample" nor "inner" exists yet, so the command has to create the whole path.
    const std::string dir = (root_ / "sample" / "inner").string();
    EXPECT_EQ(RunTool({"sample", "--out", dir, "--seed", "7"}).code, 0);
    const CliRun check = RunTool({"check", "--data", dir});
    EXPECT_EQ(check.code, 0) << check.err;
    // Generated data must have at least one record on this street, or search would return 1.
    const CliRun lenina = RunTool({"search", "--data", dir, "--street", "Ленина"});
    EXPECT_EQ(lenina.code, 0);
    EXPECT_NE(lenina.out.find("\tЛенина  д."), std::string::npos);
}

// Folder names come from the command line in its encoding and reach the file system intact.
TEST_F(CliTest, FoldersWithCyrillicNames)
{
    // u8string gives UTF-8 on each platform, whereas string() on Windows would use the system's
    // code page. Its characters are char8_t, so they are copied one by one into the plain string
    // that the arguments take.
    const std::u8string root = root_.u8string();
    const std::string utf8Dir = std::string(root.begin(), root.end()) + "/Справочник";
    EXPECT_EQ(RunTool({"sample", "--out", utf8Dir}).code, 0);
    EXPECT_TRUE(fs::exists(root_ / fs::path(u8"Справочник") / kRecordFileName));
    EXPECT_EQ(RunTool({"check", "--data", utf8Dir}).code, 0);
#ifndef _WIN32
    // A terminal in Windows-1251 names files in Windows-1251 bytes.
    const Terminal cp1251{TextEncoding::cp1251, TextEncoding::cp1251, nullptr, {}};
    // File names on these systems are plain bytes, so the Windows-1251 form is a valid name and is
    // expected on disk unchanged.
    const std::string cp1251Dir = root_.string() + "/" + Cp("Данные");
    EXPECT_EQ(RunTool({"sample", "--out", cp1251Dir}, cp1251).code, 0);
    EXPECT_TRUE(fs::exists(root_ / Cp("Данные") / kRecordFileName));
    EXPECT_EQ(RunTool({"check", "--data", cp1251Dir}, cp1251).code, 0);
    // Messages name such a folder in the terminal's encoding.
    const CliRun missing = RunTool({"check", "--data", cp1251Dir + "/" + Cp("Нет")}, cp1251);
    // The path has to appear byte for byte as it was given, with the file's name joined to it; a
    // conversion on the way to the message would break the match.
    EXPECT_NE(missing.err.find(Cp("Данные/Нет/test.TTT: ")), std::string::npos) << missing.err;
#endif
}

// Files copied from Windows keep the letter case they had there: each data
// file is found by its name in any case, unless two such names are there.
TEST_F(CliTest, DataFilesWhateverTheCaseOfTheirNames)
{
    const fs::path upper = root_ / "upperCase", lower = root_ / "lowerCase", twice = root_ / "twice";
    for (const fs::path& dir : {upper, lower, twice})
        fs::create_directories(dir);
    fs::copy_file(root_ / "good" / kRecordFileName, upper / "TEST.TTT");
    fs::copy_file(root_ / "good" / kStreetFileName, upper / "UUUU.STR");
    fs::copy_file(root_ / "good" / kRecordFileName, lower / "test.ttt");
    fs::copy_file(root_ / "good" / kStreetFileName, lower / "uuuu.str");
    for (const fs::path& dir : {upper, lower}) {
        EXPECT_EQ(RunTool({"search", "--data", dir.string(), "--name", "Ёлкина"}).out, kElkina) << dir;
        EXPECT_EQ(RunTool({"check", "--data", dir.string()}).code, 0) << dir;
        // Comparing the complete dump with that of "good" shows that both files were found and
        // read, the streets as well as the records.
        EXPECT_EQ(RunTool({"dump", "--data", dir.string()}).out, RunTool({"dump", "--data", Dir("good")}).out) << dir;
    }
#ifndef _WIN32  // two names differing only in case are one name on Windows
    // Neither copy has the exact name, so nothing decides between them and the tool must refuse.
    // The message has to list Test.ttt first although it is copied second.
    fs::copy_file(root_ / "good" / kRecordFileName, twice / "test.ttt");
    fs::copy_file(root_ / "good" / kRecordFileName, twice / "Test.ttt");
    // The street file is there once, under its exact name, so the refusal can only concern the
    // record file.
    fs::copy_file(root_ / "good" / kStreetFileName, twice / kStreetFileName);
    for (const char* command : {"search", "dump", "check"}) {
        const CliRun run = RunTool({command, "--data", twice.string()});
        EXPECT_EQ(run.code, 2) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err, "kesto-cli: в «" + twice.string() + "» несколько файлов test.TTT, имена которых "
                           "различаются только регистром букв (Test.ttt, test.ttt): какой читать, неясно\n")
            << command;
    }
    // The exact name is the one meant when it is there.
    fs::copy_file(root_ / "good" / kRecordFileName, twice / kRecordFileName);
    // Three spellings now lie side by side, and the exact one settles the choice.
    EXPECT_EQ(RunTool({"search", "--data", twice.string(), "--name", "Ёлкина"}).out, kElkina);
#endif
    // sample and import see a data file under any case as one they would replace.
    const CliRun sample = RunTool({"sample", "--out", lower.string()});
    // The folder already holds data under lower-case names. On a file system that tells case
    // apart, a look for the exact names alone would miss them and leave two sets of files; the
    // command must refuse and name what it found.
    EXPECT_EQ(sample.code, 2);
    EXPECT_NE(sample.err.find("уже есть " + (lower / "test.ttt").filename().string() + " и uuuu.str"),
              std::string::npos)
        << sample.err;
}

// KESTO_DATA names the data folder when --data does not, and the messages say where it came from.
TEST_F(CliTest, KestoDataNamesTheFolder)
{
    Terminal terminal;
    terminal.dataFolder = Dir("good");
    EXPECT_EQ(RunTool({"search", "--name", "Ёлкина"}, terminal).out, kElkina);
    // --data wins over the environment: the folder from KESTO_DATA would have given a hit, so the
    // code 2 shows that the empty one was read.
    EXPECT_EQ(RunTool({"search", "--data", Dir("empty"), "--name", "Ёлкина"}, terminal).code, 2);
    terminal.dataFolder = Dir("empty");
    const CliRun fromEnvironment = RunTool({"check"}, terminal);
    EXPECT_EQ(fromEnvironment.code, 2);
    EXPECT_TRUE(fromEnvironment.err.ends_with("\nkesto-cli: каталог взят из KESTO_DATA\n")) << fromEnvironment.err;
    // With the folder given by --data the messages must be two lines in all, although KESTO_DATA
    // is set as well.
    const CliRun fromOption = RunTool({"check", "--data", Dir("empty")}, terminal);
    EXPECT_EQ(std::count(fromOption.err.begin(), fromOption.err.end(), '\n'), 2) << fromOption.err;
    terminal.dataFolder = "";  // set and empty: as if not set
    // No folder is named in either way now. The expected hint comes with a failure to read, so the
    // test counts on running where the default folder holds no data files.
    const CliRun current = RunTool({"check"}, terminal);
    EXPECT_TRUE(current.err.ends_with("задаётся так: --data КАТАЛОГ или KESTO_DATA=КАТАЛОГ\n")) << current.err;
}

// An address book: a vCard 4.0 a record, people with N, organisations as ORG,
// the texts escaped, CRLF line ends, UTF-8 whatever the terminal.
TEST_F(CliTest, VcardsOfTheRecordsFound)
{
    // Three words make a person: N gets surname, given name and patronymic, then two empty parts.
    // ADR has seven parts in vCard, of which the third, the street, holds the whole address; its
    // commas are escaped so that they do not split it into several values.
    const std::string elkina = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ёлкина Анна Петровна\r\nN:Ёлкина;Анна;Петровна;;\r\n"
                               "TEL;VALUE=uri;TYPE=voice:tel:234567\r\nADR:;;Берёзовая\\, д. 5\\, к. 2\\, кв. 15;;;;\r\n"
                               "END:VCARD\r\n";
    const std::string pharmacy = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Аптека №12\r\nORG:Аптека №12\r\n"
                                 "TEL;VALUE=uri;TYPE=voice:tel:123456\r\nADR:;;Ленина\\, д. 12а;;;;\r\nEND:VCARD\r\n";
    // The name of record 2 shows each rule for line ends: the newline becomes a backslash and an
    // n, the carriage return disappears, the backslash is doubled, and the tab stays as it is.
    const std::string escapes = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Tab\tNew\\nLineBack\\\\slash\r\n"
                                "ORG:Tab\tNew\\nLineBack\\\\slash\r\nTEL;VALUE=uri;TYPE=voice:tel:345678\r\n"
                                "ADR:;;Ленина\\, д. 7\\, кв. 3;;;;\r\nEND:VCARD\r\n";
    // A comma is escaped, quotation marks are not. The house suffix follows the number directly,
    // which turns house 1 with "/2" into "1/2".
    const std::string shop = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Магазин \"Овощи\\, фрукты\"\r\n"
                             "ORG:Магазин \"Овощи\\, фрукты\"\r\nTEL;VALUE=uri;TYPE=voice:tel:456789\r\n"
                             "ADR:;;Мира\\, д. 1/2\\, кв. 10;;;;\r\nEND:VCARD\r\n";
    const struct {
        const char* phone;
        std::string card;
    } cases[] = {{"234567", elkina}, {"123456", pharmacy}, {"345678", escapes}, {"456789", shop}};
    for (const auto& c : cases) {
        const CliRun run = RunTool({"search", "--data", Dir("good"), "--format", "vcard", "--phone", c.phone});
        EXPECT_EQ(run.code, 0) << c.phone;
        EXPECT_EQ(run.out, c.card) << c.phone;
        // The terminal's Windows-1251 would normally decide the output's encoding as well; for
        // this format the same UTF-8 bytes are expected.
        const Terminal cp1251{TextEncoding::cp1251, TextEncoding::cp1251, nullptr, {}};
        EXPECT_EQ(RunTool({"search", "--data", Dir("good"), "--format", "VCARD", "--phone", c.phone}, cp1251).out,
                  c.card)
            << c.phone;
    }
    const CliRun all = RunTool({"dump", "--data", Dir("good"), "--format", "vcard"});
    EXPECT_EQ(all.code, 0);
    std::size_t cards = 0;
    for (std::size_t at = all.out.find("BEGIN:VCARD\r\n"); at != std::string::npos;
         at = all.out.find("BEGIN:VCARD\r\n", at + 1))
        ++cards;
    EXPECT_EQ(cards, kRecordCount);
    // Cards follow one another in file order with nothing between them, and no heading comes
    // before the first.
    EXPECT_TRUE(all.out.starts_with(pharmacy + elkina));

    // Asking outright for another encoding is refused, unlike a terminal that merely has one.
    const CliRun cp1251 = RunTool({"search", "--data", Dir("good"), "--format", "vcard", "--encoding", "cp1251"});
    EXPECT_EQ(cp1251.code, 2);
    EXPECT_NE(cp1251.err.find("vCard 4.0 пишется только в UTF-8"), std::string::npos) << cp1251.err;
    // A street has no card, so the format is turned down together with --streets.
    EXPECT_EQ(RunTool({"dump", "--data", Dir("good"), "--streets", "--format", "vcard"}).code, 2);
}

// Lines are folded at 75 bytes, never inside a character, and unfold to the whole text.
TEST_F(CliTest, LongVcardLinesAreFolded)
{
    const fs::path folder = root_ / "longName";
    fs::create_directories(folder);
    std::string records;
    // Cyrillic letters take two bytes each in UTF-8, so the FN and ORG lines run well past 75
    // bytes and have to be folded, with places to cut inside a character.
    const std::string name = Cp("Общество с ограниченной ответственностью «Очень длинное название» филиал №1");
    // Built without Record, which would convert the name from UTF-8 although it is already in
    // Windows-1251.
    AppendRecord(records, {0, "1", "", "0", 0, "111", name});
    // The file needs its full number of records to load; these are never printed because the
    // search stops at one row.
    for (std::size_t i = 1; i < kRecordCount; ++i)
        AppendRecord(records, Record(0, "1", "", "0", 0, "111", "x"));
    WriteBytes(folder / kRecordFileName, records);
    WriteBytes(folder / kStreetFileName, StreetBytes());
    const CliRun run = RunTool({"search", "--data", folder.string(), "--format", "vcard", "-m", "1"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::string unfolded;
    // Takes the output line by line. A line without CRLF at its end fails the assertion, the last
    // one included, and the loop stops when start reaches the end of the output.
    for (std::size_t start = 0; start < run.out.size();) {
        const std::size_t end = run.out.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = run.out.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        // Bytes whose top two bits are set begin a character in UTF-8, so none may end a line. A
        // line ending in 0xD0 gives 0xC0 and fails; one ending in 0xBE gives 0x80 and passes.
        EXPECT_NE(static_cast<unsigned char>(line.back()) & 0xC0, 0xC0u) << "a character cut: " << line;
        // A continuation line begins with one space that is not part of the text; it is dropped
        // and the remainder joined to the line before. Other lines start after a newline, except
        // the first.
        unfolded += line.starts_with(" ") ? line.substr(1) : (unfolded.empty() ? "" : "\n") + line;
        start = end + 2;
    }
    // The newlines on both sides require the name to be the complete value of its line, with
    // nothing lost or added at the folds.
    EXPECT_NE(unfolded.find("\nFN:" + Cp1251ToUtf8(name) + "\n"), std::string::npos) << unfolded;
}

// The commands are listed by hand here, so a new one has to be added to be covered, while its
// options come from OptionNames.
TEST_F(CliTest, HelpForTheToolAndEachCommand)
{
    const CliRun tool = RunTool({"--help"});
    EXPECT_EQ(tool.code, 0);
    EXPECT_EQ(RunTool({"-h"}).out, tool.out);
    for (CliCommand command : {CliCommand::search, CliCommand::find, CliCommand::dump, CliCommand::check,
                               CliCommand::sample, CliCommand::import}) {
        const std::string name(CommandName(command));
        EXPECT_NE(tool.out.find("kesto-cli " + name), std::string::npos) << name;
        const CliRun help = RunTool({name, "--help"});
        EXPECT_EQ(help.code, 0) << name;
        EXPECT_EQ(RunTool({name, "-h"}).out, help.out) << name;
        EXPECT_TRUE(help.out.starts_with("kesto-cli " + name)) << name;
        // Every option the command takes is in its help, as a word of its own.
        for (std::string_view option : OptionNames(command)) {
            const std::string text(option);
            bool found = false;
            // Goes on after an occurrence inside a longer word, since the option may still stand
            // by itself further on.
            for (std::size_t at = help.out.find(text); at != std::string::npos && !found;
                 at = help.out.find(text, at + 1)) {
                const std::size_t end = at + text.size();
                // Checks the neighbours of the match: " --format=" and "[--format]" count, while
                // "--format" inside "--formatted" does not. Without this a short option such as -c
                // could be found in the middle of a long one.
                found = (at == 0 || help.out[at - 1] == ' ' || help.out[at - 1] == '[') &&
                        (end == help.out.size() ||
                         std::string_view(" ,]=\n").find(help.out[end]) != std::string_view::npos);
            }
            EXPECT_TRUE(found) << name << " --help lacks " << text;
        }
    }
}

}  // namespace

namespace {

// One hand-made text of a record: its bytes in the file, in some prefix form.
struct StoredText {
    // The text when wide is false; a wide one leaves it empty and uses utf16.
    std::string cp1251;
    // How the length in front of the text is stored. The shortest form is the usual one, and the
    // longer ones must read back as the same text.
    PrefixForm form = PrefixForm::shortest;
    bool wide = false;
    std::u16string utf16 = {};  // for a wide text
};

// Picks the writer by the kind of text and passes on the form asked for.
void AppendStored(std::string& out, const StoredText& text)
{
    if (text.wide)
        AppendWideArchiveString(out, text.utf16, text.form);
    else
        AppendArchiveString(out, text.cp1251, text.form);
}

// The fields of a SubscriberRecord in the same order, except that each text also says how it is
// stored. AppendRecord offers no such choice, which is why these records are written field by
// field.
struct StoredRecord {
    std::uint16_t street;
    StoredText house, suffix, building;
    std::uint16_t apartment;
    StoredText phone, name;
};

// A one-byte-per-character text, converted with Cp and therefore limited to what Windows-1251 can
// hold.
StoredText Text(std::string_view utf8, PrefixForm form = PrefixForm::shortest)
{
    return {Cp(utf8), form};
}

StoredText Wide(std::u16string utf16, PrefixForm form = PrefixForm::shortest)
{
    return {"", form, true, std::move(utf16)};
}

// Every prefix form, wide texts (one with a character Windows-1251 lacks),
// blanks to trim, and the characters csv must quote or keep.
std::vector<StoredRecord> HandMadeRecords()
{
    const std::string longText(300, 'x');
    // Among the values are limits: apartment 65535 is the largest 16-bit number, street 90 the
    // last of the table, and street 200 lies outside it. The last name is given as bytes because
    // 0x98 is unassigned in Windows-1251, so Cp has no character to make it from.
    return {
        {0, Text("12  "), Text(""), Text(" 3 "), 0, Text("123456"), Text("Аптека, \"Здоровье\"")},
        {1, Text("5", PrefixForm::word16), Text("а", PrefixForm::dword32), Text("0", PrefixForm::oneByte), 65535,
         Text("1\t2"), Text("Строка\nвторая\r\nтретья\rконец")},
        {90, Wide(u"Дом"), Wide(u"б", PrefixForm::word16), Wide(u"2", PrefixForm::dword32), 7, Wide(u""),
         Wide(u"日本 и Ёж")},
        {200, Text(longText), Text(std::string(254, 'z')), Text("  "), 1, Text(longText), Text("\"\"")},
        {2, Text(" 7"), Text(" , "), Text("1,2"), 42, Text("\\"), {std::string("\x98\xA0\xB9", 3)}},
    };
}

std::string HandMadeRecordBytes()
{
    const std::vector<StoredRecord> made = HandMadeRecords();
    std::string bytes;
    // After the five made records only the first three repeat, through i % 3. Record 3 therefore
    // occurs once, and with it the street number outside the table, which is why import must
    // report exactly 1.
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        // The long texts once; the rest repeat the short records' forms.
        StoredRecord r = made[i < made.size() ? i : i % 3];
        // 70000 is above 65535, so the length needs the 32-bit prefix even in the shortest form.
        if (i == 3)  // one text past 16 bits
            r.phone = Text(std::string(70000, 'y'));
        // The order of these calls is the layout of a record in the file; the loader tells the
        // fields apart by their place alone.
        AppendUInt16(bytes, r.street);
        AppendStored(bytes, r.house);
        AppendStored(bytes, r.suffix);
        AppendStored(bytes, r.building);
        AppendUInt16(bytes, r.apartment);
        AppendStored(bytes, r.phone);
        AppendStored(bytes, r.name);
    }
    return bytes;
}

// Street 1 is wide and street 2 holds quotes, a line end and trailing blanks. Of the others, odd
// indices have no name and even ones are numbered: 3 is empty, 4 is "Улица 4". With so many
// streets sharing the empty name, import can get a record's street back only from its number.
std::string HandMadeStreetBytes()
{
    std::string bytes;
    for (std::size_t i = 0; i < kStreetCount; ++i) {
        if (i == 1)
            AppendWideArchiveString(bytes, u"Берёзовая, 1-я", PrefixForm::word16);
        else if (i == 2)
            AppendArchiveString(bytes, Cp("\"Мира\"\nпроспект\t "), PrefixForm::dword32);
        else
            AppendArchiveString(bytes, i % 2 ? "" : Cp("Улица ") + std::to_string(i));
    }
    return bytes;
}

// Binary, so that line ends are compared as they are stored. A file that cannot be opened reads as
// empty and so fails the comparison with real contents.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// dump of import of dump is dump, in every format, for records and streets;
// the files import writes hold the shortest prefix of each text, never the wide form.
TEST_F(CliTest, ImportOfADumpDumpsTheSame)
{
    const fs::path made = root_ / "handMade", csv = root_ / "handMadeCsv", back = root_ / "handMadeBack";
    fs::create_directories(made);
    fs::create_directories(csv);
    WriteBytes(made / kRecordFileName, HandMadeRecordBytes());
    WriteBytes(made / kStreetFileName, HandMadeStreetBytes());
    // Runs dump with extra options and returns its output. The check is an EXPECT because an
    // ASSERT cannot be used in a lambda that returns a value.
    const auto dump = [](const fs::path& dir, std::vector<std::string> extra) {
        std::vector<std::string> args = {"dump", "--data", dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        return run.out;
    };
    // Serves twice: as the input of import and as the text that a dump of the imported folder must
    // repeat.
    const std::string recordsCsv = dump(made, {"--format", "csv"});
    WriteBytes(csv / "records.csv", recordsCsv);
    WriteBytes(csv / "streets.csv", dump(made, {"--streets", "--format", "csv"}));
    const CliRun import = RunTool({"import", "--records", (csv / "records.csv").string(), "--streets",
                                   (csv / "streets.csv").string(), "--out", back.string()});
    ASSERT_EQ(import.code, 0) << import.err;
    // Record 6's street number lies outside the table: kept as it was, and said.
    EXPECT_EQ(import.out + import.err,
              "kesto-cli import: записей с номером улицы вне таблицы улиц, то есть без улицы: 1 (строки 7)\n");
    // Compared as a bool, here and for the files below, so that a difference does not print
    // megabytes of text.
    EXPECT_TRUE(dump(back, {"--format", "csv"}) == recordsCsv);

    for (const std::vector<std::string>& format :
         {std::vector<std::string>{"--format", "json"}, {"--streets", "--format", "csv"}, {"--streets"},
          {"--streets", "--format", "json"}}) {
        EXPECT_EQ(dump(back, format), dump(made, format)) << format.back();
    }

    // The expected files are not the hand-made bytes, whose prefixes vary, but what the loader
    // made of them written out again with the default form. This also takes in what loading itself
    // changes, such as replaced characters.
    const auto loaded = std::make_unique<Directory>();
    LoadDirectoryFiles(made, *loaded);
    std::string shortest;
    for (std::size_t i = 0; i < kRecordCount; ++i)
        AppendRecord(shortest, loaded->records.record(i));
    EXPECT_TRUE(ReadBytes(back / kRecordFileName) == shortest);
    std::string streets;
    for (const std::string& name : loaded->streets.names)
        AppendArchiveString(streets, name);
    EXPECT_TRUE(ReadBytes(back / kStreetFileName) == streets);
    EXPECT_EQ(loaded->records.record(2).name, Cp("?? и Ёж"));  // the wide text, as the loader keeps it

    // The same files with a byte-order mark give the same directory.
    WriteBytes(csv / "records-bom.csv", "\xEF\xBB\xBF" + recordsCsv);
    // A byte-order mark left in place would become part of the first heading, so both inputs get
    // one and the resulting files must not differ.
    WriteBytes(csv / "streets-bom.csv", "\xEF\xBB\xBF" + ReadBytes(csv / "streets.csv"));
    const fs::path bom = root_ / "handMadeBom";
    ASSERT_EQ(RunTool({"import", "--records", (csv / "records-bom.csv").string(), "--streets",
                       (csv / "streets-bom.csv").string(), "--out", bom.string()})
                  .code,
              0);
    EXPECT_TRUE(ReadBytes(bom / kRecordFileName) == shortest);
    EXPECT_TRUE(ReadBytes(bom / kStreetFileName) == streets);
}

// The first of LC_ALL, LC_CTYPE and LANG that is set names the terminal's codeset.
TEST(LocaleEncodingTest, TheFirstSetVariableNamesTheCodeset)
{
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        TextEncoding expected;
    };
    // An empty value counts as not set. LC_ALL set to "C" ends the search although LANG names
    // Windows-1251, which gives UTF-8. The codeset is what follows the dot, up to an @ if there is
    // one, in any letter case; without a codeset, or with one such as KOI8-R, the result is UTF-8
    // too.
    const Case cases[] = {
        {"", "", "", TextEncoding::utf8},
        {"C", "", "ru_RU.CP1251", TextEncoding::utf8},
        {"POSIX", "", "", TextEncoding::utf8},
        {"", "", "ru_RU.CP1251", TextEncoding::cp1251},
        {"", "", "ru_RU.cp1251", TextEncoding::cp1251},
        {"", "", "ru_RU.windows-1251", TextEncoding::cp1251},
        {"", "", "ru_RU.CP1251@latin", TextEncoding::cp1251},
        {"", "", "ru_RU.UTF-8", TextEncoding::utf8},
        {"", "ru_RU.CP1251", "ru_RU.UTF-8", TextEncoding::cp1251},
        {"ru_RU.UTF-8", "ru_RU.CP1251", "ru_RU.CP1251", TextEncoding::utf8},
        {"ru_RU.CP1251", "", "ru_RU.UTF-8", TextEncoding::cp1251},
        {"", "", "ru_RU.KOI8-R", TextEncoding::utf8},
        {"", "", "ru_RU", TextEncoding::utf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodingOfLocale(c.lcAll, c.lcCtype, c.lang), c.expected)
            << c.lcAll << " / " << c.lcCtype << " / " << c.lang;
}

namespace {

TEST_F(CliTest, DumpStreetsListsTheStreetTableInEachFormat)
{
    const CliRun tsv = RunTool({"dump", "--data", Dir("good"), "--streets"});
    EXPECT_EQ(tsv.code, 0);
    // Indices run from 0 to 90, one line each, again without a heading in tsv.
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), std::ptrdiff_t(kStreetCount));
    EXPECT_TRUE(tsv.out.starts_with("0\tЛенина\n1\tБерёзовая\n2\tМира\n3\tStreet 3\n")) << tsv.out.substr(0, 100);
    EXPECT_TRUE(tsv.out.ends_with("\n90\tStreet 90\n"));

    const CliRun csv = RunTool({"dump", "--data", Dir("good"), "--streets", "--format", "csv"});
    EXPECT_TRUE(csv.out.starts_with("index,name\r\n0,Ленина\r\n1,Берёзовая\r\n"));
    EXPECT_TRUE(csv.out.ends_with("\r\n90,Street 90\r\n"));

    const CliRun json = RunTool({"dump", "--data", Dir("good"), "--streets", "--format", "json"});
    EXPECT_TRUE(json.out.starts_with("[\n{\"index\":0,\"name\":\"Ленина\"},\n{\"index\":1,\"name\":\"Берёзовая\"},\n"));
    EXPECT_TRUE(json.out.ends_with("},\n{\"index\":90,\"name\":\"Street 90\"}\n]\n"));
    const CliRun ascii =
        RunTool({"dump", "--data", Dir("good"), "--streets", "--format", "json", "--encoding", "cp1251"});
    EXPECT_TRUE(ascii.out.starts_with("[\n{\"index\":0,\"name\":\"\\u041b\\u0435\\u043d\\u0438\\u043d\\u0430\"},"));
    const CliRun cp1251 = RunTool({"dump", "--data", Dir("good"), "--streets", "--encoding", "cp1251"});
    EXPECT_TRUE(cp1251.out.starts_with(Cp("0\tЛенина\n1\tБерёзовая\n")));
}

TEST_F(CliTest, DumpStreetsEscapesWhatEachFormatMust)
{
    const fs::path odd = root_ / "oddStreets";
    fs::create_directories(odd);
    WriteBytes(odd / kRecordFileName, RecordBytes());
    std::string streets;
    // One name with a character for each rule. In tsv the newline, the tab and the backslash
    // become escapes and the quotes stay; in csv the field is quoted and its quotes doubled while
    // the rest stays raw; JSON escapes quotes, newline, tab and backslash and leaves the comma.
    AppendArchiveString(streets, Cp("\"Мира\"\nпр.\t,\\"));
    // Empty names for the rest show how a street without a name is listed: its index followed by
    // an empty field.
    for (std::size_t i = 1; i < kStreetCount; ++i)
        AppendArchiveString(streets, "");
    WriteBytes(odd / kStreetFileName, streets);
    const auto dump = [&](const char* format) {
        return RunTool({"dump", "--data", odd.string(), "--streets", "--format", format}).out;
    };
    // Street 0 and the start of the empty street 1 after it.
    EXPECT_TRUE(dump("tsv").starts_with("0\t\"Мира\"\\nпр.\\t,\\\\\n1\t\n")) << dump("tsv").substr(0, 60);
    EXPECT_TRUE(dump("csv").starts_with("index,name\r\n0,\"\"\"Мира\"\"\nпр.\t,\\\"\r\n1,\r\n"))
        << dump("csv").substr(0, 60);
    EXPECT_TRUE(dump("json").starts_with("[\n{\"index\":0,\"name\":\"\\\"Мира\\\"\\nпр.\\t,\\\\\"},\n"
                                         "{\"index\":1,\"name\":\"\"}"))
        << dump("json").substr(0, 60);
}

}  // namespace
