#pragma once

#include <memory>
#include <streambuf>
#include <system_error>

// The standard output as a stream buffer over its file descriptor, in large
// blocks, that keeps the reason of the first failed write: the standard
// streams set a flag and lose the system's error.
class OutputFile final : public std::streambuf {
public:
    explicit OutputFile(int descriptor);
    ~OutputFile() override;

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes what is buffered; false once any write has failed.
    bool finish();
    std::error_code error() const noexcept { return error_; }
    // A reader that went away (a closed pipe): no error worth a message.
    bool readerGone() const noexcept;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    static constexpr std::size_t kBufferSize = 1 << 16;

    bool writeAll(const char* data, std::size_t count);
    bool drain();

    int descriptor_;
    std::unique_ptr<char[]> buffer_;
    std::error_code error_;
};
