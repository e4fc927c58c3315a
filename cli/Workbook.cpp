#include "cli/Workbook.h"

#include "cli/CsvReader.h"
#include "cli/TableLimits.h"

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// The columns that dump writes as numbers; every other is text.
const std::set<std::string, std::less<>> kNumberColumns = {"index", "streetIndex", "apartment"};

std::optional<std::string> ReadAll(const fs::path& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file.get())) > 0;)
        bytes.append(block, got);
    return bytes;
}

// --- reading ---------------------------------------------------------------

constexpr std::size_t kLastRow = 1048576;  // a sheet has no more rows
constexpr const char* kSaveAgain = "сохраните книгу заново в LibreOffice или Excel";

// The XML trees' memory, held to kWorkbookTreeLimit. pugixml takes its
// allocator for the whole process, so the count is the process's own; only
// this reader makes trees.
class TreeBudget {
public:
    static void* allocate(std::size_t size)
    {
        if (size > kWorkbookTreeLimit - used_)
            return nullptr;  // the parse ends with status_out_of_memory
        auto* block = static_cast<std::max_align_t*>(std::malloc(size + sizeof(std::max_align_t)));
        if (block == nullptr)
            return nullptr;
        *reinterpret_cast<std::size_t*>(block) = size;
        used_ += size;
        return block + 1;
    }
    static void release(void* pointer)
    {
        if (pointer == nullptr)
            return;
        auto* block = static_cast<std::max_align_t*>(pointer) - 1;
        used_ -= *reinterpret_cast<std::size_t*>(block);
        std::free(block);
    }
    static void install() { pugi::set_memory_management_functions(allocate, release); }

private:
    static inline std::size_t used_ = 0;
};

struct ZipCloser {
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};

class Workbook {
public:
    explicit Workbook(std::string_view bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr) {
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
            if (!archive_)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    bool isZip() const { return archive_ != nullptr; }

    // A part of the package, or nothing when it is not there or too large
    // (tooLarge then says which).
    std::optional<std::string> part(const std::string& name, bool* tooLarge = nullptr) const
    {
        zip_stat_t stat;
        if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        if (stat.size > kWorkbookPartLimit) {
            if (tooLarge)
                *tooLarge = true;
            return std::nullopt;
        }
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive_.get(), name.c_str(), 0),
                                                               zip_fclose);
        if (!file)
            return std::nullopt;
        // Read as it inflates: the size the archive claims is not trusted
        // for an allocation, only held to what it really gives.
        std::string bytes;
        char block[1 << 16];
        zip_int64_t got;
        while ((got = zip_fread(file.get(), block, sizeof block)) > 0) {
            if (bytes.size() + static_cast<zip_uint64_t>(got) > stat.size)
                return std::nullopt;
            bytes.append(block, static_cast<std::size_t>(got));
        }
        if (got < 0 || bytes.size() != stat.size)
            return std::nullopt;
        return bytes;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> archive_;
};

// What in a part makes it no workbook of a spreadsheet's: a document type
// (which could define entities), or an entity other than the five XML
// predefines and character references. Empty when there is nothing.
std::string ForeignMarkup(std::string_view xml)
{
    if (xml.find("<!DOCTYPE") != std::string_view::npos || xml.find("<!ENTITY") != std::string_view::npos)
        return "в ней есть объявление типа документа (<!DOCTYPE>), которого в книгах не бывает";
    for (std::size_t at = xml.find('&'); at != std::string_view::npos; at = xml.find('&', at + 1)) {
        const std::string_view rest = xml.substr(at + 1, 12);
        const std::size_t end = rest.find(';');
        const std::string_view entity = rest.substr(0, end);
        const bool known = entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" || entity == "apos";
        const bool character = entity.size() >= 2 && entity[0] == '#' &&
                               (entity[1] == 'x' ? entity.size() > 2 && entity.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos
                                                 : entity.find_first_not_of("0123456789", 1) == std::string_view::npos);
        if (end == std::string_view::npos || !(known || character))
            return "в ней ссылка на неизвестную сущность «&" + std::string(rest.substr(0, std::min<std::size_t>(rest.size(), end == std::string_view::npos ? 8 : end + 1))) + "»";
    }
    return {};
}

