// The Cloud menu and its commands.
#include "pwkeditor.h"

#include "cloud_service.h"
#include "diagnostics.h"
#include "dialogs.h"
#include "prefs.h"
#include "utf8_text.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>


namespace {

// Reads each file and uploads it under its base name; a file that cannot be
// read is reported with `failure` ("Could not copy" or "Could not upload") and skipped.
void upload_files(const QStringList &paths, const QString &failure)
{
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const TextFileResult file = read_text_file(path);
        if (!file.ok) {
            print_diagnostic(QStringLiteral("%1 %2: %3").arg(failure, name, file.error));
            continue;
        }
        cloud_service::save_level(name, file.text);
    }
}

} // namespace

void PWKEditor::_update_cloud_menu()
{
    if (!_cloud_menu)
        return;
    const QList<QAction *> old_actions = _cloud_menu->actions();
    for (QAction *action : old_actions) {
        _cloud_menu->removeAction(action);
        if (_cloud_command_depth > 0)
            _retired_cloud_actions << action;
        else
            action->deleteLater();
    }
    if (!prefs::get_user_id().isEmpty()) {
        _add_action(_cloud_menu, QStringLiteral("Copy Recent to Cloud\u2026"),
                    [this] { _action_copy_to_cloud(); });
        _add_action(_cloud_menu, QStringLiteral("Add Files to Cloud\u2026"),
                    [this] { _action_add_files_to_cloud(); });
        _add_action(_cloud_menu, QStringLiteral("Save to Cloud\u2026"),
                    [this] { _action_save_to_cloud(); });
        _add_action(_cloud_menu, QStringLiteral("Browse Cloud\u2026"),
                    [this] { _action_browse_cloud(); });
        _add_action(_cloud_menu, QStringLiteral("Re-link to Cloud\u2026"),
                    [this] { _action_link_to_cloud(); });
    } else {
        _add_action(_cloud_menu, QStringLiteral("Link to Cloud\u2026"),
                    [this] { _action_link_to_cloud(); });
    }
}

void PWKEditor::set_link_code(const QString &code)
{
    const QString user_id = cloud_service::get_user(code);
    if (!user_id.isEmpty())
        prefs::set_user_id(user_id);
    _update_cloud_menu();
}

void PWKEditor::save_to_cloud(const QString &level_name)
{
    cloud_service::save_level(level_name, _get_level_text());
}

void PWKEditor::_action_link_to_cloud()
{
    // Rebuilds while this runs only retire the old entries: the one that started
    // it is among them, and a nested dialog loop would run a deleteLater at once.
    struct Depth {
        PWKEditor *editor;
        explicit Depth(PWKEditor *e) : editor(e) { ++editor->_cloud_command_depth; }
        ~Depth()
        {
            if (--editor->_cloud_command_depth > 0)
                return;
            // Still inside the triggered signal of one of them: only a deferred delete is safe.
            for (QAction *action : std::as_const(editor->_retired_cloud_actions))
                action->deleteLater();
            editor->_retired_cloud_actions.clear();
        }
    } depth(this);
    {
        LinkDialog dialog(this, this);
        dialogs().exec(dialog);
    }
    _update_cloud_menu();
}

void PWKEditor::_action_copy_to_cloud()
{
    upload_files(prefs::get_non_empty_recent_files(), QStringLiteral("Could not copy"));
}

void PWKEditor::_action_add_files_to_cloud()
{
    const QStringList paths = dialogs().get_open_file_names(
        this, QStringLiteral("Add Files to Cloud\u2026"), prefs::get_chooser_dir());
    upload_files(paths, QStringLiteral("Could not upload"));
}

void PWKEditor::_action_save_to_cloud()
{
    LevelNameDialog dialog(this, this);
    dialogs().exec(dialog);
}

void PWKEditor::_action_browse_cloud()
{
    if (cloud_service::get_level_list().isEmpty()) {
        dialogs().information(this, QStringLiteral("Cloud"),
                              QStringLiteral("No cloud levels found."));
        return;
    }
    BrowseRecentDialog dialog(this, true, this);
    dialogs().exec(dialog);
}
