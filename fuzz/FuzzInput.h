#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Takes control values off the front of a fuzz input; what is left is the
// payload. Reads past the end give zeros, so every input is usable.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) noexcept
        : bytes_(reinterpret_cast<const char*>(data), size)
    {
    }

    std::uint8_t takeByte() noexcept
    {
        if (bytes_.empty())
            return 0;
        auto value = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return value;
    }

    std::uint16_t takeUInt16() noexcept
    {
        std::uint16_t low = takeByte();
        return static_cast<std::uint16_t>(low | (takeByte() << 8));
    }

    std::uint32_t takeUInt32() noexcept
    {
        std::uint32_t low = takeUInt16();
        return low | (std::uint32_t{takeUInt16()} << 16);
    }

    std::string_view takeBytes(std::size_t count) noexcept
    {
        auto taken = bytes_.substr(0, std::min(count, bytes_.size()));
        bytes_.remove_prefix(taken.size());
        return taken;
    }

    std::string_view rest() const noexcept { return bytes_; }

private:
    std::string_view bytes_;
};