// A part parsed, or why not: too large, foreign markup, or beyond the trees' memory.
std::string Parse(pugi::xml_document& document, const std::string& bytes)
{
    if (std::string foreign = ForeignMarkup(bytes); !foreign.empty())
        return foreign;
    TreeBudget::install();
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (result.status == pugi::status_out_of_memory)
        return "её XML требует больше " + std::to_string(kWorkbookTreeLimit >> 20) + " МиБ памяти";
    if (!result)
        return std::string("её XML повреждён (") + result.description() + ")";
    return {};
}

// A part parsed into document; a refusal naming it otherwise. A part that
// is not there leaves the document empty, and is a refusal when required.
std::string ParsePart(pugi::xml_document& document, const Workbook& book, const std::string& name, bool required)
{
    bool tooLarge = false;
    const std::optional<std::string> xml = book.part(name, &tooLarge);
    if (!xml) {
        if (tooLarge)
            return "часть «" + name + "» книги больше " + std::to_string(kWorkbookPartLimit >> 20) +
                   " МиБ: такой таблицы справочника не бывает";
        return required ? "в книге нет части «" + name + "»" : std::string();
    }
    if (std::string problem = Parse(document, *xml); !problem.empty())
        return "часть «" + name + "» книги: " + problem + "; " + kSaveAgain;
    return {};
}

// An attribute by its local name, whatever prefix its namespace has (r:id).
const char* LocalAttribute(const pugi::xml_node& node, std::string_view local)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        const std::size_t colon = name.rfind(':');
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local)
            return attribute.value();
    }
    return "";
}

// "_x000D_" stands for a character XML cannot hold.
std::string Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        unsigned code = 0;
        if (text.substr(at, 2) == "_x" && at + 7 <= text.size() && text[at + 6] == '_' &&
            std::from_chars(text.data() + at + 2, text.data() + at + 6, code, 16).ptr == text.data() + at + 6 &&
            code < 0x80) {
            out += static_cast<char>(code);
            at += 7;
        } else {
            out += text[at++];
        }
    }
    return out;
}

// A string item's text: its runs in order, without phonetic guides.
std::string ItemText(const pugi::xml_node& item)
{
    std::string text;
    for (const pugi::xml_node& node : item.children()) {
        if (std::string_view(node.name()) == "t")
            text += node.text().get();
        else if (std::string_view(node.name()) == "r")
            text += node.child("t").text().get();
    }
    return Unescaped(text);
}

// How a style shows a number: as it is, as a date, or padded with zeros.
struct NumberLook {
    bool date = false;
    std::size_t zeros = 0;  // "000000": at least this many digits
};

