#include "cli/OutputFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// One write call; the count it took, or -1 with errno set.
long long WriteSome(int descriptor, const char* data, std::size_t count)
{
#ifdef _WIN32
    // Straight to the system: the C run-time calls a pipe closed at its
    // reading end an invalid argument, and under Wine clears the system's
    // reason as well. Windows says "no data" or, under Wine, "not connected".
    constexpr std::size_t kMost = 1u << 30;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    DWORD written = 0;
    if (WriteFile(handle, data, static_cast<DWORD>(count < kMost ? count : kMost), &written, nullptr))
        return written;
    switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: errno = EPIPE; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_ACCESS_DENIED: errno = EACCES; break;
    default: errno = EIO; break;
    }
    return -1;
#else
    return ::write(descriptor, data, count);
#endif
}

}  // namespace

OutputFile::OutputFile(int descriptor) : descriptor_(descriptor), buffer_(new char[kBufferSize])
{
    setp(buffer_.get(), buffer_.get() + kBufferSize);
}

OutputFile::~OutputFile()
{
    drain();
}

bool OutputFile::finish()
{
    return drain();
}

bool OutputFile::readerGone() const noexcept
{
    return error_ == std::errc::broken_pipe;
}

OutputFile::int_type OutputFile::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize OutputFile::xsputn(const char* data, std::streamsize count)
{
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return count;
    }
    // A block larger than the room left goes out directly, after what is buffered.
    if (!drain() || !writeAll(data, size))
        return 0;
    return count;
}

int OutputFile::sync()
{
    return drain() ? 0 : -1;
}

bool OutputFile::drain()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    const bool written = writeAll(pbase(), pending);
    setp(buffer_.get(), buffer_.get() + kBufferSize);
    return written;
}

bool OutputFile::writeAll(const char* data, std::size_t count)
{
    if (error_)
        return false;
    while (count > 0) {
        const long long written = WriteSome(descriptor_, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error_ = std::error_code(written < 0 ? errno : EIO, std::generic_category());
            return false;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
