#pragma once

namespace VX::GP
{

/// An owned file descriptor (file, socket, event or timer descriptor); closed when the object goes.
/// Moving hands the descriptor over; copying is not allowed.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_hFd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_hFd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_hFd; }
    bool valid() const { return m_hFd >= 0; }
    int release()
    {
        int fd = m_hFd;
        m_hFd = -1;
        return fd;
    }
    /// Closes the descriptor held (if any) and takes `fd`.
    void reset(int fd = -1);

private:
    int m_hFd = -1;
};

} // namespace VX::GP
