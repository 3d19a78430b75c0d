/*
 * Builds the status bar's texts: the bonus timer as signed m:ss, the line of level limits built on
 * that timer, a name with its count over its limit, and the warning for a loaded text that did not
 * look like a level. Counts in that warning go through a fixed US English locale, so 1204 shows as
 * "1,204" whatever the machine's settings.
 */
#include "level_status_text.h"

#include <QLocale>

#include <cstdlib>

namespace {

// Counts with the thousands grouped the same way wherever the editor runs,
// like the rest of its English texts.
QString grouped(qsizetype n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64(n));
}

QString counted(qsizetype n, const QString &one, const QString &many)
{
    return grouped(n) + u' ' + (n == 1 ? one : many);
}

} // namespace

QString timer_text(int minutes, int seconds)
{
    // Widened to 64 bits before multiplying. Minutes 2 and seconds -150 give a total of -30, so
    // magnitude 30 yields "-0:30".
    const qint64 total = qint64(minutes) * 60 + seconds;
    const qint64 magnitude = std::llabs(total);
    return QStringLiteral("%1%2:%3")
        .arg(total < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60)
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString level_limits_text(int width, int minutes, int seconds, int bonus)
{
    return QStringLiteral("Width %1 \u00b7 Timer %2 \u00b7 Bonus %3")
        .arg(width)
        .arg(timer_text(minutes, seconds))
        .arg(bonus);
}

QString counter_text(const QString &name, int count, int limit)
{
    return QStringLiteral("%1 %2/%3").arg(name).arg(count).arg(limit);
}

QString unlike_level_warning(const LevelTextShape &shape)
{
    if (shape.looks_like_a_level())
        return {};
    return QStringLiteral("This file did not look like a level: %1, %2")
        .arg(counted(shape.rows, QStringLiteral("row"), QStringLiteral("rows")),
             counted(shape.unknown, QStringLiteral("unknown character"),
                     QStringLiteral("unknown characters")));
}
