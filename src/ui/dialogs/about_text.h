#pragma once

#include <QString>

// The version and the build this binary came from, over several lines:
// "1.5.4", then the build, the release date and the Qt it runs on (which can
// differ from the one it was built with). `--version` prints it after the
// program's name.
QString version_text();

// The About box: "Plumwick Level Editor version " and the version text.
QString about_text();
