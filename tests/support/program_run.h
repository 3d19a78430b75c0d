#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The real pwkeditor run as a subprocess, with no display and no platform
// chosen, as on a build server.

// The build's program, beside the test programs.
QString program_path();

struct ProgramRun {
    int status = -1; // -1: it crashed or did not finish within 30 s
    QByteArray out;
    QByteArray err;
};

// Runs `exe` (the build's program when empty) in `working_dir`, with HOME and
// the settings folder in `home`, and `extra` added to the environment. A
// broken run that opens the editor after all quits after its first frame.
ProgramRun run_program(const QStringList &args, const QString &working_dir, const QString &home,
                       const QString &exe = {}, const QProcessEnvironment &extra = {});
