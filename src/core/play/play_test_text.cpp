/*
 * Turns PlayTestFacts into the words the window shows: a full status line, a short receipt with a
 * mark, whether that line is bad news, and a Testing Help note. It also gives an age in whole
 * units and the time until that age's text next changes. Each text checks the server first, then
 * what a device fetched, then the network, so a fetch is still reported when only loopback is
 * known.
 */
#include "play_test_text.h"

#include <QStringList>

#include <algorithm>

using namespace std::chrono;

namespace {

// Returns empty for Serving, which the not-serving texts never reach.
QString why_not_serving(const PlayTestFacts &facts)
{
    switch (facts.server) {
    case PlayTestFacts::Server::PortInUse:
        return QStringLiteral("port %1 is in use").arg(facts.port);
    case PlayTestFacts::Server::PortNotPermitted:
        return QStringLiteral("port %1 is not permitted").arg(facts.port);
    case PlayTestFacts::Server::Failed:
        return facts.failure;
    case PlayTestFacts::Server::Serving:
        break;
    }
    return {};
}

} // namespace

bool PlayTestFacts::has_network() const
{
    // IPv4's loopback block is 127.0.0.0/8.
    return !address.isEmpty() && !address.startsWith(QLatin1String("127."));
}

QString play_test_text(const PlayTestFacts &facts)
{
    if (!facts.serving())
        return QStringLiteral("Not serving: ") + why_not_serving(facts);
    // A device that fetched is the news, even over loopback alone.
    switch (facts.fetched) {
    case PlayTestFacts::Fetched::Level:
        // Zero changes means the device holds the current level. Otherwise the count is shown with
        // "change" or "changes"; for example, 3 gives "3 changes since".
        if (facts.changes_since == 0)
            return QStringLiteral("%1 has this level (fetched %2 ago)")
                .arg(facts.peer, age_text(facts.age));
        return QStringLiteral("%1 has an older version: %2 %3 since (fetched %4 ago)")
            .arg(facts.peer)
            .arg(facts.changes_since)
            .arg(facts.changes_since == 1 ? QStringLiteral("change") : QStringLiteral("changes"),
                 age_text(facts.age));
    case PlayTestFacts::Fetched::RecentLevel:
        return QStringLiteral("%1 fetched the recent level %2").arg(facts.peer, facts.recent_name);
    case PlayTestFacts::Fetched::Nothing:
        break;
    }
    // Reached only when nothing was fetched, so a loopback-only computer is reported instead of an
    // address no device can use.
    if (!facts.has_network())
        return QStringLiteral("No network: the device cannot reach this computer");
    return QStringLiteral("Serving on %1:%2").arg(facts.address).arg(facts.port);
}

QString play_test_short_text(const PlayTestFacts &facts)
{
    if (!facts.serving())
        return QStringLiteral("\u2717 Not serving");
    switch (facts.fetched) {
    case PlayTestFacts::Fetched::Level:
        if (facts.changes_since == 0)
            return QStringLiteral("\u2713 Device: up to date");
        return QStringLiteral("\u21bb Device: %1 %2 behind")
            .arg(facts.changes_since)
            .arg(facts.changes_since == 1 ? QStringLiteral("change") : QStringLiteral("changes"));
    case PlayTestFacts::Fetched::RecentLevel:
        return QStringLiteral("\u2713 Device: %1").arg(facts.recent_name);
    case PlayTestFacts::Fetched::Nothing:
        break;
    }
    if (!facts.has_network())
        return QStringLiteral("\u2717 No network");
    return QStringLiteral("\u25cb Device: not fetched yet");
}

bool play_test_is_bad(const PlayTestFacts &facts)
{
    // A device that fetched is never bad news, even without a network. With nothing fetched,
    // having no network is.
    return !facts.serving() || (facts.fetched == PlayTestFacts::Fetched::Nothing && !facts.has_network());
}

bool play_test_shows_age(const PlayTestFacts &facts)
{
    // Only the Level case prints age_text, so only that line goes stale as time passes.
    return facts.serving() && facts.fetched == PlayTestFacts::Fetched::Level;
}

QString testing_help_note(const PlayTestFacts &facts)
{
    QStringList sentences;
    if (!facts.serving())
        sentences << QStringLiteral("The editor is not serving levels (%1), so the device cannot "
                                    "fetch this level.")
                         .arg(why_not_serving(facts));
    // This is checked even when not serving, so both sentences can appear, one per line.
    if (!facts.has_network())
        sentences << QStringLiteral("This computer has no network connection, so the device "
                                    "cannot reach it.");
    return sentences.join(u'\n');
}

QString age_text(milliseconds age)
{
    // A negative age counts as 0, and each unit rounds down. For example, 125000 ms is 125 s and
    // so "2 min".
    const auto s = duration_cast<seconds>(std::max(age, milliseconds(0)));
    if (s < minutes(1))
        return QStringLiteral("%1 s").arg(s.count());
    if (s < hours(1))
        return QStringLiteral("%1 min").arg(duration_cast<minutes>(s).count());
    return QStringLiteral("%1 h").arg(duration_cast<hours>(s).count());
}

milliseconds until_age_text_changes(milliseconds age)
{
    age = std::max(age, milliseconds(0));
    const milliseconds unit = age < minutes(1) ? milliseconds(seconds(1))
                              : age < hours(1) ? milliseconds(minutes(1))
                                               : milliseconds(hours(1));
    // Gives the time to the next whole unit, using the same unit age_text picks. At 125000 ms the
    // unit is 60000, so this returns 60000 − 5000 = 55000, when the text turns "3 min". At exactly
    // 60000 ms it returns a full minute, never 0.
    return unit - age % unit;
}
