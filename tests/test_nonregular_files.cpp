// Files that are no level: a FIFO, a device, a folder, a huge file, a symbolic
// link. Every place that reads a file whole must refuse them at once, with its
// usual error, and never block or fill the memory; every place that writes a
// file whole must refuse to replace what is no regular file.
#include "cloud_service.h"
#include "dialogs.h"
#include "editor_fixture.h"
#include "http_test_server.h"
#include "level_server.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "raw_client.h"
#include "recovery_file.h"
#include "scripted_dialogs.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "text_file_writer.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocalServer>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h> // makedev; the BSDs and macOS have it in <sys/types.h>
#endif

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString NOT_A_FILE = QStringLiteral("the path is no regular file (a pipe, a device or a socket)");
const QString A_FOLDER = QStringLiteral("the path is a folder, not a file");
const QString TOO_LARGE = QStringLiteral("the file is larger than 4 MiB, far more than any level");
const QByteArray LEVEL = "RD\nbonusTimer=1\nsurvivalBonus=100\n";

#ifdef Q_OS_UNIX
// Should a read block on the FIFO all the same, a writer comes after a while
// and closes at once, so the reader sees the end and the test fails instead
// of hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString &fifo)
        : path_(QFile::encodeName(fifo)), thread_([this] { run(); })
    {
    }
    ~FifoWatchdog()
    {
        stop_ = true;
        thread_.join();
    }
    bool had_to_unblock() const { return unblocked_; }

private:
    void run()
    {
        const auto give_up = std::chrono::steady_clock::now() + 3s;
        while (!stop_) {
            std::this_thread::sleep_for(20ms);
            if (std::chrono::steady_clock::now() < give_up)
                continue;
            // Succeeds only while somebody waits to read.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                unblocked_ = true;
            }
        }
    }
    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> unblocked_{false};
    std::thread thread_;
};

// What a path leads to after links: its kind and its inode, which a rename
// over it would change.
struct Node {
    mode_t type = 0;
    ino_t inode = 0;
    bool operator==(const Node &) const = default;
};

Node node_at(const QString &path)
{
    struct stat seen {};
    if (::stat(QFile::encodeName(path).constData(), &seen) != 0)
        return {};
    return {mode_t(seen.st_mode & S_IFMT), seen.st_ino};
}
#endif

} // namespace

class TestSpecialFiles : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readers_data();
    void readers();
    void reader_size_limit_data();
    void reader_size_limit();
    void level_server_follows_links_data();
    void level_server_follows_links();
    void writers_data();
    void writers();

private:
    QString path(const QString &name) const { return QDir(tmp->path()).filePath(name); }
    // Makes the file of one kind; its path.
    QString make(const QString &kind);
    // What one reader made of a file: what the designer was told, and the
    // level that came through (empty when none did).
    struct Outcome {
        QStringList told;
        QByteArray level;
    };
    Outcome read_with(const QString &reader, const QString &file);
    // Puts something that is no regular file at `at`; false when this system
    // (or this user) cannot make it.
    bool make_node(const QString &kind, const QString &at);

    std::unique_ptr<HttpTestServer> cloud_;
    std::vector<std::unique_ptr<QLocalServer>> sockets_;
};

void TestSpecialFiles::init()
{
    start();
    cloud_ = std::make_unique<HttpTestServer>();
    editor->cloud_client->set_base_url(cloud_->base_url());
}

void TestSpecialFiles::cleanup()
{
    sockets_.clear();
    cloud_.reset();
    stop();
}

QString TestSpecialFiles::make(const QString &kind)
{
    if (kind == u"fifo") {
        const QString fifo = path(QStringLiteral("pipe.lvl"));
#ifdef Q_OS_UNIX
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            return {};
#endif
        return fifo;
    }
    if (kind == u"device")
        return QStringLiteral("/dev/zero");
    if (kind == u"folder") {
        const QString folder = path(QStringLiteral("folder.lvl"));
        QDir().mkpath(folder);
        return folder;
    }
    if (kind == u"5 MiB") {
        const QString huge = path(QStringLiteral("huge.lvl"));
        write_file(huge, LEVEL + QByteArray(5 * 1024 * 1024, 'X'));
        return huge;
    }
    if (kind == u"link") {
        write_file(path(QStringLiteral("real.lvl")), LEVEL);
        const QString link = path(QStringLiteral("link.lvl"));
        QFile::link(path(QStringLiteral("real.lvl")), link);
        return link;
    }
    return {};
}

