#pragma once

#include <QString>

// Writes one diagnostic line to standard output as UTF-8, whatever the locale,
// and flushes it at once so a line is never lost to a crash or a kill.
void print_diagnostic(const QString &line);
