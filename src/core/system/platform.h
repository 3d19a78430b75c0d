#pragma once

// The one place that calls the operating system directly, for what Qt does not
// offer, and that chooses per platform where Qt leaves the choice to us;
// everything else in the program goes through Qt.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Whether a symbolic link as the last part of a path is followed.
enum class FileLinks { Follow, Refuse };

// Far more than any level text; a larger file is refused before it is read.
inline constexpr qint64 MAX_WHOLE_FILE_BYTES = 4 * 1024 * 1024;

// Reads `path` whole into `bytes` only when it names a regular file of at
// most `max_bytes`, so a FIFO or a device (or a path swapped for one
// meanwhile) never blocks the caller or is read at all. On failure `error`
// says why, as the platform words it.
bool read_regular_file(const QString &path, FileLinks links, qint64 max_bytes, QByteArray *bytes,
                       QString *error);

// Why a whole-file writer may not put a new file in the place of `path`: after
// following links, it is a folder, a pipe, a device or a socket, worded as the
// readers word it. Empty when it is a regular file or nothing is there. A
// writer asks right before it makes its temporary file and again right before
// that file takes the target's place.
QString why_not_replaceable(const QString &path);

// True when both paths lead, after links, to one and the same existing file,
// however they are spelt.
bool same_file(const QString &a, const QString &b);

// Whether a command-line argument, as the system passed it, comes through
// Qt's decoding whole: false for a Unix file name in bytes that are no UTF-8
// ('bad\377name.txt'), which no QString names. Qt takes the arguments on
// Windows as UTF-16 text, which always comes through.
bool argument_is_text(const char *argument);

// What Qt's sockets do not offer, on the socket's native descriptor.

// Ends the sending direction of a connected TCP socket (a FIN), keeping the
// receiving one open. QTcpSocket has no half-close, and the level server needs
// one to drain what a client still sends without resetting the answer.
void shutdown_sending(qintptr descriptor);

// True when the peer has reset the connection (and the reset is still
// pending). Qt reads a reset as an orderly end of the data, which for an
// answer that runs until the close would pass a cut-off body as whole.
bool connection_reset(qintptr descriptor);

// Makes the socket's next close send a reset instead of an orderly end (a zero
// linger time), which Qt's sockets cannot ask for: a peer that breaks off.
void reset_on_close(qintptr descriptor);

// Makes every thread started from now on run Qt's plain event loop, while the
// GUI thread keeps the platform's own. Call it first thing in main, before the
// application object exists. On Linux and the BSDs Qt's default for new
// threads runs on GLib's main context, which wakes itself up through an eventfd
// each time a socket notifier is switched on or off: about five extra system
// calls per connection for the level server. Elsewhere it changes nothing.
void use_plain_event_loops_in_threads();

// Makes the C library hand memory blocks of 128 KiB and more back to the system
// as soon as they are freed. glibc otherwise raises that threshold to the
// largest block freed so far, and then keeps freed blocks of a few MiB (the
// level server's large answers as they come and go) in its heap: the process
// would hold about twice the memory its answers take. Elsewhere it changes nothing.
void return_large_blocks_when_freed();

// Joins the console of the program that started this one, when there is one,
// so that --check, --render and --help print where they were typed. A Windows
// program built for the desktop starts with no console of its own; elsewhere
// the standard output is always the starter's and this changes nothing.
void use_starters_console();
