#pragma once

#include <QString>

// Where the program finds the files it ships beside its code.

// The tile images for a program in `program_folder`: `images` beside it (a
// build, or a copy kept together), else the installed data folder
// `../share/pwkeditor/images`, which holds wherever the package or
// `cmake --install --prefix` put both. When neither exists, the one beside the
// program: the first place looked, so that is what the warnings name.
QString images_folder_for(const QString &program_folder);
