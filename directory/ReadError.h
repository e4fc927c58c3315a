#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A data file that is damaged or cut short. what() is a UTF-8 sentence
// naming the file, the byte offset and what was being read.
class ReadError : public std::runtime_error {
public:
    ReadError(std::string fileName, std::uint64_t offset, std::string what);

    const std::string& fileName() const noexcept { return fileName_; }
    std::uint64_t offset() const noexcept { return offset_; }
    const std::string& reading() const noexcept { return reading_; }

private:
    std::string fileName_;
    std::uint64_t offset_;
    std::string reading_;
};
