#pragma once

#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

// A terminal whose codeset is neither UTF-8 nor Windows-1251 (KOI8-R, CP866,
// ISO-8859-5): the tool works in UTF-8 and the C library's iconv converts at
// the edges. Linux only; Windows hands over Unicode.
class Codeset {
public:
    // Null when iconv knows no such codeset.
    static std::optional<Codeset> named(const std::string& name);

    const std::string& name() const noexcept { return name_; }
    // An argument in the codeset as UTF-8; nothing when its bytes are not of it.
    std::optional<std::string> toUtf8(std::string_view bytes) const;

private:
    explicit Codeset(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// A stream buffer that takes UTF-8 and writes it to target in the codeset,
// characters it lacks as the nearest it has (№ as "No"), else as '?'.
class CodesetWriter final : public std::streambuf {
public:
    CodesetWriter(std::streambuf& target, const Codeset& codeset);
    ~CodesetWriter() override;
    CodesetWriter(const CodesetWriter&) = delete;
    CodesetWriter& operator=(const CodesetWriter&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    struct Converter;
    // Converts what is whole of pending_; a character cut at the end waits for its rest.
    bool convert(bool final);

    std::streambuf& target_;
    std::unique_ptr<Converter> converter_;
    std::string pending_;
};
