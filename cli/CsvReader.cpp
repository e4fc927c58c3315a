/*
 * Splits csv bytes into rows of fields in one forward pass. ParseCsv runs a CsvParser, whose
 * parseRow hands each field to quotedField or plainField; these advance the shared position at_
 * and stop at a separator, a line end or the end of the input. The first failure is stored in the
 * table and ends the pass, with the rows completed before it still there. FindSeparator works
 * apart from the parser and can be called first to choose its separator.
 */
#include "cli/CsvReader.h"

#include "cli/TableLimits.h"

#include "directory/SpreadsheetText.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const char* SeparatorName(char separator)
{
    switch (separator) {
    case ';': return "точка с запятой";
    case '\t': return "табуляция";
    default: return "запятая";
    }
}

class CsvParser {
public:
    CsvParser(std::string_view bytes, char separator) : bytes_(bytes), separator_(separator)
    {
        if (bytes_.starts_with(kByteOrderMark))
            at_ = kByteOrderMark.size();
    }

    CsvTable parse()
    {
        while (at_ < bytes_.size() && table_.error.empty())
            parseRow();
        // The table is moved out, so a parser serves for one parse.
        return std::move(table_);
    }

private:
    void parseRow()
    {
        if (table_.rows.size() >= kTableRowLimit) {
            fail(line_, "строк больше " + std::to_string(kTableRowLimit) + ": такой таблицы справочника не бывает");
            return;
        }
        CsvRow row;
        row.line = line_;
        for (;;) {
            std::string field;
            // On failure the unfinished row is dropped, since it joins the table only after its
            // line end.
            if (!(peek('"') ? quotedField(field) : plainField(field)))
                return;
            if (field.size() > kTableFieldLimit) {
                fail(row.line, "поле длиннее " + std::to_string(kTableFieldLimit >> 10) +
                                   " КиБ: такого текста в справочнике не бывает");
                return;
            }
            // Tested before the field is added, so a row of exactly kTableColumnLimit fields
            // passes.
            if (row.fields.size() >= kTableColumnLimit) {
                fail(row.line, "полей в строке больше " + std::to_string(kTableColumnLimit) +
                                   ": такой таблицы справочника не бывает");
                return;
            }
            if (const std::string_view unmarked = WithoutTextMark(field); unmarked.size() != field.size())
                field.erase(0, 1);  // the writer's text mark
            row.fields.push_back(std::move(field));
            if (peek(separator_)) {
                // The loop runs again even when nothing follows the separator, so "a," gives two
                // fields, the second empty. An empty line likewise gives a row with one empty
                // field.
                ++at_;
                continue;
            }
            endOfLine();
            break;
        }
        table_.rows.push_back(std::move(row));
    }

    bool plainField(std::string& field)
    {
        const std::size_t begin = at_;
        while (at_ < bytes_.size() && !peek(separator_) && !atLineEnd()) {
            if (peek('"'))
                return fail(line_, "кавычка внутри поля без кавычек; такое поле берут в кавычки целиком");
            ++at_;
        }
        field.assign(bytes_.substr(begin, at_ - begin));
        return true;
    }

    bool quotedField(std::string& field)
    {
        // line_ moves on with each line break inside the quotes, so the opening line is kept for
        // the message about a missing closing quote.
        const std::size_t opened = line_;
        ++at_;
        for (;;) {
            // Each turn takes the text up to the next quote. For "a""b" the first turn adds a and,
            // seeing a second quote, one quote character; the next adds b and ends the field.
            const std::size_t quote = bytes_.find('"', at_);
            if (quote == std::string_view::npos)
                return fail(opened, "кавычка, открытая здесь, не закрыта до конца файла");
            const std::string_view part = bytes_.substr(at_, quote - at_);
            line_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
            field += part;
            at_ = quote + 1;
            if (!peek('"'))
                break;
            field += '"';  // a doubled quote is one quote of the text
            ++at_;
        }
        if (at_ < bytes_.size() && !peek(separator_) && !atLineEnd())
            return fail(line_, std::string("после закрывающей кавычки нужна ") + SeparatorName(separator_) + " или конец строки");
        return true;
    }

    bool peek(char c) const noexcept { return at_ < bytes_.size() && bytes_[at_] == c; }

    bool atLineEnd() const noexcept
    {
        // A carriage return without a line feed after it is no line end and stays in a plain field
        // as text.
        return peek('\n') || (peek('\r') && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n');
    }

    void endOfLine()
    {
        if (peek('\r'))
            ++at_;
        if (peek('\n')) {
            ++at_;
            ++line_;
        }
    }

    bool fail(std::size_t line, std::string what)
    {
        table_.error = std::move(what);
        table_.errorLine = line;
        return false;
    }

    // A view of the caller's bytes, which must outlive the parse; the fields are copies, so the
    // returned table does not depend on them.
    std::string_view bytes_;
    char separator_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    CsvTable table_;
};

}  // namespace

CsvTable ParseCsv(std::string_view bytes, char separator)
{
    return CsvParser(bytes, separator).parse();
}

char FindSeparator(std::string_view bytes)
{
    std::size_t counts[3] = {};
    constexpr char kCandidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : bytes) {
        if (c == '"')
            quoted = !quoted;  // a doubled quote flips twice
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == kCandidates[i];
    }
    // max_element returns the first of equal counts, so ties go to the earlier candidate. The line
    // a;b;c,d counts 1, 2 and 0, which gives the semicolon.
    const std::size_t* most = std::max_element(std::begin(counts), std::end(counts));
    return *most == 0 ? ',' : kCandidates[most - counts];
}
