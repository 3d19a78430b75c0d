// The one platform branch of the network code.
#include "socket_platform.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <sys/socket.h>
#endif

// A negative descriptor means there is no native socket, so nothing is shut down.
void shutdown_sending(qintptr descriptor)
{
    if (descriptor < 0)
        return;
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(descriptor), SD_SEND);
#else
    ::shutdown(int(descriptor), SHUT_WR);
#endif
}

bool connection_reset(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    // SO_ERROR returns the socket's pending error; a failed query counts as no reset.
    int error = 0;
#ifdef Q_OS_WIN
    int length = sizeof error;
    if (::getsockopt(SOCKET(descriptor), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error),
                     &length) != 0)
        return false;
    // On Windows an abort also counts, since a locally aborted connection is reported that way.
    return error == WSAECONNRESET || error == WSAECONNABORTED;
#else
    socklen_t length = sizeof error;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    // Elsewhere only ECONNRESET counts as a reset.
    return error == ECONNRESET;
#endif
}
