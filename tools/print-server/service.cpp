// Journal priorities and the service manager's notification socket.
#include "tools/print-server/service.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <cstddef>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace spoold {

// Writes messages to standard error in the form its reader expects, and reports the server's state
// to the service manager. JOURNAL_STREAM alone proves nothing, because a child inherits it even
// when its standard error is redirected, so its device:inode pair must match descriptor 2.
// log_message() asks for this once and keeps the answer, while notify_service() reads its variable
// and opens a socket at every call.
bool stderr_is_journal()
{
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat info;
    if (!stream || ::fstat(2, &info) != 0)
        return false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    return std::sscanf(stream, "%llu:%llu", &device, &inode) == 2 && device == info.st_dev && inode == info.st_ino;
}

void log_message(Priority priority, const std::string& message)
{
    // Decided at the first message and kept, so a later redirection of standard error does not
    // change the form.
    static const bool journal = stderr_is_journal();
    std::string line = journal ? "<" + std::to_string(static_cast<int>(priority)) + ">" : "zor-spoold: ";
    for (unsigned char c : message) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        } else {
            line += static_cast<char>(c);
        }
    }
    line += '\n';
    // One write per line, so lines of two threads never mix.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t wrote = ::write(2, line.data() + done, line.size() - done);
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
}

Priority priority_of_note(const std::string& message)
{
    // The two phrases looked for below are the ones Spooler::finish() puts in its messages;
    // rewording them there changes the priority here.
    auto ends_with = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return message.size() >= n && message.compare(message.size() - n, n, tail) == 0;
    };
    if (ends_with(" printed"))
        return Priority::info;
    if (message.find(" rejected: ") != std::string::npos)
        return Priority::notice;
    return Priority::warning;
}

void notify_service(const std::string& state)
{
    const char* socket_path = std::getenv("NOTIFY_SOCKET");
    if (!socket_path || !*socket_path)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(socket_path);
    // A path as long as sun_path is refused too, which leaves room for the terminating zero.
    if (length >= sizeof address.sun_path || (socket_path[0] != '/' && socket_path[0] != '@'))
        return;
    std::memcpy(address.sun_path, socket_path, length);
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0';  // the abstract namespace
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The size counts just the name's own bytes: in the abstract namespace trailing zeros would be
    // part of the name and address a different socket.
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), size);
    ::close(fd);
}

}  // namespace spoold
