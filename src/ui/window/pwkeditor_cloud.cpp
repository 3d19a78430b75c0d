// The Cloud menu and its commands.
#include "pwkeditor.h"

#include "cloud_service.h"
#include "command_queue.h"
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
void upload_files(CloudClient &cloud, const QStringList &paths, const QString &failure)
{
    // Each path is handled on its own: a file that fails to read is reported and skipped, and the
    // rest still upload; an empty list uploads nothing.
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const TextFileResult file = read_text_file(path);
        if (!file.ok) {
            print_diagnostic(QStringLiteral("%1 %2: %3").arg(failure, name, file.error));
            continue;
        }
        // Only the base name goes up, so two paths in different folders with the same file name
        // are sent under one name.
        cloud.save_level(name, file.text);
    }
}

} // namespace

// The menu is rebuilt from scratch each time; before the menu exists there is nothing to rebuild.
void PWKEditor::_update_cloud_menu()
{
    if (!_cloud_menu)
        return;
    // A copy of the list is walked, so removing entries does not disturb the loop.
    const QList<QAction *> old_actions = _cloud_menu->actions();
    for (QAction *action : old_actions) {
        _cloud_menu->removeAction(action);
        // The entry whose command runs now (Link, Re-link) is among them.
        _commands->dispose(action);
    }
    // A stored non-empty user id marks the link; Re-link opens the same dialog as Link.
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

// An empty id from the lookup leaves any stored link untouched, but the menu is rebuilt either
// way.
void PWKEditor::set_link_code(const QString &code)
{
    const QString user_id = cloud_client->get_user(code);
    if (!user_id.isEmpty())
        prefs::set_user_id(user_id);
    _update_cloud_menu();
}

void PWKEditor::save_to_cloud(const QString &level_name)
{
    cloud_client->save_level(level_name, _get_level_text());
}

void PWKEditor::_action_link_to_cloud()
{
    {
        // The braces end the dialog before the menu is rebuilt, so the rebuild sees whatever link
        // the dialog stored.
        LinkDialog dialog(this, this);
        dialogs().exec(dialog);
    }
    _update_cloud_menu();
}

void PWKEditor::_action_copy_to_cloud()
{
    // Only recent files that are non-empty are uploaded, each under its base name.
    upload_files(*cloud_client, prefs::get_non_empty_recent_files(),
                 QStringLiteral("Could not copy"));
}

void PWKEditor::_action_add_files_to_cloud()
{
    // If the chooser returns no paths, nothing is uploaded.
    const QStringList paths = dialogs().get_open_file_names(
        this, QStringLiteral("Add Files to Cloud\u2026"), prefs::get_chooser_dir());
    upload_files(*cloud_client, paths, QStringLiteral("Could not upload"));
}

void PWKEditor::_action_save_to_cloud()
{
    LevelNameDialog dialog(this, this);
    dialogs().exec(dialog);
}

void PWKEditor::_action_browse_cloud()
{
    // With no cloud levels, a note is shown instead of an empty browse dialog.
    if (cloud_client->get_level_list().isEmpty()) {
        dialogs().information(this, QStringLiteral("Cloud"),
                              QStringLiteral("No cloud levels found."));
        return;
    }
    BrowseRecentDialog dialog(this, true, this);
    dialogs().exec(dialog);
}
