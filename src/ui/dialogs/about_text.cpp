/*
 * Builds the multi-line version text and the About text from it; the build fields are fixed at
 * compile time, and the Qt version is read at run time.
 */
#include "about_text.h"

#include "build_info.h"

#include <QtGlobal>

QString version_text()
{
    return QStringLiteral("1.5.4\n"
                          "Build: " PWK_BUILD_REVISION ", built " PWK_BUILD_DATE "\n"
                          "Release Date: 27 December 2025\n"
                          "Qt version: %1")
        .arg(QString::fromLatin1(qVersion()));
}

QString about_text()
{
    return QStringLiteral("Plumwick Level Editor version ") + version_text();
}