bool IsDateCode(std::string_view code)
{
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\')
            ++i;
        else if (c == '[') {
            const std::size_t close = code.find(']', i);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (!quoted && std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

std::vector<NumberLook> NumberLooks(const pugi::xml_document& document)
{
    std::vector<NumberLook> looks;
    const pugi::xml_node sheet = document.child("styleSheet");
    std::map<unsigned, std::string> codes;
    for (const pugi::xml_node& format : sheet.child("numFmts").children("numFmt"))
        codes[format.attribute("numFmtId").as_uint()] = format.attribute("formatCode").as_string();
    for (const pugi::xml_node& xf : sheet.child("cellXfs").children("xf")) {
        const unsigned id = xf.attribute("numFmtId").as_uint();
        NumberLook look;
        look.date = (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (codes.count(id) && IsDateCode(codes[id]));
        if (codes.count(id) && !codes[id].empty() && codes[id].find_first_not_of('0') == std::string::npos)
            look.zeros = codes[id].size();
        else if (id == 1)
            look.zeros = 1;
        looks.push_back(look);
    }
    return looks;
}

// A serial day number as the date a spreadsheet shows, day.month.year;
// nothing for a number no date has: Excel's run from 1 (1 January 1900) to
// 2958465 (31 December 9999).
std::optional<std::string> SerialDate(double serial)
{
    if (!std::isfinite(serial) || serial < 1 || serial >= 2958466)
        return std::nullopt;
    const auto days = static_cast<long long>(std::floor(serial));
    // Day 25569 is 1970-01-01 (the 1900 system, with its phantom 29 February 1900).
    std::time_t seconds = static_cast<std::time_t>((days - 25569) * 86400);
    std::tm date{};
#ifdef _WIN32
    gmtime_s(&date, &seconds);
#else
    gmtime_r(&seconds, &date);
#endif
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.tm_mday, date.tm_mon + 1, date.tm_year + 1900);
    return text;
}

std::string NumberText(std::string_view value, const NumberLook& look)
{
    double number = 0;
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (status != std::errc() || end != value.data() + value.size())
        return std::string(value);
    if (look.date)
        if (std::optional<std::string> date = SerialDate(number))
            return *date;
    if (number == std::floor(number) && std::fabs(number) < 1e15) {
        std::string digits = std::to_string(static_cast<long long>(std::fabs(number)));
        if (digits.size() < look.zeros)
            digits.insert(0, look.zeros - digits.size(), '0');
        return (number < 0 ? "-" : "") + digits;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.10G", number);  // as a General cell shows it
    return text;
}

// "C12" -> column 2 (from 0); -1 for a reference it cannot read.
long ColumnOf(std::string_view reference)
{
    long column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > 16384)
            return -1;  // past XFD, before it can overflow
    }
    return i == 0 ? -1 : column - 1;
}

TableRows Refused(std::string_view name, const std::string& what)
{
    return {{}, std::string(name) + ": " + what};
}

// Where the first sheet's part is: workbook, its relationships, the target.
// Empty with a problem when a part is refused; empty alone when there is none.
std::optional<std::string> FirstSheetPart(const Workbook& book, std::string& problem)
{
    pugi::xml_document workbook, relations;
    if (!book.part("xl/workbook.xml") && !book.part("xl/_rels/workbook.xml.rels"))
        return std::nullopt;
    problem = ParsePart(workbook, book, "xl/workbook.xml", true);
    if (problem.empty())
        problem = ParsePart(relations, book, "xl/_rels/workbook.xml.rels", true);
    if (!problem.empty())
        return std::nullopt;
    const pugi::xml_node sheet = workbook.child("workbook").child("sheets").child("sheet");
    const std::string id = LocalAttribute(sheet, "id");
    for (const pugi::xml_node& relation : relations.child("Relationships").children("Relationship"))
        if (relation.attribute("Id").as_string() == id) {
            const std::string target = relation.attribute("Target").as_string();
            return target.starts_with("/") ? target.substr(1) : "xl/" + target;
        }
    return std::nullopt;
}

}  // namespace

std::string WorkbookFromCsv(std::string_view csv, const char* sheetName, const fs::path& work, std::string& bytes)
{
    const std::vector<CsvRow> rows = ParseCsv(csv).rows;
    if (rows.empty())
        return "нечего записать в книгу";
    // A cell holds at most 32767 characters (Excel's limit, which the library keeps too).
    constexpr std::size_t kCellCharacters = 32767;
    for (const CsvRow& row : rows)
        for (const std::string& field : row.fields)
            if (field.size() > kCellCharacters &&
                static_cast<std::size_t>(std::count_if(field.begin(), field.end(), [](char c) {
                    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                })) > kCellCharacters)
                return "в строке " + std::to_string(row.line) + " текст длиннее " + std::to_string(kCellCharacters) +
                       " знаков: столько ячейка книги xlsx не держит; возьмите --format csv";
    lxw_workbook* book = workbook_new(work.c_str());
    if (book == nullptr)
        return "не удалось начать книгу «" + work.string() + "»";
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");  // a text cell stays text when edited
    const std::vector<std::string>& header = rows.front().fields;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].fields.size(); ++c) {
            const std::string& field = rows[r].fields[c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto column = static_cast<lxw_col_t>(c);
            if (r > 0 && c < header.size() && kNumberColumns.count(header[c]) && !field.empty())
                worksheet_write_number(sheet, row, column, std::stod(field), nullptr);
            else
                worksheet_write_string(sheet, row, column, field.c_str(), text);
        }
    worksheet_freeze_panes(sheet, 1, 0);
    const lxw_error closed = workbook_close(book);
    std::error_code ignored;
    if (closed != LXW_NO_ERROR) {
        fs::remove(work, ignored);
        return std::string("не удалось записать книгу xlsx: ") + lxw_strerror(closed);
    }
    std::optional<std::string> written = ReadAll(work);
    fs::remove(work, ignored);
    if (!written)
        return "не удалось прочитать записанную книгу «" + work.string() + "»";
    bytes = std::move(*written);
    return {};
}

