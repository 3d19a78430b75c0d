// What the status bar and Testing Help say about play-testing, from the facts
// the window gathers, with Qt Core alone.
#include "play_test_text.h"

#include <QTest>

using namespace std::chrono_literals;
using Server = PlayTestFacts::Server;
using Fetched = PlayTestFacts::Fetched;

// PlayTestFacts needs a metatype to serve as a QTest column.
Q_DECLARE_METATYPE(PlayTestFacts)

namespace {

// Apart from the address, the defaults give a running server on port 8000 with nothing fetched, as
// the "serving" row's expected text shows.
PlayTestFacts serving(const QString &address = QStringLiteral("192.168.1.23"))
{
    PlayTestFacts facts;
    facts.address = address;
    return facts;
}

// Only the server state changes, so the address still counts and rows can combine both faults.
PlayTestFacts not_serving(Server why, const QString &address = QStringLiteral("192.168.1.23"))
{
    PlayTestFacts facts = serving(address);
    facts.server = why;
    return facts;
}

// The peer differs from the editor's own address, so each line names the device that fetched and
// not this computer.
PlayTestFacts fetched_level(quint64 changes, std::chrono::milliseconds age,
                            const QString &address = QStringLiteral("192.168.1.23"))
{
    PlayTestFacts facts = serving(address);
    facts.fetched = Fetched::Level;
    facts.peer = QStringLiteral("192.168.1.40");
    facts.changes_since = changes;
    facts.age = age;
    return facts;
}

} // namespace

// The texts are checked from facts built by hand, with no server and no window.
class TestPlayTestText : public QObject {
    Q_OBJECT
private slots:
    void status_line_data();
    void status_line();
    void testing_help_note_data();
    void testing_help_note();
    void ages_data();
    void ages();
};

// "bad" means the line is shown as a fault, and "ages" means its text holds an age that goes stale
// as time passes.
void TestPlayTestText::status_line_data()
{
    QTest::addColumn<PlayTestFacts>("facts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bad");
    QTest::addColumn<bool>("ages");
    // What the status bar's receipt shows; the line above is its tooltip.
    QTest::addColumn<QString>("receipt");

    QTest::newRow("serving") << serving() << "Serving on 192.168.1.23:8000" << false << false
        << "\u25cb Device: not fetched yet";
    // Setting port by hand overrides the default 8000 in both the address and the text.
    PlayTestFacts other_port = serving(QStringLiteral("10.0.0.12"));
    other_port.port = 41234;
    QTest::newRow("serving on another port") << other_port << "Serving on 10.0.0.12:41234" << false
                                             << false
        << "\u25cb Device: not fetched yet";
    // A loopback address counts as no network, as an empty address does in the next row.
    QTest::newRow("no network") << serving(QStringLiteral("127.0.0.1"))
                                << "No network: the device cannot reach this computer" << true
                                << false
        << "\u2717 No network";
    QTest::newRow("no address at all") << serving(QString())
                                       << "No network: the device cannot reach this computer"
                                       << true << false
        << "\u2717 No network";
    QTest::newRow("port in use") << not_serving(Server::PortInUse)
                                 << "Not serving: port 8000 is in use" << true << false
        << "\u2717 Not serving";
    // A server fault outranks the missing network in the status line, while the Testing Help note
    // further down reports both.
    QTest::newRow("port in use, no network either")
        << not_serving(Server::PortInUse, QStringLiteral("127.0.0.1"))
        << "Not serving: port 8000 is in use" << true << false
        << "\u2717 Not serving";
    QTest::newRow("port not permitted") << not_serving(Server::PortNotPermitted)
                                        << "Not serving: port 8000 is not permitted" << true
                                        << false
        << "\u2717 Not serving";
    // A Failed server shows the failure text verbatim after "Not serving: ".
    PlayTestFacts failed = not_serving(Server::Failed);
    failed.failure = QStringLiteral("Too many open files");
    QTest::newRow("other failure") << failed << "Not serving: Too many open files" << true << false
        << "\u2717 Not serving";

    // 4300 ms reads as "4 s", so ages are truncated, not rounded.
    QTest::newRow("has this level") << fetched_level(0, 4300ms)
                                    << "192.168.1.40 has this level (fetched 4 s ago)" << false
                                    << true
        << "\u2713 Device: up to date";
    // A single change takes the singular "change", in both the line and the receipt.
    QTest::newRow("one change since")
        << fetched_level(1, 0ms)
        << "192.168.1.40 has an older version: 1 change since (fetched 0 s ago)" << false << true
        << "\u21bb Device: 1 change behind";
    // 150 s is 2.5 minutes, which truncates to "2 min".
    QTest::newRow("older version")
        << fetched_level(3, 150s)
        << "192.168.1.40 has an older version: 3 changes since (fetched 2 min ago)" << false
        << true
        << "\u21bb Device: 3 changes behind";
    // Only this computer can have fetched it, and it did.
    PlayTestFacts local = fetched_level(0, 59s, QStringLiteral("127.0.0.1"));
    // A fetch from loopback is not bad even with a loopback address, so a fetch outweighs the
    // missing network.
    local.peer = QStringLiteral("127.0.0.1");
    QTest::newRow("fetched over loopback, no network")
        << local << "127.0.0.1 has this level (fetched 59 s ago)" << false << true
        << "\u2713 Device: up to date";
    // A recent-level fetch names the file and shows no age, so even a 2 h age leaves "ages" false.
    PlayTestFacts recent = serving();
    recent.fetched = Fetched::RecentLevel;
    recent.peer = QStringLiteral("192.168.1.40");
    recent.recent_name = QStringLiteral("caves.txt");
    recent.age = 2h;
    QTest::newRow("recent level") << recent << "192.168.1.40 fetched the recent level caves.txt"
                                  << false << false
        << "\u2713 Device: caves.txt";
}

