// The wiring: building the window, routing the canvas's keys, and closing.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "cloud_service.h"
#include "command_queue.h"
#include "level_server.h"
#include "keyboard_return.h"
#include "level_widget.h"
#include "play_start_choice.h"
#include "prefs.h"
#include "problems_panel.h"
#include "screen_fitter.h"

#include <QAction>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QTimer>

PWKEditor::PWKEditor(const std::function<void()> &once_serving)
{
    setWindowTitle(QStringLiteral("Plumwick Level Editor"));
    _dialogs = std::make_unique<DialogSeam>();
    prefs::init();
    cloud_client = new CloudClient(CloudClient::built_in_base_url(), CloudClient::Limits(), this);
    cloud_client->init();
    _commands = new CommandQueue(*cloud_client, this);

    // The document holds the fresh level from the start. All the server reads
    // (the level, the settings store) exists now; it answers the device while
    // the window is still being built.
    _play_start = std::make_unique<PlayStartChoice>(*_document);
    _http_server.reset();
    _start_server(once_serving);

    _recovery = std::make_unique<RecoveryController>(*_document, *this,
                                                     [this]() -> DialogSeam & { return dialogs(); });
    _level_widget = new LevelWidget(_document.get(), false, this);
    _level_widget->set_tool_source(&current_cell_type);
    _level_widget->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(_level_widget);
    _screen_fitter = new ScreenFitter(this, _level_widget);

    _build_menus();
    return_keys_after_menus(menuBar(), _level_widget);
    _connect_events();
    _build_feedback();
    _build_play_start_feedback();
    _build_gestures();
    _build_keyboard();
    _connect_canvas();
    _build_versions();
    _update_window_size();
}

PWKEditor::~PWKEditor()
{
    // The list hides as the window goes, and nothing is left to fit to it.
    if (_problems_panel)
        disconnect(_problems_panel, nullptr, nullptr, nullptr);
    _stop_server();
}

void PWKEditor::_update_window_size()
{
    _screen_fitter->fit();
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
    _commands->run(command);
}

bool PWKEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _level_widget) {
        switch (event->type()) {
        case QEvent::ToolTip:
            _on_tooltip(static_cast<QHelpEvent *>(event));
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

bool PWKEditor::_may_drop_changes(const QString &question)
{
    if (_saved)
        return true;
    const auto answer = dialogs().question(
        this, QStringLiteral("Unsaved changes"),
        QStringLiteral("You have unsaved changes. ") + question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void PWKEditor::start_crash_recovery(const QString &folder)
{
    _recovery->start(folder);
}

void PWKEditor::after_start_up(std::function<void()> job)
{
    _recovery->after_start_up(std::move(job));
}

void PWKEditor::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a command would pull the window from under it;
    // the close comes back once the request has ended, question and all.
    if (_commands->hold_close([this] { close(); })) {
        event->ignore();
        return;
    }
    if (!_may_drop_changes(QStringLiteral("Quit anyway?"))) {
        event->ignore();
        return;
    }
    _recovery->end();
    _stop_server();
    event->accept();
}
