// The wiring: building the window, routing the canvas's events, and closing.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "cloud_service.h"
#include "level_server.h"
#include "level_widget.h"
#include "prefs.h"

#include <QAction>
#include <QCloseEvent>
#include <QHelpEvent>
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

    // The document holds the fresh level from the start. All the server reads
    // (the level, the settings store) exists now; it answers the device while
    // the window is still being built.
    _http_server.reset();
    _start_server();

    _level_widget = new LevelWidget(_document.get(), false, this);
    _level_widget->set_tool_source(&current_cell_type);
    _level_widget->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(_level_widget);

    _build_menus();
    _connect_events();
    _build_feedback();
    _update_window_size();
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
    connect(action, &QAction::triggered, this,
            [this, command = std::move(command)] { _run_command(command); });
    menu->addAction(action);
    return action;
}

void PWKEditor::_run_command(const std::function<void()> &command)
{
    // Behind those still waiting, too, so commands keep the order they came in.
    if (cloud_service::busy() || (_command_depth == 0 && !_waiting_commands.isEmpty())) {
        _run_after_request(command);
        return;
    }
    _run_command_now(command);
}

void PWKEditor::_run_command_now(const std::function<void()> &command)
{
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        const Depth depth(_command_depth);
        command();
    }
    if (_command_depth == 0 && !_waiting_commands.isEmpty())
        cloud_service::after_request(this, [this] { _run_waiting_commands(); });
}

void PWKEditor::_run_after_request(std::function<void()> job)
{
    _waiting_commands.append(std::move(job));
    cloud_service::after_request(this, [this] { _run_waiting_commands(); });
}

void PWKEditor::_run_waiting_commands()
{
    // A command still running (the one that made the request, say, now in a
    // dialog of its own) runs them when it ends; a newer request, when it ends.
    if (_command_depth > 0 || _waiting_commands.isEmpty())
        return;
    if (cloud_service::busy()) {
        cloud_service::after_request(this, [this] { _run_waiting_commands(); });
        return;
    }
    // One at a time: any of them may make a request, and the rest wait for it in turn.
    _run_command_now(_waiting_commands.takeFirst());
}

bool PWKEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _level_widget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A quick second click arrives as a double-click instead of a press;
        // a person means it as one more press.
        case QEvent::MouseButtonDblClick:
            _on_mouse_press(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseMove:
            _on_hover(static_cast<QMouseEvent *>(event));
            _on_mouse_move(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::Leave:
            _on_pointer_left();
            break;
        case QEvent::ToolTip:
            _on_tooltip(static_cast<QHelpEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            _on_mouse_release(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::ShortcutOverride:
            // Seen, not taken: the menus' shortcuts must still fire.
            _note_chord_key(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::KeyPress:
            _note_chord_key(static_cast<QKeyEvent *>(event));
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
    // Closing in the middle of a command would pull the window from under it;
    // the close comes back once the request has ended, question and all.
    if (cloud_service::busy()) {
        event->ignore();
        if (!_close_waiting) {
            _close_waiting = true;
            _run_after_request([this] {
                _close_waiting = false;
                close();
            });
        }
        return;
    }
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
    _end_crash_recovery();
    _stop_server();
    event->accept();
}
