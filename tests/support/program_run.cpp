/*
 * Runs the built program as a child process with no display, a home and settings folder of the
 * test's choosing, and the flag that makes it quit after its first paint.
 */
#include "program_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

QString program_path()
{
    return QStringLiteral(PWK_PROGRAM);
}

ProgramRun run_program(const QStringList &args, const QString &working_dir, const QString &home,
                       const QString &exe, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no platform or display named, the program starts as it would on a build server.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("PWK_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    // Inserted last, so `extra` overrides any of the variables set above.
    env.insert(extra);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(working_dir);
    process.start(exe.isEmpty() ? program_path() : exe, args);
    ProgramRun result;
    // A hang past 30 s or a crash is killed and returns status -1 with empty output.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
