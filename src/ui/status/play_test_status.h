#pragma once

#include "level_server.h"
#include "play_test_text.h"
#include "status_lines.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class LevelDocument;
class PlayStartChoice;

// The status bar's word on play-testing, short ("✓ Device: up to date"), with
// the whole story in its tooltip: where the level is served, which device
// fetched it and whether it has fetched the latest changes, or why the device
// cannot fetch it. Ages stay current while shown. A double-click asks for
// Help › Testing Help.
class PlayTestStatus : public StatusText {
    Q_OBJECT
public:
    // `probe` gives this computer's IPv4 address, a loopback one without a network.
    PlayTestStatus(const LevelDocument &document, std::function<QString()> probe,
                   QWidget *parent = nullptr);

    // How the level server's start ended.
    void serving(quint16 port);
    void not_serving(quint16 port, LevelServer::Failure failure, const QString &error);

    // For the level server's sources: passes a receipt on from the server's
    // thread by posting it, never waiting for this thread. This label must
    // outlive the server.
    std::function<void(const Receipt &)> receipt_sink();
    void take_receipt(const Receipt &receipt);

    // The facts as they stand, with the address probed anew.
    PlayTestFacts current_facts();
    // The facts as last gathered.
    const PlayTestFacts &facts() const { return _facts; }
    // The whole story, as the tooltip begins: "192.168.1.40 has this level (fetched 4 s ago)".
    const QString &details() const { return _details; }
    void set_address_probe(std::function<QString()> probe);
    // Names the start the device got whenever a chosen start is in play.
    void follow_play_start(const PlayStartChoice &choice);

private:
    void refresh();
    void probe_address();

    const LevelDocument &_document;
    std::function<QString()> _probe;
    PlayTestFacts _facts;
    QString _details;
    quint64 _revision_fetched = 0;
    QByteArray _text_fetched;
    std::optional<CellPos> _start_fetched; // where that level had the bear put
    const PlayStartChoice *_play_start = nullptr;
    std::chrono::steady_clock::time_point _fetched_at;
    QTimer _age_tick;      // while an age is shown: when its text next changes
    QTimer _address_tick;  // while the address is shown: the network may come and go
};
