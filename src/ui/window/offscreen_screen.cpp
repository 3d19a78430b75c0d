#include "offscreen_screen.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

void use_offscreen_screen(QSize size)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    // The platform reads its screens from a file when it starts; the file
    // stays until the program ends, for the programs it starts too.
    static QTemporaryDir folder;
    if (!folder.isValid())
        return;
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("offscreen")},
                             {QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()}};
    const QJsonObject config{{QStringLiteral("screens"), QJsonArray{screen}}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QJsonDocument(config).toJson());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}
