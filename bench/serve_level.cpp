// Serves a level on a loopback port with the editor's level server, for the
// load comparison in scripts/bench-level-server.sh. Like the window, it writes
// the level text afresh under a lock for every request, with its revision, and
// records who fetched it. Given a cell ("12,7"), it serves the level with the
// bear put there, as the window does once Play from Here is chosen.
#include "level_server.h"
#include "level_text.h"
#include "platform.h"
#include "play_start.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_quit = 0;
void on_signal(int) { g_quit = 1; }

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s PORT [COL,ROW]\n", argv[0]);
        return 2;
    }
    std::optional<CellPos> start;
    if (argc == 3) {
        CellPos cell;
        if (std::sscanf(argv[2], "%d,%d", &cell.col, &cell.row) != 2) {
            std::fprintf(stderr, "not a cell: %s\n", argv[2]);
            return 2;
        }
        start = cell;
    }
    use_plain_event_loops_in_threads(); // as the editor's main does
    QCoreApplication app(argc, argv);

    // A busy level: every kind of the palette somewhere.
    Grid grid;
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            grid[col][row] = CellType((col * 7 + row * 3) % EMPTY);
    std::mutex level_lock;

    LevelSources sources;
    quint64 revision = 0;
    sources.level_text = [&] {
        ServedLevel served;
        {
            std::lock_guard lock(level_lock);
            served = ServedLevel(write_level_text(grid, 3, 0, 100).toUtf8(), revision);
        }
        if (start) {
            PlayStartText moved = play_from(served.text, *start);
            served.text = std::move(moved.text);
            if (moved.fault == PlayStartFault::None)
                served.play_start = start;
        }
        return served;
    };
    sources.recent_files = [] { return QStringList(); };
    // Receipts are recorded and passed on as the window has them; the window
    // posts each to its thread, here it is kept.
    std::mutex receipt_lock;
    Receipt latest;
    sources.receipt = [&](const Receipt &receipt) {
        std::lock_guard lock(receipt_lock);
        latest = receipt;
    };
    LevelServer server(std::move(sources));
    LevelServer::Options options;
    options.port = quint16(std::atoi(argv[1]));
    options.loopback_only = true;
    QString error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    std::printf("ready %u\n", unsigned(server.port()));
    std::fflush(stdout);
    while (!g_quit)
        pause();
    server.stop();
    return 0;
}