void TestSpecialFiles::readers_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("kind");
    // What the designer is told, "%1" standing for the file's path and "%2" for
    // its name; empty when the level comes through.
    QTest::addColumn<QStringList>("told");

    struct Kind {
        const char *row;
        const char *kind;
        QString error; // the reader's words; empty for a level behind a link
    };
    const Kind kinds[] = {
        {"FIFO without a writer", "fifo", NOT_A_FILE},
        {"endless device", "device", NOT_A_FILE},
        {"folder", "folder", A_FOLDER},
        {"5 MiB file", "5 MiB", TOO_LARGE},
        {"link to a level", "link", QString()},
    };
    struct Reader {
        const char *name;
        QStringList told; // "%3" stands for the reader's words
    };
    const Reader readers[] = {
        {"whole-file reader", {QStringLiteral("%3")}},
        {"whole-file reader refusing links", {QStringLiteral("%3")}},
        // Open and then Open Recent on the same file: two boxes.
        {"Open and Open Recent",
         {QStringLiteral("Error|Could not open file: %3"),
          QStringLiteral("Error|Could not open file: %3")}},
        {"level browser's preview", {QStringLiteral("Could not read %1: %3")}},
        // Copy Recent to Cloud, then Add Files to Cloud.
        {"cloud uploads",
         {QStringLiteral("Could not copy %2: %3"), QStringLiteral("Could not upload %2: %3")}},
        // The answer is empty, and the next request is answered.
        {"level server", {QStringLiteral("200, empty")}},
    };
    for (const Reader &reader : readers) {
        for (const Kind &kind : kinds) {
            QString error = kind.error;
            if (error.isEmpty() && QLatin1String(reader.name) == "whole-file reader refusing links")
                error = QStringLiteral("the path is a symbolic link");
            QStringList told;
            if (!error.isEmpty())
                for (const QString &line : reader.told)
                    told << QString(line).replace(QStringLiteral("%3"), error);
            QTest::addRow("%s: %s", reader.name, kind.row) << reader.name << kind.kind << told;
        }
    }
}

// Every place that reads a file whole, with each kind of file that is no level:
// refused at once, with that place's usual words, and the level behind a link
// comes through. None of them blocks on the FIFO.
void TestSpecialFiles::readers()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs and devices");
#else
    QFETCH(QString, reader);
    QFETCH(QString, kind);
    QFETCH(QStringList, told);
    const QString file = make(kind);
    QVERIFY(QFileInfo::exists(file));
    for (QString &line : told)
        line.replace(QStringLiteral("%1"), prefs::normalised_path(file))
            .replace(QStringLiteral("%2"), QFileInfo(file).fileName());

    FifoWatchdog watchdog(path(QStringLiteral("pipe.lvl")));
    const Outcome got = read_with(reader, file);
    QVERIFY(!watchdog.had_to_unblock());
    QCOMPARE(got.told, told);
    QCOMPARE(got.level, told.isEmpty() ? LEVEL : QByteArray());
#endif
}

