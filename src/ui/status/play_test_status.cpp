/*
 * Keeps a status-bar line about play testing. serving and not_serving record whether the level
 * server runs. Receipts from the server's thread come through receipt_sink and are queued onto
 * this object's thread. refresh turns the facts into the short text, its colour and a tooltip, and
 * runs again on each receipt, on an edit while the device has this level, on a play-start change
 * once follow_play_start was called, and from two timers.
 */
#include "play_test_status.h"

#include "level_document.h"
#include "play_start_choice.h"
#include "status_colours.h"

using namespace std::chrono;

namespace {

constexpr milliseconds ADDRESS_RECHECK = 10s;

QString dotted(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

// Checked in order: a server that is not running outweighs everything, then whether anything was
// fetched, then whether there is a network.
QString hint(const PlayTestFacts &facts)
{
    if (!facts.serving())
        return QStringLiteral("The device cannot fetch the level: close the program that holds "
                              "port %1, then start the editor again.")
            .arg(facts.port);
    if (facts.fetched != PlayTestFacts::Fetched::Nothing)
        return QStringLiteral("The device gets the level as it is when it fetches it: there is "
                              "no need to save first.");
    if (!facts.has_network())
        return QStringLiteral("Connect this computer to the network the device is on.");
    return QStringLiteral("The device fetches the level being edited from this address; "
                          "Help \u203a Testing Help tells what to enter on it.");
}

// The level text as it would go out with the bear where the device had it.
QByteArray served_now(const QByteArray &level_text, std::optional<CellPos> start)
{
    // With no start recorded for the device, the level text is compared as it is.
    return start ? play_from(level_text, *start).text : level_text;
}

} // namespace

PlayTestStatus::PlayTestStatus(const LevelDocument &document, std::function<QString()> probe,
                               QWidget *parent)
    : StatusText(parent), _document(document), _probe(std::move(probe))
{
    // Room for the usual lines; a longer one (a recent level's name) is cut
    // short, whole in the tooltip.
    keep_room_for(QStringLiteral("\u21bb Device: 99 changes behind"));
    // Single shot: refresh arms it for the time until the shown age next changes, or stops it.
    _age_tick.setSingleShot(true);
    connect(&_age_tick, &QTimer::timeout, this, &PlayTestStatus::refresh);
    _address_tick.setInterval(ADDRESS_RECHECK);
    connect(&_address_tick, &QTimer::timeout, this, [this] {
        probe_address();
        refresh();
    });
    // "Has this level" turns into "an older version" with the next change.
    connect(&document, &LevelDocument::level_changed, this, [this] {
        if (_facts.fetched == PlayTestFacts::Fetched::Level)
            refresh();
    });
}

void PlayTestStatus::serving(quint16 port)
{
    _facts.server = PlayTestFacts::Server::Serving;
    _facts.port = port;
    // A new server starts with nothing fetched, so an earlier receipt no longer shows.
    _facts.fetched = PlayTestFacts::Fetched::Nothing;
    probe_address();
    refresh();
}

void PlayTestStatus::not_serving(quint16 port, LevelServer::Failure failure, const QString &error)
{
    switch (failure) {
    case LevelServer::Failure::PortInUse:
        _facts.server = PlayTestFacts::Server::PortInUse;
        break;
    case LevelServer::Failure::PortNotPermitted:
        _facts.server = PlayTestFacts::Server::PortNotPermitted;
        break;
    // Any failure other than the two port cases counts as Failed.
    default:
        _facts.server = PlayTestFacts::Server::Failed;
        break;
    }
    _facts.port = port;
    _facts.failure = error;
    _facts.fetched = PlayTestFacts::Fetched::Nothing;
    probe_address();
    refresh();
}

std::function<void(const Receipt &)> PlayTestStatus::receipt_sink()
{
    // The returned function may run on the server's thread: it copies the receipt into a queued
    // call, so take_receipt and its changes to the facts run on this object's thread.
    return [this](const Receipt &receipt) {
        QMetaObject::invokeMethod(this, [this, receipt] { take_receipt(receipt); },
                                  Qt::QueuedConnection);
    };
}

void PlayTestStatus::take_receipt(const Receipt &receipt)
{
    // Any receipt kind other than Level counts as a recent level.
    _facts.fetched = receipt.kind == Receipt::Level ? PlayTestFacts::Fetched::Level
                                                    : PlayTestFacts::Fetched::RecentLevel;
    _facts.peer = dotted(receipt.peer);
    _facts.recent_name = receipt.name;
    _revision_fetched = receipt.revision;
    _text_fetched = receipt.text;
    _start_fetched = receipt.play_start;
    _fetched_at = receipt.at;
    refresh();
}

PlayTestFacts PlayTestStatus::current_facts()
{
    // The address is probed now, not taken from the last ten-second check.
    probe_address();
    refresh();
    return _facts;
}

void PlayTestStatus::set_address_probe(std::function<QString()> probe)
{
    _probe = std::move(probe);
    probe_address();
    refresh();
}

void PlayTestStatus::follow_play_start(const PlayStartChoice &choice)
{
    _play_start = &choice;
    connect(&choice, &PlayStartChoice::changed, this, &PlayTestStatus::refresh);
    refresh();
}

void PlayTestStatus::probe_address()
{
    _facts.address = _probe ? _probe() : QString();
}

void PlayTestStatus::refresh()
{
    const quint64 revision = _document.revision();
    // The comparison keeps the unsigned subtraction from wrapping: a revision at or below the
    // fetched one gives 0. With revision 12 and 9 fetched the device is 3 changes behind, unless
    // the text served now, with the bear at the device's start, equals the fetched text.
    _facts.changes_since = revision > _revision_fetched ? revision - _revision_fetched : 0;
    // Changes that cancel out (an undo, a stroke painted back) leave the
    // device with the very level being edited.
    if (_facts.changes_since > 0 && _facts.fetched == PlayTestFacts::Fetched::Level
        && served_now(_document.level_text_for_server(), _start_fetched) == _text_fetched)
        _facts.changes_since = 0;
    _facts.age = duration_cast<milliseconds>(steady_clock::now() - _fetched_at);

    // Where the device starts belongs to the short text too: it changes what
    // the designer sees on the TV.
    QString start;
    if (_facts.serving() && _facts.fetched == PlayTestFacts::Fetched::Level && _play_start)
        start = play_start_receipt(_start_fetched, _play_start->in_force());
    const QString details = play_test_text(_facts) + start;
    // Text, palette and tooltip are set again only when the detailed text differs, so a refresh
    // with the same details leaves the label alone.
    if (details != _details) {
        _details = details;
        setText(play_test_short_text(_facts) + start);
        // Starting from the parent's palette means a red set earlier does not carry into a line
        // that is no longer bad.
        QPalette colours = parentWidget() ? parentWidget()->palette() : palette();
        if (play_test_is_bad(_facts))
            colours.setColor(QPalette::WindowText, negative_colour(colours));
        setPalette(colours);
        setToolTip(details + u'\n' + hint(_facts)
                   + QStringLiteral("\nDouble-click for Help \u203a Testing Help."));
    }
    if (play_test_shows_age(_facts))
        _age_tick.start(until_age_text_changes(_facts.age));
    else
        _age_tick.stop();
    // Only the lines that name this computer's address need it kept fresh.
    const bool shows_address = _facts.serving() && _facts.fetched == PlayTestFacts::Fetched::Nothing;
    if (shows_address && !_address_tick.isActive())
        _address_tick.start();
    else if (!shows_address)
        _address_tick.stop();
}
