/*
 * Composes the message once, at construction, and keeps its parts as well, so that within can
 * compose a new one with a wider context.
 */
#include "directory/ReadError.h"

#include <utility>

namespace {

const char* const kDamaged = "данные повреждены";

std::string Describe(const std::string& fileName, std::uint64_t offset, const std::string& reading,
                     const std::string& problem)
{
    return "Ошибка в файле " + fileName + " на смещении " + std::to_string(offset) + " (" + reading +
           "): " + problem + ".";
}

}  // namespace

ReadError::ReadError(std::string fileName, std::uint64_t offset, std::string what)
    : ReadError(std::move(fileName), offset, std::move(what), kDamaged)
{
}

// The base is initialised before the members, so Describe reads the strings before they are moved
// from.
ReadError::ReadError(std::string fileName, std::uint64_t offset, std::string reading, std::string problem)
    : std::runtime_error(Describe(fileName, offset, reading, problem)),
      fileName_(std::move(fileName)),
      offset_(offset),
      reading_(std::move(reading)),
      problem_(std::move(problem))
{
}

// The context goes in front, so wrapping again puts the outermost first; this error stays
// unchanged.
ReadError ReadError::within(std::string_view context) const
{
    return ReadError(fileName_, offset_, std::string(context) + ", " + reading_, problem_);
}
