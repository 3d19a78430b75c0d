// The wiring: building the window, routing the canvas's events, and closing.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "cloud_service.h"
#include "level_server.h"
#include "level_widget.h"
#include "prefs.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

PWKEditor::PWKEditor()
{
    setWindowTitle(QStringLiteral("Plumwick Level Editor"));
    _dialogs = std::make_unique<DialogSeam>();
    prefs::init();
    cloud_service::init();

    // The fields keep their declared initial values; the grid follows the width.
    grid = _make_grid();

    _level_widget = new LevelWidget(this, false, this);
    _level_widget->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(_level_widget);

    _build_menus();
    _connect_events();
    _update_window_size();

    _http_server.reset();
    _start_server();

    QTimer::singleShot(0, this, &PWKEditor::_init_grid);
}

PWKEditor::~PWKEditor()
{
    _stop_server();
}

void PWKEditor::_update_window_size()
{
    const int cs = cell_size();
    _level_widget->setFixedSize(editor_canvas_size(cs));
    adjustSize();
    setFixedSize(sizeHint());
}

QAction *PWKEditor::_add_action(QMenu *menu, const QString &label, std::function<void()> command,
                                const QString &shortcut)
{
    auto *action = new QAction(label, this);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
    menu->addAction(action);
    return action;
}

void PWKEditor::_set_saved(bool saved)
{
    if (_saved == saved)
        return;
    _saved = saved;
    emit saved_changed(saved);
}

bool PWKEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _level_widget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            _on_mouse_press(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseMove:
            _on_mouse_move(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            _on_mouse_release(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::KeyPress:
            _on_key_press(static_cast<QKeyEvent *>(event));
            return true;
        case QEvent::KeyRelease:
            _on_key_release(static_cast<QKeyEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PWKEditor::closeEvent(QCloseEvent *event)
{
    if (!_saved) {
        const auto answer = dialogs().question(
            this, QStringLiteral("Unsaved changes"),
            QStringLiteral("You have unsaved changes. Quit anyway?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    _stop_server();
    event->accept();
}
