// The cost of the checks made before a file is read whole (regular file,
// size, and for the level server no symbolic link) beside the read itself:
// Open reads with links followed, a recent-level answer with links refused.
// "plain" is the read without any check, as a QFile opened by path; "of the
// bytes" leaves out decoding the text.
#include "bench_support.h"

#include "level_text.h"
#include "platform.h"
#include "utf8_text.h"

#include <QFile>
#include <QRandomGenerator>

class BenchFileChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void read_data();
    void read();

private:
    QTemporaryDir _dir;
    QString _path;
    QString _expected;
};

void BenchFileChecks::initTestCase()
{
    Grid grid;
    QRandomGenerator rng(58);
    for (GridColumn &col : grid)
        for (CellType &cell : col)
            cell = CellType(rng.bounded(int(ERASER)));
    _expected = write_level_text(grid, 3, 0, 100);
    _path = _dir.filePath(QStringLiteral("level.txt"));
    QFile file(_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(_expected.toUtf8());
}

void BenchFileChecks::read_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("plain read (no checks)") << "plain";
    QTest::newRow("plain read of the bytes (no checks)") << "plain-bytes";
    QTest::newRow("Open: checked read") << "follow";
    QTest::newRow("recent level: checked read, no links") << "refuse";
    QTest::newRow("checked read of the bytes, links followed") << "bytes-follow";
    QTest::newRow("checked read of the bytes, no links") << "bytes-refuse";
}

void BenchFileChecks::read()
{
    QFETCH(QString, way);
    qsizetype size = 0;
    if (way == u"plain") {
        QBENCHMARK {
            QFile file(_path);
            if (file.open(QIODevice::ReadOnly))
                size = normalize_newlines(*decode_utf8_strict(file.readAll())).size();
        }
    } else if (way == u"plain-bytes") {
        QBENCHMARK {
            QFile file(_path);
            if (file.open(QIODevice::ReadOnly))
                size = file.readAll().size();
        }
    } else if (way == u"follow" || way == u"refuse") {
        const FileLinks links = way == u"follow" ? FileLinks::Follow : FileLinks::Refuse;
        QBENCHMARK {
            size = read_text_file(_path, links).text.size();
        }
    } else {
        const FileLinks links = way == u"bytes-follow" ? FileLinks::Follow : FileLinks::Refuse;
        QBENCHMARK {
            QByteArray bytes;
            QString error;
            read_regular_file(_path, links, MAX_WHOLE_FILE_BYTES, &bytes, &error);
            size = bytes.size();
        }
    }
    QCOMPARE(size, _expected.size());
}

PWK_BENCH_MAIN(BenchFileChecks)
#include "bench_file_checks.moc"