TestSpecialFiles::Outcome TestSpecialFiles::read_with(const QString &reader, const QString &file)
{
    Outcome outcome;
    if (reader.startsWith(u"whole-file reader")) {
        const TextFileResult result = read_text_file(
            file, reader.endsWith(u"links") ? FileLinks::Refuse : FileLinks::Follow);
        if (result.ok)
            outcome.level = result.text.toUtf8();
        else
            outcome.told << result.error;
    } else if (reader == u"Open and Open Recent") {
        const QString before = editor->_get_level_text();
        dialogs->file_answers << file;
        editor->_action_open();
        prefs::add_to_recent(file);
        dialogs->item_answers << QFileInfo(file).fileName();
        editor->_action_open_recent();
        outcome.told = dialogs->messages();
        if (editor->_current_file == file)
            outcome.level = LEVEL;
        else if (editor->_get_level_text() != before || !editor->_current_file.isEmpty())
            outcome.level = "the level changed all the same";
    } else if (reader == u"level browser's preview") {
        prefs::add_to_recent(file);
        StdoutCapture out;
        BrowseRecentDialog browser(editor.get(), false, editor.get());
        outcome.told = out.lines();
        if (browser._list_widget->count() != 1)
            outcome.told << QStringLiteral("the list does not name the file");
        if (browser._curr_file == prefs::normalised_path(file))
            outcome.level = LEVEL;
    } else if (reader == u"cloud uploads") {
        prefs::add_to_recent(file);
        dialogs->files_answers << QStringList{file};
        StdoutCapture out;
        editor->_action_copy_to_cloud();
        editor->_action_add_files_to_cloud();
        outcome.told = out.lines();
        const QList<HttpTestServer::Request> requests = cloud_->requests();
        if (requests.size() == 2 && requests[0].body == requests[1].body)
            outcome.level = requests[0].body;
        else if (!requests.isEmpty())
            outcome.told << QStringLiteral("%1 uploads").arg(requests.size());
    } else if (reader == u"level server") {
        prefs::add_to_recent(file);
        LevelServer server(LevelSources{[] { return QByteArray("LEVEL\n"); },
                                        recent_files_from_settings()});
        LevelServer::Options options;
        options.port = 0;
        options.loopback_only = true;
        QString start_error;
        if (!server.start(options, &start_error))
            return {{QStringLiteral("could not start: ") + start_error}, {}};
        const QByteArray key = QUrl::toPercentEncoding(QFileInfo(file).fileName());
        const ParsedAnswer answer = parse_answer(
            exchange(server.port(), "GET /recentlevel?key=" + key + " HTTP/1.0\r\n\r\n"));
        const ParsedAnswer next =
            parse_answer(exchange(server.port(), "GET /pklevel.txt HTTP/1.0\r\n\r\n"));
        server.stop();
        if (answer.status_line != "HTTP/1.0 200 OK"
            || answer.header("Content-Length") != QByteArray::number(answer.body.size())
            || next.body != "LEVEL\n" || server.running())
            outcome.told << QStringLiteral("a broken answer");
        else if (answer.body.isEmpty())
            outcome.told << QStringLiteral("200, empty");
        else
            outcome.level = answer.body;
    }
    return outcome;
}

void TestSpecialFiles::reader_size_limit_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("ok");
    QTest::newRow("4 MiB") << qsizetype(4 * 1024 * 1024) << true;
    QTest::newRow("4 MiB and a byte") << qsizetype(4 * 1024 * 1024 + 1) << false;
}

void TestSpecialFiles::reader_size_limit()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, ok);
    const QString file = path(QStringLiteral("big.lvl"));
    write_file(file, QByteArray(size, '\n'));
    const TextFileResult result = read_text_file(file);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.text.size(), ok ? size : 0);
    QCOMPARE(result.error, ok ? QString() : TOO_LARGE);
}

void TestSpecialFiles::level_server_follows_links_data()
{
    QTest::addColumn<QString>("recent"); // the recent entry, under the temporary folder
    QTest::addColumn<QString>("served"); // "level" or "nothing"
    QTest::newRow("link to a level in another folder") << "mine/castle" << "level";
    QTest::newRow("link to a FIFO") << "mine/pipe" << "nothing";
    QTest::newRow("link to a folder") << "mine/folder" << "nothing";
    QTest::newRow("link to a 5 MiB file") << "mine/huge" << "nothing";
    QTest::newRow("link in a parent folder") << "linked/castle" << "level";
    QTest::newRow("link in a parent folder, then a FIFO") << "linked/pipe" << "nothing";
}

// Recent levels behind links are served as Open reads them: only what turns
// out to be a regular file of at most 4 MiB, wherever the links lead.
void TestSpecialFiles::level_server_follows_links()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links and FIFOs");
#else
    QFETCH(QString, recent);
    QFETCH(QString, served);
    // elsewhere/ holds the real things; mine/ links to each; linked/ is a link to elsewhere/.
    write_file(path(QStringLiteral("elsewhere/castle")), LEVEL);
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("elsewhere/pipe"))).constData(), 0600)
            == 0);
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere/folder"))));
    write_file(path(QStringLiteral("elsewhere/huge")), LEVEL + QByteArray(5 * 1024 * 1024, 'X'));
    QVERIFY(QDir().mkpath(path(QStringLiteral("mine"))));
    for (const char *name : {"castle", "pipe", "folder", "huge"})
        QVERIFY(QFile::link(path(QStringLiteral("elsewhere/") + QLatin1String(name)),
                            path(QStringLiteral("mine/") + QLatin1String(name))));
    QVERIFY(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("linked"))));
    prefs::add_to_recent(path(recent));

    LevelServer server(LevelSources{{}, recent_files_from_settings()});
    LevelServer::Options options;
    options.port = 0;
    options.loopback_only = true;
    QVERIFY(server.start(options));
    const QByteArray name = QFileInfo(recent).fileName().toUtf8();
    FifoWatchdog watchdog(path(QStringLiteral("elsewhere/pipe")));
    const ParsedAnswer answer =
        parse_answer(exchange(server.port(), "GET /recentlevel?key=" + name + " HTTP/1.0\r\n\r\n"));
    QVERIFY(!watchdog.had_to_unblock());
    QCOMPARE(answer.status_line, QByteArray("HTTP/1.0 200 OK"));
    QCOMPARE(answer.body, served == u"level" ? LEVEL : QByteArray());
    // The list names it either way.
    QCOMPARE(parse_answer(exchange(server.port(), "GET /recentlist HTTP/1.0\r\n\r\n")).body,
             name + '\n');
