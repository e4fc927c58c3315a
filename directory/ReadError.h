#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A data file that is damaged or cut short. what() is a UTF-8 sentence in
// Russian naming the file, the byte offset, what was being read and what
// was wrong, e.g. "Ошибка в файле test.TTT на смещении 1480 (запись 27,
// поле «дом»): файл кончился раньше, чем ожидалось."
class ReadError : public std::runtime_error {
public:
    ReadError(std::string fileName, std::uint64_t offset, std::string what);
    ReadError(std::string fileName, std::uint64_t offset, std::string reading, std::string problem);

    const std::string& fileName() const noexcept { return fileName_; }
    std::uint64_t offset() const noexcept { return offset_; }
    const std::string& reading() const noexcept { return reading_; }
    const std::string& problem() const noexcept { return problem_; }

    // The same error, with what was being read put inside a wider context
    // ("запись 27" + "поле «дом»").
    ReadError within(std::string_view context) const;

private:
    std::string fileName_;
    std::uint64_t offset_;
    std::string reading_;
    std::string problem_;
};
