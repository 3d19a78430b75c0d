#include "window_fit.h"

#include "canvas_geometry.h"
#include "cell_types.h"

#include <algorithm>

namespace {

bool fits(int cs, QSize chrome, QSize available)
{
    const QSize window = editor_window_size(cs, chrome);
    return window.width() <= available.width() && window.height() <= available.height();
}

// The largest size in [low, high] whose window fits, or `low` when none does.
// The window grows with the cell size, so the fitting sizes form a prefix.
int largest_fitting_in(int low, int high, QSize chrome, QSize available)
{
    for (int cs = high; cs > low; --cs)
        if (fits(cs, chrome, available))
            return cs;
    return low;
}

} // namespace

QSize editor_window_size(int cs, QSize chrome)
{
    return editor_canvas_size(cs) + chrome;
}

int fitting_cell_size(int wanted, QSize chrome, QSize available)
{
    if (wanted <= MIN_FIT_CELL_SIZE || fits(wanted, chrome, available))
        return wanted;
    for (int cs : {BIG_CELL_SIZE, MEDIUM_CELL_SIZE, DEFAULT_CELL_SIZE})
        if (cs < wanted && fits(cs, chrome, available))
            return cs;
    return largest_fitting_in(MIN_FIT_CELL_SIZE, std::min(wanted, DEFAULT_CELL_SIZE) - 1, chrome,
                              available);
}

int largest_fitting_cell_size(QSize chrome, QSize available)
{
    return largest_fitting_in(MIN_FIT_CELL_SIZE, MAX_DRAWABLE_CELL_SIZE, chrome, available);
}

QString cell_size_name(int cs)
{
    switch (cs) {
    case DEFAULT_CELL_SIZE:
        return QStringLiteral("Small");
    case MEDIUM_CELL_SIZE:
        return QStringLiteral("Normal");
    case BIG_CELL_SIZE:
        return QStringLiteral("Large");
    default:
        // Short: on the small screens that need these sizes, the status bar
        // has little room left beside its permanent items.
        return QStringLiteral("%1 px").arg(cs);
    }
}

QString reduced_size_message(int wanted, int shown)
{
    return QStringLiteral("%1 does not fit this screen: showing %2")
        .arg(cell_size_name(wanted), cell_size_name(shown));
}
