#pragma once

#include <QtGlobal>

#include <cstddef>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#endif

// Bytes the C heap has handed out and not taken back; -1 where the C library
// does not say. Only glibc tells, and only this header asks it.
inline long long heap_in_use()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}
