/*
 * Converts between UTF-8 and a named codeset through iconv, for whole strings and for an output
 * stream. CodesetWriter gathers written bytes in pending_, converts what it can on each write or
 * sync and passes the result to the target buffer. Characters may be split between writes, so an
 * unfinished tail waits for the next one. The target must outlive the writer, whose destructor
 * still writes to it.
 */
#include "cli/CodesetStream.h"

#include <iconv.h>

#include <cerrno>

namespace {

// One iconv descriptor, closed with the object.
class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : descriptor_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv()
    {
        if (isOpen())
            iconv_close(descriptor_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool isOpen() const noexcept { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // Converts from in on, as far as it can; returns 0, or at a character it
    // cannot convert or bytes that are not one EILSEQ, at a character cut
    // short EINVAL, with in left there.
    int convert(const char*& in, std::size_t& inLeft, std::string& out)
    {
        char block[4096];
        while (inLeft > 0) {
            char* to = block;
            std::size_t room = sizeof block;
            char* from = const_cast<char*>(in);
            const std::size_t done = iconv(descriptor_, &from, &inLeft, &to, &room);
            // Saved at once, since the append below may allocate and change errno.
            const int error = errno;
            out.append(block, static_cast<std::size_t>(to - block));
            in = from;
            if (done != static_cast<std::size_t>(-1))
                continue;
            // E2BIG means only that block is full: its contents are already in out, so the loop
            // goes on with an empty block.
            if (error != E2BIG)
                return error;
        }
        return 0;
    }

private:
    iconv_t descriptor_;
};

// The length of the UTF-8 character that begins with lead, 1 for a stray byte.
std::size_t Utf8Length(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

std::optional<Codeset> Codeset::named(const std::string& name)
{
    // Both directions are tried, since iconv may support one without the other.
    if (!Iconv(name, "UTF-8").isOpen() || !Iconv("UTF-8", name).isOpen())
        return std::nullopt;
    return Codeset(name);
}

std::optional<std::string> Codeset::toUtf8(std::string_view bytes) const
{
    Iconv iconv("UTF-8", name_);
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    std::string utf8;
    if (iconv.convert(in, left, utf8) != 0)
        return std::nullopt;
    return utf8;
}

struct CodesetWriter::Converter {
    explicit Converter(const Codeset& codeset) : iconv(codeset.name() + "//TRANSLIT", "UTF-8") {}
    Iconv iconv;
};

CodesetWriter::CodesetWriter(std::streambuf& target, const Codeset& codeset)
    : target_(target), converter_(std::make_unique<Converter>(codeset))
{
}

CodesetWriter::~CodesetWriter()
{
    // No more bytes can come, so a character still cut short is written as "?" instead of being
    // kept.
    convert(true);
    target_.pubsync();
}

CodesetWriter::int_type CodesetWriter::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        pending_ += traits_type::to_char_type(c);
    return convert(false) ? traits_type::not_eof(c) : traits_type::eof();
}

std::streamsize CodesetWriter::xsputn(const char* data, std::streamsize count)
{
    pending_.append(data, static_cast<std::size_t>(count));
    return convert(false) ? count : 0;
}

int CodesetWriter::sync()
{
    return convert(false) && target_.pubsync() == 0 ? 0 : -1;
}

bool CodesetWriter::convert(bool final)
{
    std::string out;
    const char* in = pending_.data();
    std::size_t left = pending_.size();
    for (int error = converter_->iconv.convert(in, left, out); error != 0;
         error = converter_->iconv.convert(in, left, out)) {
        // If a write ends after 0xD0, the first byte of a two-byte letter, length is 2 and left is
        // 1, so the byte waits. Bytes that cannot be converted become one "?", and the loop
        // resumes after them.
        const std::size_t length = Utf8Length(static_cast<unsigned char>(*in));
        if (!final && length > left && error == EINVAL)
            break;  // the rest of this character is still to come
        out += '?';
        const std::size_t skipped = length < left ? length : left;
        in += skipped;
        left -= skipped;
    }
    // Keeps just the last left bytes: with 10 pending and 1 unfinished, 9 are erased. This happens
    // before the target is written, so a failed write is not repeated.
    pending_.erase(0, pending_.size() - left);
    const auto size = static_cast<std::streamsize>(out.size());
    return target_.sputn(out.data(), size) == size;
}