// A cell's text as the sheet shows it, or the refusal of a cell that holds
// none that can be trusted.
struct CellText {
    std::string shown;
    std::string refused;  // UTF-8, empty when shown is the cell's
};

CellText TextOfCell(const pugi::xml_node& cell, const std::vector<std::string>& shared,
                    const std::vector<NumberLook>& looks)
{
    const std::string_view type = cell.attribute("t").as_string("n");
    const pugi::xml_node valueNode = cell.child("v");
    const std::string value = valueNode.text().get();
    if (cell.child("f") && !valueNode && type != "inlineStr")
        return {{}, "формула без вычисленного значения; " + std::string(kSaveAgain) + " (она посчитает формулы)"};
    if (type == "s") {
        std::size_t index = 0;
        const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), index);
        if (value.empty() || status != std::errc() || end != value.data() + value.size() || index >= shared.size())
            return {{}, "номер общей строки «" + value.substr(0, 20) + "» — не номер строки из xl/sharedStrings.xml; " +
                            kSaveAgain};
        return {shared[index], {}};
    }
    if (type == "inlineStr")
        return {ItemText(cell.child("is")), {}};
    if (type == "str" || type == "e")
        return {Unescaped(value), {}};
    if (type == "b")
        return {value == "1" ? "TRUE" : "FALSE", {}};
    if (type == "d")
        return {value.substr(0, 10), {}};  // an ISO date: shown as one, and so refused as a date
    const std::size_t style = cell.attribute("s").as_uint(0);
    return {NumberText(value, style < looks.size() ? looks[style] : NumberLook{}), {}};
}

// The shared strings, each held to the field's limit and all to the text's.
std::string ReadSharedStrings(const pugi::xml_document& strings, std::vector<std::string>& shared)
{
    std::size_t total = 0;
    for (const pugi::xml_node& item : strings.child("sst").children("si")) {
        if (shared.size() >= kTableRowLimit * kTableColumnLimit)
            return "в xl/sharedStrings.xml больше " + std::to_string(kTableRowLimit * kTableColumnLimit) +
                   " строк: столько ячеек в таблице справочника не бывает";
        std::string text = ItemText(item);
        total += text.size();
        if (text.size() > kTableFieldLimit || total > kWorkbookTextLimit)
            return "в xl/sharedStrings.xml строка " + std::to_string(shared.size()) + " или все вместе длиннее, чем "
                   "бывает в таблице справочника";
        shared.push_back(std::move(text));
    }
    return {};
}

std::string CellName(const pugi::xml_node& cell, std::size_t line, std::size_t column)
{
    if (const char* reference = cell.attribute("r").as_string(); *reference != '\0')
        return std::string(reference).substr(0, 12);
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(line);
}

