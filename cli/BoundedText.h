#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

// A text built in memory that stops growing at a limit: an output held whole
// before it is written (a file replaced at once, a workbook) is held to what
// a directory can need, however long the texts its data files hold.
class BoundedText final : public std::streambuf {
public:
    explicit BoundedText(std::size_t limit) : limit_(limit) {}

    bool exceeded() const noexcept { return exceeded_; }
    std::string take() { return std::move(text_); }

protected:
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (exceeded_ || static_cast<std::size_t>(count) > limit_ - text_.size()) {
            exceeded_ = true;
            return 0;  // the stream sets badbit: the writer's later writes go nowhere
        }
        text_.append(data, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::size_t limit_;
    std::string text_;
    bool exceeded_ = false;
};
