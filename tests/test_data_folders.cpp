// Where the program finds its tiles: beside itself (a build, a copy kept
// together), else in the data folder of an installed layout
// (<prefix>/bin/pwkeditor and <prefix>/share/pwkeditor/images).
#include "data_folders.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

class TestDataFolders : public QObject {
    Q_OBJECT
private slots:
    void images_folder_data();
    void images_folder();
    void installed_program_draws_with_its_tiles_data();
    void installed_program_draws_with_its_tiles();
};

namespace {

// The program's own folder, where the build put it and its tiles.
QString build_folder()
{
    return QCoreApplication::applicationDirPath();
}

void copy_folder(const QString &from, const QString &to)
{
    QVERIFY(QDir().mkpath(to));
    const QDir source(from);
    const QStringList names = source.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QVERIFY(QFile::copy(source.filePath(name), QDir(to).filePath(name)));
}

} // namespace

void TestDataFolders::images_folder_data()
{
    QTest::addColumn<QString>("beside");    // "folder", "file" or "none" at usr/bin/images
    QTest::addColumn<bool>("installed");    // usr/share/pwkeditor/images exists
    QTest::addColumn<QString>("expected");  // relative to the temporary root

    QTest::newRow("both: beside wins") << "folder" << true << "usr/bin/images";
    QTest::newRow("beside only") << "folder" << false << "usr/bin/images";
    QTest::newRow("installed only") << "none" << true << "usr/share/pwkeditor/images";
    QTest::newRow("a file named images beside") << "file" << true << "usr/share/pwkeditor/images";
    // Neither: the warnings name the first place looked.
    QTest::newRow("neither") << "none" << false << "usr/bin/images";
}

void TestDataFolders::images_folder()
{
    QFETCH(QString, beside);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("usr/bin")));
    if (beside == u"folder")
        QVERIFY(dir.mkpath(QStringLiteral("usr/bin/images")));
    else if (beside == u"file")
        write_file(dir.filePath(QStringLiteral("usr/bin/images")), "not a folder");
    if (installed)
        QVERIFY(dir.mkpath(QStringLiteral("usr/share/pwkeditor/images")));

    QCOMPARE(images_folder_for(dir.filePath(QStringLiteral("usr/bin"))), dir.filePath(expected));
}

void TestDataFolders::installed_program_draws_with_its_tiles_data()
{
    QTest::addColumn<bool>("tiles_installed");
    QTest::newRow("tiles in share/pwkeditor/images") << true;
    QTest::newRow("no tiles anywhere") << false;
}

// The real program, laid out as a package installs it, draws a level the same
// as the build does, and reads no tile from the build tree.
void TestDataFolders::installed_program_draws_with_its_tiles()
{
    QFETCH(bool, tiles_installed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("usr/bin")));
    const QString program = dir.filePath(QStringLiteral("usr/bin/pwkeditor"));
    QVERIFY(QFile::copy(QDir(build_folder()).filePath(QStringLiteral("pwkeditor")), program));
    if (tiles_installed)
        copy_folder(QDir(build_folder()).filePath(QStringLiteral("images")),
                    dir.filePath(QStringLiteral("usr/share/pwkeditor/images")));
    const QString level = dir.filePath(QStringLiteral("level.txt"));
    QFile sample(QFINDTESTDATA("../levels/portal-hop.txt"));
    QVERIFY2(sample.open(QIODevice::ReadOnly), qPrintable(sample.errorString()));
    write_file(level, sample.readAll());

    QProcess run;
    run.setProcessChannelMode(QProcess::SeparateChannels);
    const QString png = dir.filePath(QStringLiteral("level.png"));
    run.start(program, {QStringLiteral("--render"), level, QStringLiteral("--output"), png});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QList<QByteArray> lines = run.readAllStandardOutput().split('\n');
    const QImage image(png);
    QCOMPARE(image.size(), QSize(1161, 361));
    if (tiles_installed) {
        QCOMPARE(lines, QList<QByteArray>{""});
        // Drawn with the same tiles as the build's own program.
        QProcess reference;
        const QString built_png = dir.filePath(QStringLiteral("built.png"));
        reference.start(QDir(build_folder()).filePath(QStringLiteral("pwkeditor")),
                        {QStringLiteral("--render"), level, QStringLiteral("--output"), built_png});
        QVERIFY(reference.waitForFinished(60000));
        QCOMPARE(reference.exitCode(), 0);
        QCOMPARE(image, QImage(built_png));
    } else {
        QCOMPARE(lines.size(), 77); // 76 lines and the empty rest after the last line end
        const QByteArray beside = QFile::encodeName(dir.filePath(QStringLiteral("usr/bin/images")));
        QCOMPARE(lines.first(), "Warning: could not load image " + beside + "/Hero.png");
        QCOMPARE(lines.at(75), "Warning: could not load image " + beside + "/Blank.png");
    }
}

PWK_TEST_MAIN(TestDataFolders)
#include "test_data_folders.moc"
