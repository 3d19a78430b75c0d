#pragma once

#include <QString>

#include <chrono>

// What the window knows about play-testing on the device: whether the level
// server runs, this computer's address, and the latest level a device fetched.
struct PlayTestFacts {
    enum class Server { Serving, PortInUse, PortNotPermitted, Failed };
    Server server = Server::Serving;
    QString failure;   // the system's words, for Failed
    quint16 port = 8000;
    QString address;   // this computer's IPv4 address; loopback when it has no network

    enum class Fetched { Nothing, Level, RecentLevel };
    Fetched fetched = Fetched::Nothing;
    QString peer;          // the device's address
    quint64 changes_since = 0; // level changes made after the one it fetched
    QString recent_name;   // the recent level's file name
    std::chrono::milliseconds age{0}; // since it fetched

    bool serving() const { return server == Server::Serving; }
    bool has_network() const;
};

// The whole story in one line: "Serving on 192.168.1.23:8000", "192.168.1.40
// has this level (fetched 4 s ago)", "Not serving: port 8000 is in use" ...
QString play_test_text(const PlayTestFacts &facts);
// What the status bar's receipt shows, a mark and a few words: "✓ Device: up
// to date", "↻ Device: 3 changes behind", "✗ Not serving" ...; the line above
// tells the rest.
QString play_test_short_text(const PlayTestFacts &facts);
// Whether that line tells of something wrong: no server, no network.
bool play_test_is_bad(const PlayTestFacts &facts);
// Whether the line shows an age that goes stale.
bool play_test_shows_age(const PlayTestFacts &facts);
// What Testing Help adds when the device cannot fetch the level: no server,
// no network. Empty when all is well.
QString testing_help_note(const PlayTestFacts &facts);

// "0 s", "59 s", "1 min", "59 min", "1 h", "30 h": whole units, rounded down.
QString age_text(std::chrono::milliseconds age);
// How long after `age` the age's text next changes.
std::chrono::milliseconds until_age_text_changes(std::chrono::milliseconds age);
