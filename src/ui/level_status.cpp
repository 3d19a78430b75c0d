/*
 * Status-bar widgets for the level: a label that shows the width, bonus timer and survival bonus
 * and emits activated on a left double-click, and a row of three placement counters joined by a
 * separator. show_counts rewrites every counter's text and tracks which counters sit at their
 * limit. Recolouring happens only when that set changes. colour_counters paints the counters at
 * their limit in the negative colour taken from the widget's palette, and a palette change runs it
 * again so the red follows the theme.
 */
#include "level_status.h"

#include "cell_types.h"
#include "level_status_text.h"
#include "status_colours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

// Used both between the counter labels in the layout and in text(), so the joined text reads as
// the row looks.
const QString SEPARATOR = QStringLiteral(" \u00b7 ");

struct CounterKind {
    const char *name;
    int limit;
};
// The order fixes the index into _counters, _at_limit and the counts array of show_counts; each
// limit is the ceiling handed to counter_text and counter_at_limit.
constexpr std::array<CounterKind, 3> COUNTERS{{
    {"Bunnies", MAX_BUNNIES},
    {"Crates", MAX_CRATES},
    {"Moving", MAX_MOVING_BRICKS},
}};

} // namespace

LevelLimitsItem::LevelLimitsItem(QWidget *parent) : QLabel(parent)
{
    // A role rather than a colour, so a change of theme carries over.
    setForegroundRole(QPalette::Link);
    setToolTip(QStringLiteral("The level's width, bonus timer and survival bonus. "
                              "Double-click to change them."));
}

void LevelLimitsItem::show_limits(int width, int minutes, int seconds, int bonus)
{
    setText(level_limits_text(width, minutes, seconds, bonus));
}

void LevelLimitsItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Other buttons keep QLabel's own handling; only a left double-click is accepted and reported.
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit activated();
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
    setToolTip(QStringLiteral(
        "Placed and allowed. Moving pieces are moving bricks, moving candies and 4x multipliers."));
    // Gives the labels text before the first real counts arrive.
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
        // Counts that change below the limit only set text; the palettes are rebuilt only when
        // some counter crosses the limit either way.
        recolour |= at_limit != _at_limit[i];
        _at_limit[i] = at_limit;
    }
    if (recolour)
        colour_counters();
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
