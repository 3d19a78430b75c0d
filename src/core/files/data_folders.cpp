/*
 * Chooses the tile images folder: images beside the program if it is a folder, else the installed
 * share folder, else the one beside anyway.
 */
#include "data_folders.h"

#include <QDir>
#include <QFileInfo>

QString images_folder_for(const QString &program_folder)
{
    const QDir program(program_folder);
    const QString beside = program.filePath(QStringLiteral("images"));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed =
        QDir::cleanPath(program.filePath(QStringLiteral("../share/pwkeditor/images")));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}
