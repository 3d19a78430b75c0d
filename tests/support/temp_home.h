#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A home of its own for the real program run as a child: settings, data
// folder and the user's levels, all in a temporary folder.
struct TempHome {
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString recovery() const { return path(QStringLiteral("data/Harrowmoor/PWKEditor/recovery")); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // private, as Qt expects
        return env;
    }
};