// The same facts feed all four functions, so the line, the receipt, the colour and the refresh
// decision cannot drift apart.
void TestPlayTestText::status_line()
{
    QFETCH(PlayTestFacts, facts);
    QFETCH(QString, text);
    QFETCH(bool, bad);
    QFETCH(bool, ages);
    QFETCH(QString, receipt);
    QCOMPARE(play_test_text(facts), text);
    QCOMPARE(play_test_short_text(facts), receipt);
    QCOMPARE(play_test_is_bad(facts), bad);
    QCOMPARE(play_test_shows_age(facts), ages);
}

// The note is empty whenever nothing stops the device. Each fault gets its own sentence.
void TestPlayTestText::testing_help_note_data()
{
    QTest::addColumn<PlayTestFacts>("facts");
    QTest::addColumn<QString>("note");
    const QString no_server = QStringLiteral(
        "The editor is not serving levels (port 8000 is in use), so the device cannot fetch this "
        "level.");
    const QString no_network = QStringLiteral(
        "This computer has no network connection, so the device cannot reach it.");
    QTest::newRow("all well") << serving() << QString();
    QTest::newRow("all well, a device has the level") << fetched_level(2, 1s) << QString();
    QTest::newRow("port in use") << not_serving(Server::PortInUse) << no_server;
    QTest::newRow("no network") << serving(QStringLiteral("127.0.0.1")) << no_network;
    // With both faults, the server sentence comes first, then a newline, then the network
    // sentence.
    QTest::newRow("neither") << not_serving(Server::PortInUse, QStringLiteral("127.0.0.1"))
                             << no_server + u'\n' + no_network;
}

void TestPlayTestText::testing_help_note()
{
    QFETCH(PlayTestFacts, facts);
    QFETCH(QString, note);
    QCOMPARE(::testing_help_note(facts), note);
}

// next_change_ms is how long until the text next changes. For 4300 it is 5000 - 4300 = 700. For
// 150000 it is 180000 - 150000 = 30000, when the text becomes "3 min". For 3599000 it is 1000,
// when the text becomes "1 h".
void TestPlayTestText::ages_data()
{
    QTest::addColumn<qint64>("age_ms");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("next_change_ms");
    QTest::newRow("now") << qint64(0) << "0 s" << qint64(1000);
    // A negative age reads as zero, so the next change comes 1000 ms later.
    QTest::newRow("a clock that went back") << qint64(-500) << "0 s" << qint64(1000);
    // At 999 ms the text turns to "1 s" in 1 ms.
    QTest::newRow("under a second") << qint64(999) << "0 s" << qint64(1);
    QTest::newRow("4.3 s") << qint64(4300) << "4 s" << qint64(700);
    QTest::newRow("59.9 s") << qint64(59900) << "59 s" << qint64(100);
    // From a minute on, the text changes once per minute, so a whole minute gives a full 60000 ms.
    QTest::newRow("a minute") << qint64(60000) << "1 min" << qint64(60000);
    QTest::newRow("2.5 min") << qint64(150000) << "2 min" << qint64(30000);
    QTest::newRow("59 min 59 s") << qint64(3599000) << "59 min" << qint64(1000);
    // From an hour on, the text steps once per hour, so 30 h still waits 3600000 ms.
    QTest::newRow("an hour") << qint64(3600000) << "1 h" << qint64(3600000);
    QTest::newRow("30 h") << qint64(108000000) << "30 h" << qint64(3600000);
}

void TestPlayTestText::ages()
{
    QFETCH(qint64, age_ms);
    QFETCH(QString, text);
    QFETCH(qint64, next_change_ms);
    const std::chrono::milliseconds age(age_ms);
    QCOMPARE(age_text(age), text);
    // Comparing count() checks the wait in milliseconds, whatever duration type
    // until_age_text_changes returns.
    QCOMPARE(until_age_text_changes(age).count(), next_change_ms);
}

// The appless main builds no application object, so only Qt Core is needed.
QTEST_APPLESS_MAIN(TestPlayTestText)
#include "test_play_test_text.moc"
