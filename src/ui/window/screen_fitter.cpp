#include "screen_fitter.h"

#include "canvas_geometry.h"
#include "level_widget.h"
#include "prefs.h"
#include "window_fit.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

ScreenFitter::ScreenFitter(QMainWindow *window, LevelWidget *canvas)
    : QObject(window), _window(window), _canvas(canvas)
{
    // The native window, and with it its screen's signals, exists once shown.
    _window->installEventFilter(this);
}

void ScreenFitter::set_size_entries(const SizeEntries &entries)
{
    _entries = entries;
    for (QAction *action : {_entries.small, _entries.normal, _entries.large, _entries.fit})
        if (action)
            action->setCheckable(true);
    check_size_entries(drawable_cell_size(prefs::get_cell_size()), prefs::get_fit_to_screen());
}

int ScreenFitter::cell_size() const
{
    return _canvas->_cell_size();
}

QSize ScreenFitter::chrome() const
{
    // The layout's own answer at the present size, so a menu bar that the
    // platform draws outside the window (macOS) adds nothing.
    const QSize around = _window->sizeHint() - editor_canvas_size(cell_size());
    // Known once the window system has framed the window; none before.
    const QSize frame = _window->frameGeometry().size() - _window->size();
    return around.expandedTo(QSize(0, 0)) + frame.expandedTo(QSize(0, 0));
}

void ScreenFitter::fit(bool asked)
{
    // The layout is measured at the size in use, so the canvas takes it first.
    if (_canvas->size() != editor_canvas_size(cell_size()))
        _canvas->setFixedSize(editor_canvas_size(cell_size()));

    QScreen *screen = _window->screen();
    constexpr int unbounded = std::numeric_limits<int>::max() / 4;
    const QSize available =
        screen ? screen->availableGeometry().size() : QSize(unbounded, unbounded);
    const QSize around = chrome();
    const bool fitting = prefs::get_fit_to_screen();
    const int wanted = drawable_cell_size(prefs::get_cell_size());
    const int cs = fitting ? largest_fitting_cell_size(around, available)
                           : fitting_cell_size(wanted, around, available);
    // Older editors read the size alone: they open at the one last fitted.
    if (fitting && prefs::get_cell_size() != cs)
        prefs::set_cell_size(cs);

    _canvas->set_cell_size(cs);
    _canvas->setFixedSize(editor_canvas_size(cs));
    _window->adjustSize();
    _window->setFixedSize(_window->sizeHint());
    keep_on_screen();
    // The entry chosen, not the size shown: the status bar tells when they differ.
    check_size_entries(wanted, fitting);

    const std::pair<int, int> reduction = (!fitting && cs < wanted) ? std::pair{wanted, cs}
                                                                      : std::pair{0, 0};
    const bool was_reduced = _said.first != 0;
    const bool changed = reduction != _said;
    _said = reduction;
    if (reduction.first != 0 && (asked || changed)) {
        _message = reduced_size_message(wanted, cs);
        emit reduced(_message);
    } else if (reduction.first == 0 && was_reduced) {
        emit restored();
    }
}

void ScreenFitter::check_size_entries(int cs, bool fitting)
{
    const std::pair<QAction *, bool> checks[] = {
        {_entries.small, !fitting && cs == DEFAULT_CELL_SIZE},
        {_entries.normal, !fitting && cs == MEDIUM_CELL_SIZE},
        {_entries.large, !fitting && cs == BIG_CELL_SIZE},
        {_entries.fit, fitting},
    };
    for (const auto &[action, checked] : checks)
        if (action)
            action->setChecked(checked);
}

void ScreenFitter::keep_on_screen()
{
    if (!_window->isVisible() || !_screen)
        return;
    // A window grown past the screen's edge is brought back inside it, its
    // top-left corner first when it cannot fit whole.
    const QRect area = _screen->availableGeometry();
    const QRect frame = _window->frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        _window->move(at);
}

void ScreenFitter::follow_screen(QScreen *screen)
{
    if (_screen)
        disconnect(_screen, nullptr, this, nullptr);
    _screen = screen;
    if (_screen)
        connect(_screen, &QScreen::availableGeometryChanged, this, [this] { fit(); });
}

bool ScreenFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Show && !_watching_window) {
        if (QWindow *handle = _window->windowHandle()) {
            _watching_window = true;
            follow_screen(handle->screen());
            connect(handle, &QWindow::screenChanged, this, [this](QScreen *screen) {
                follow_screen(screen);
                fit();
            });
            // The frame is known once the window system has put the window up.
            QTimer::singleShot(0, this, [this] { fit(); });
        }
    }
    return QObject::eventFilter(watched, event);
}
