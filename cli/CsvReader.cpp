#include "cli/CsvReader.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class CsvParser {
public:
    explicit CsvParser(std::string_view bytes) : bytes_(bytes)
    {
        if (bytes_.starts_with(kByteOrderMark))
            at_ = kByteOrderMark.size();
    }

    CsvTable parse()
    {
        while (at_ < bytes_.size() && table_.error.empty())
            parseRow();
        return std::move(table_);
    }

private:
    void parseRow()
    {
        CsvRow row;
        row.line = line_;
        for (;;) {
            std::string field;
            if (!(peek('"') ? quotedField(field) : plainField(field)))
                return;
            row.fields.push_back(std::move(field));
            if (peek(',')) {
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
        while (at_ < bytes_.size() && !peek(',') && !atLineEnd()) {
            if (peek('"'))
                return fail(line_, "кавычка внутри поля без кавычек; такое поле берут в кавычки целиком");
            ++at_;
        }
        field.assign(bytes_.substr(begin, at_ - begin));
        return true;
    }

    bool quotedField(std::string& field)
    {
        const std::size_t opened = line_;
        ++at_;
        for (;;) {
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
        if (at_ < bytes_.size() && !peek(',') && !atLineEnd())
            return fail(line_, "после закрывающей кавычки нужна запятая или конец строки");
        return true;
    }

    bool peek(char c) const noexcept { return at_ < bytes_.size() && bytes_[at_] == c; }

    bool atLineEnd() const noexcept
    {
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

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    CsvTable table_;
};

}  // namespace

CsvTable ParseCsv(std::string_view bytes)
{
    return CsvParser(bytes).parse();
}