TableRows ReadWorkbook(std::string_view bytes, std::string_view name)
{
    const Workbook book(bytes);
    if (!book.isZip())
        return Refused(name, "архив zip повреждён: это не книга xlsx");
    std::string problem;
    const std::optional<std::string> sheetPart = FirstSheetPart(book, problem);
    if (!problem.empty())
        return Refused(name, problem);
    if (!sheetPart) {
        if (book.part("content.xml"))
            return Refused(name, "это книга ods: сохраните её как книгу xlsx или как csv");
        return Refused(name, "архив zip, но не книга xlsx (нет xl/workbook.xml с листом)");
    }
    pugi::xml_document strings, styles, sheet;
    std::vector<std::string> shared;
    if (std::string refused = ParsePart(strings, book, "xl/sharedStrings.xml", false); !refused.empty())
        return Refused(name, refused);
    if (std::string refused = ReadSharedStrings(strings, shared); !refused.empty())
        return Refused(name, refused);
    strings.reset();  // its texts are copied: the tree's memory goes to the sheet's
    if (std::string refused = ParsePart(styles, book, "xl/styles.xml", false); !refused.empty())
        return Refused(name, refused);
    const std::vector<NumberLook> looks = NumberLooks(styles);
    if (std::string refused = ParsePart(sheet, book, *sheetPart, true); !refused.empty())
        return Refused(name, refused);

    TableRows table;
    std::size_t width = 0;
    std::size_t previous = 0;  // the last row's number
    std::size_t total = 0;     // the bytes of every cell's text held
    for (const pugi::xml_node& row : sheet.child("worksheet").child("sheetData").children("row")) {
        CsvRow fields;
        fields.line = row.attribute("r").as_uint(static_cast<unsigned>(previous + 1));
        if (fields.line <= previous || fields.line > kLastRow)
            return Refused(name, "в первом листе книги xlsx строка " + std::to_string(fields.line) +
                                     " стоит не на своём месте");
        previous = fields.line;
        // Beyond the rows a directory can have, only empty cells are let by; none is held.
        const bool beyond = fields.line > kTableRowLimit;
        std::size_t next = 0;  // the column of a cell that names none
        for (const pugi::xml_node& cell : row.children("c")) {
            const long column = ColumnOf(cell.attribute("r").as_string());
            const std::size_t at = column < 0 ? next : static_cast<std::size_t>(column);
            next = at + 1;
            CellText text = TextOfCell(cell, shared, looks);
            const std::string where = "ячейка " + CellName(cell, fields.line, at) + " первого листа: ";
            if (!text.refused.empty())
                return Refused(name, where + text.refused);
            if (text.shown.empty())
                continue;
            if (beyond)
                return Refused(name, where + "строк с данными в таблице справочника не больше " +
                                         std::to_string(kTableRowLimit) + ": лишняя строка");
            if (at >= kTableColumnLimit)
                return Refused(name, where + "столбцов в таблице справочника не больше " +
                                         std::to_string(kTableColumnLimit) + ": лишний столбец");
            total += text.shown.size();
            if (text.shown.size() > kTableFieldLimit || total > kWorkbookTextLimit)
                return Refused(name, where + "текст длиннее, чем бывает в таблице справочника");
            if (fields.fields.size() <= at)
                fields.fields.resize(at + 1);
            fields.fields[at] = std::move(text.shown);
        }
        if (beyond)
            continue;
        // Rows the sheet leaves out are empty ones.
        for (std::size_t line = table.rows.empty() ? fields.line : table.rows.back().line + 1; line < fields.line; ++line)
            table.rows.push_back(CsvRow{line, std::vector<std::string>(width)});
        if (table.rows.empty())
            width = fields.fields.size();
        if (fields.fields.size() < width)
            fields.fields.resize(width);
        table.rows.push_back(std::move(fields));
    }
    return table;
}