#endif
}

bool TestSpecialFiles::make_node(const QString &kind, const QString &at)
{
#ifndef Q_OS_UNIX
    Q_UNUSED(kind);
    Q_UNUSED(at);
    return false;
#else
    const QByteArray native = QFile::encodeName(at);
    if (kind.startsWith(u"link to ")) {
        const QString real = at + QStringLiteral(".real");
        return make_node(kind.mid(8), real) && QFile::link(real, at);
    }
    if (kind == u"fifo")
        return ::mkfifo(native.constData(), 0600) == 0;
    if (kind == u"folder")
        return QDir().mkpath(at);
    if (kind == u"socket") {
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(at))
            return false;
        sockets_.push_back(std::move(server));
        return true;
    }
    if (kind == u"device") // a node of its own for /dev/null, never the real one
        return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    return false;
#endif
}

void TestSpecialFiles::writers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << "fifo" << NOT_A_FILE;
    QTest::newRow("link to a FIFO") << "link to fifo" << NOT_A_FILE;
    QTest::newRow("socket") << "socket" << NOT_A_FILE;
    QTest::newRow("device node") << "device" << NOT_A_FILE;
    QTest::newRow("link to a device node") << "link to device" << NOT_A_FILE;
    QTest::newRow("folder") << "folder" << A_FOLDER;
    QTest::newRow("link to a folder") << "link to folder" << A_FOLDER;
}

// Save, Save As and the recovery copy refuse with the readers' words and leave
// the node where it was, as it was.
void TestSpecialFiles::writers()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs, sockets and device nodes");
#else
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const QString target = path(QStringLiteral("target.lvl"));
    if (!make_node(kind, target))
        QSKIP("this system does not let the test make one");
    const Node before = node_at(target);
    QVERIFY(before.type != 0 && before.type != S_IFREG);

    const WriteResult written = write_text_file(target, QString::fromUtf8(LEVEL));
    QVERIFY(!written.ok);
    QCOMPARE(written.error, error);

    put_cells(*editor, {{1, 1, CANDY_RED}}); // a level Save lets through
    editor->_set_current_file(target);
    editor->_set_saved(false);
    editor->_action_save();
    dialogs->file_answers << target;
    dialogs->button_answers << QMessageBox::Save;
    editor->_action_save_as();
    const QString box = QStringLiteral("Error|Could not save: ") + error;
    QCOMPARE(dialogs->messages(),
             (QStringList{box, QStringLiteral("Overwrite?|Overwrite existing file?"), box}));
    QVERIFY(!editor->_saved);
    QCOMPARE(prefs::get_recent_files(), QStringList());
    QCOMPARE(node_at(target), before);
    QCOMPARE(QFileInfo(target).isSymLink(), kind.startsWith(u"link to "));

    StdoutCapture out;
    RecoveryWriter recovery(path(QStringLiteral("recovery")));
    QVERIFY(QDir().mkpath(path(QStringLiteral("recovery"))));
    QVERIFY(make_node(kind, recovery.path()));
    const Node recovery_before = node_at(recovery.path());
    recovery.write(RecoverySnapshot{QString::fromUtf8(LEVEL), QString(),
                                    QDateTime::currentDateTimeUtc()});
    recovery.wait();
    QCOMPARE(recovery.writes(), 0);
    QCOMPARE(out.lines(), QStringList{QStringLiteral("Could not write the recovery file %1: %2")
                                          .arg(QDir::toNativeSeparators(recovery.path()), error)});
    QCOMPARE(node_at(recovery.path()), recovery_before);
#endif
}

PWK_TEST_MAIN(TestSpecialFiles)
#include "test_nonregular_files.moc"
