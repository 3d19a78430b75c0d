/*
 * Builds two status-bar items from the level's figures. LevelLimitsItem shows width, timer and
 * bonus, and passes a double-click on as activated. PlacementCounters keeps one label per COUNTERS
 * entry, joined by SEPARATOR, reserves the width of the largest counts, and turns a label red at
 * its limit. Colours are worked out again only when some label's limit state flips or the palette
 * changes.
 */
#include "level_status.h"

#include "cell_types.h"
#include "level_status_text.h"
#include "status_colours.h"

#include <QEvent>

#include <algorithm>
#include <QHBoxLayout>

namespace {

const QString SEPARATOR = QStringLiteral(" \u00b7 ");

struct CounterKind {
    const char *name;
    int limit;
};
// The order matches both the Counter enum and the arguments of show_counts: bunnies, crates,
// moving.
constexpr std::array<CounterKind, 3> COUNTERS{{
    {"Bunnies", MAX_BUNNIES},
    {"Crates", MAX_CRATES},
    {"Moving", MAX_MOVING_BRICKS},
}};

} // namespace

LevelLimitsItem::LevelLimitsItem(QWidget *parent) : StatusText(parent)
{
    // A role rather than a colour, so a change of theme carries over.
    setForegroundRole(QPalette::Link);
    setToolTip(QStringLiteral("The level's width, bonus timer and survival bonus. "
                              "Double-click to change them."));
    // Reserved with the widest values, seconds 59 and bonus 1500 being the most set_property lets
    // through, so the text never grows the item later.
    keep_room_for(level_limits_text(58, 59, 59, 1500));
    connect(this, &StatusText::double_clicked, this, &LevelLimitsItem::activated);
}

void LevelLimitsItem::show_limits(int width, int minutes, int seconds, int bonus)
{
    setText(level_limits_text(width, minutes, seconds, bonus));
}

PlacementCounters::PlacementCounters(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < COUNTERS.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(SEPARATOR, this));
        _counters[i] = new QLabel(this);
        layout->addWidget(_counters[i]);
    }
    // The room kept for the widest counts stays after the text, not between its parts.
    layout->addStretch(1);
    setToolTip(QStringLiteral(
        "Bunnies, crates and moving pieces placed, and how many the game allows. Moving pieces "
        "are moving bricks, moving candies and 4x multipliers. In red: at the limit, a click "
        "places no more."));
    // Shown once at the limits to measure _room, then at zero; each counter's limit state turns on
    // and off again, so colour_counters runs both times.
    show_counts(MAX_BUNNIES, MAX_CRATES, MAX_MOVING_BRICKS);
    _room = layout->sizeHint().width();
    show_counts(0, 0, 0);
}

void PlacementCounters::show_counts(int bunnies, int crates, int moving)
{
    const std::array<int, 3> counts{bunnies, crates, moving};
    bool recolour = false;
    for (std::size_t i = 0; i < COUNTERS.size(); ++i) {
        const CounterKind &kind = COUNTERS[i];
        _counters[i]->setText(
            counter_text(QString::fromLatin1(kind.name), counts[i], kind.limit));
        const bool at_limit = counter_at_limit(counts[i], kind.limit);
        // True only when some counter crossed its limit in either direction; a count that changes
        // but stays below its limit leaves every palette as it is.
        recolour |= at_limit != _at_limit[i];
        _at_limit[i] = at_limit;
    }
    if (recolour)
        colour_counters();
}

QSize PlacementCounters::sizeHint() const
{
    const QSize natural = QWidget::sizeHint();
    // Never narrower than _room, but wider if the text ever needs more.
    return {std::max(_room, natural.width()), natural.height()};
}

QString PlacementCounters::text() const
{
    QStringList parts;
    for (const QLabel *counter : _counters)
        parts << counter->text();
    return parts.join(SEPARATOR);
}

void PlacementCounters::colour_counters()
{
    for (std::size_t i = 0; i < COUNTERS.size(); ++i) {
        // The window's own palette, not the label's, which may hold the red already.
        QPalette palette = this->palette();
        if (_at_limit[i])
            palette.setColor(QPalette::WindowText, negative_colour(palette));
        _counters[i]->setPalette(palette);
    }
}

void PlacementCounters::changeEvent(QEvent *event)
{
    // A new theme: the red is chosen again against its background.
    if (event->type() == QEvent::PaletteChange)
        colour_counters();
    QWidget::changeEvent(event);
}
