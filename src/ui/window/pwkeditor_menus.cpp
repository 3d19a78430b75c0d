// The menu bar, the file commands, and the recent and help commands.
#include "pwkeditor.h"

#include "about_text.h"
#include "dialogs.h"
#include "level_file_check.h"
#include "prefs.h"
#include "screen_fitter.h"
#include "text_file_writer.h"
#include "utf8_text.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QtGlobal>

#ifdef Q_OS_MACOS
#include <QLibrary>
#endif

namespace {

#ifdef Q_OS_MACOS
// Qt adds its own search field to a menu titled "Help"; asking AppKit for no
// help menu keeps ours as built. The runtime is loaded by name at run time so
// nothing links against it, and any failure leaves the menus as they are.
void clear_macos_help_menu()
{
    // The runtime is opened by name through QLibrary, and resolve returns null for any symbol it
    // cannot find. Each of the three lookups is checked before use, so a missing runtime just
    // returns.
    QLibrary objc(QStringLiteral("objc"));
    using GetClass = void *(*)(const char *);
    using RegisterName = void *(*)(const char *);
    using Send0 = void *(*)(void *, void *);
    using Send1 = void (*)(void *, void *, void *);
    // objc_getClass and sel_registerName both take a C string and return an opaque pointer, so one
    // signature shape serves the class lookup and each selector lookup.
    auto get_class = reinterpret_cast<GetClass>(objc.resolve("objc_getClass"));
    auto register_name = reinterpret_cast<RegisterName>(objc.resolve("sel_registerName"));
    // objc_msgSend is kept untyped and cast at each call site to the shape of that message: Send0
    // takes no argument and returns an object, Send1 takes one argument and returns nothing.
    auto msg_send = objc.resolve("objc_msgSend");
    if (!get_class || !register_name || !msg_send)
        return;
    // Any null class or selector stops here, before a message is sent.
    void *app_class = get_class("NSApplication");
    void *shared = register_name("sharedApplication");
    void *set_help_menu = register_name("setHelpMenu:");
    if (!app_class || !shared || !set_help_menu)
        return;
    // Same as [NSApplication sharedApplication]: the class object is the receiver and the
    // registered name is the selector.
    void *app = reinterpret_cast<Send0>(msg_send)(app_class, shared);
    if (!app)
        return;
    // Sends setHelpMenu: with nil, so AppKit holds no help menu of its own to add to.
    reinterpret_cast<Send1>(msg_send)(app, set_help_menu, nullptr);
}
#endif

// Keeps only the last path component, e.g. "/levels/a/one.txt" gives "one.txt". It is used for the
// recent list shown to the user and for messages.
QString file_name_of(const QString &path)
{
    return QFileInfo(path).fileName();
}

// absolutePath gives the containing folder, resolved against the current directory when the path
// is relative. It is what the file chooser opens in next.
QString directory_of(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

// Menus appear in the order they are added: File, Edit, Size, Recent, Cloud, Help. Actions that
// other code must reach later, such as the width entry, the size entries and the Cloud menu, are
// stored rather than dropped.
void PWKEditor::_build_menus()
{
    QMenuBar *bar = menuBar();

    // Each _add_action pairs a label with a lambda capturing this, plus an optional shortcut
    // string. The window must therefore outlive its actions.
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    _add_action(file, QStringLiteral("Open\u2026"), [this] { _action_open(); },
                QStringLiteral("Ctrl+O"));
    _add_action(file, QStringLiteral("Open Recent\u2026"), [this] { _action_open_recent(); });
    _add_action(file, QStringLiteral("Save"), [this] { _action_save(); }, QStringLiteral("Ctrl+S"));
    _add_action(file, QStringLiteral("Save As\u2026"), [this] { _action_save_as(); },
                QStringLiteral("Ctrl+Shift+S"));
    file->addSeparator();
    _add_action(file, QStringLiteral("Quit"), [this] { _action_quit(); }, QStringLiteral("Ctrl+Q"));
    file->addSeparator();
    _add_action(file, QStringLiteral("Versions\u2026"), [this] { _action_versions(); });
    _add_action(file, QStringLiteral("New"), [this] { _action_new(); }, QStringLiteral("Ctrl+N"));

    QMenu *edit = bar->addMenu(QStringLiteral("Edit"));
    _edit_width_action = _add_action(edit, QStringLiteral("Edit Level Width/Bonus Timer"),
                                     [this] { _action_edit_width(); });
    edit->addSeparator();
    _add_action(edit, QStringLiteral("Clear All"), [this] { _action_clear(); });
    // Each "Clear with" entry passes the cell type that fills the cleared level.
    _add_action(edit, QStringLiteral("Clear with blocks"), [this] { _action_clear_fill(BRICK); });
    _add_action(edit, QStringLiteral("Clear with solid blocks"),
                [this] { _action_clear_fill(SOLID_BRICK); });
    _add_action(edit, QStringLiteral("Clear with ladders"), [this] { _action_clear_fill(LADDER); });
    _add_action(edit, QStringLiteral("Clear with bars"), [this] { _action_clear_fill(BAR); });
    // The undo, stamp and play-start entries are built by helpers that add to this same menu.
    // Their place in the Edit menu follows the order of these calls.
    _build_undo_actions(edit);
    edit->addSeparator();
    _add_action(edit, QStringLiteral("Replace All\u2026"), [this] { _action_replace_all(); });
    _add_action(edit, QStringLiteral("Show Problems"), [this] { _action_show_problems(); });
    _build_stamp_actions(edit);
    _build_play_start_actions(edit);

    QMenu *size = bar->addMenu(QStringLiteral("Size"));
    // The four size actions are collected and handed to the fitter. It makes them checkable and
    // checks the one that matches the stored cell size, or Fit when fitting is on.
    ScreenFitter::SizeEntries sizes;
    sizes.small = _add_action(size, QStringLiteral("Use Small Window Size"),
                              [this] { _action_small_size(); });
    sizes.normal = _add_action(size, QStringLiteral("Use Normal Window Size"),
                               [this] { _action_normal_size(); });
    sizes.large = _add_action(size, QStringLiteral("Use Large Window Size"),
                              [this] { _action_large_size(); });
    sizes.fit = _add_action(size, QStringLiteral("Fit to Screen"),
                            [this] { _action_fit_to_screen(); });
    _screen_fitter->set_size_entries(sizes);

    QMenu *recent = bar->addMenu(QStringLiteral("Recent"));
    _add_action(recent, QStringLiteral("Add to Recent\u2026"), [this] { _action_add_to_recent(); });
    _add_action(recent, QStringLiteral("Browse Recent\u2026"), [this] { _action_browse_recent(); });
    _add_action(recent, QStringLiteral("Clear Missing Recent\u2026"),
                [this] { _action_clear_missing_recent(); });
    _add_action(recent, QStringLiteral("Clear All Recent\u2026"),
                [this] { _action_clear_all_recent(); });

    // Kept as a member and filled by _update_cloud_menu, so its entries can be rebuilt after the
    // bar exists.
    _cloud_menu = bar->addMenu(QStringLiteral("Cloud"));
    _update_cloud_menu();

    // A menu with this exact title is the one Qt extends on macOS, which is why the call below
    // runs once the whole bar is built.
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    _add_action(help, QStringLiteral("About"), [this] { _action_about(); });
    _add_action(help, QStringLiteral("Testing Help"), [this] { _action_testing_help(); });
    _add_action(help, QStringLiteral("Tips"), [this] { _action_tips(); });
    _add_action(help, QStringLiteral("Keyboard Shortcuts"),
                [this] { _action_keyboard_shortcuts(); });

#ifdef Q_OS_MACOS
    clear_macos_help_menu();
#endif
}

// --- File commands ---------------------------------------------------------------------

void PWKEditor::_action_open()
{
    // An empty path means the dialog was cancelled, and nothing changes.
    const QString path = dialogs().get_open_file_name(this, QStringLiteral("Open level\u2026"),
                                                      prefs::get_chooser_dir());
    if (path.isEmpty())
        return;
    // Moved before reading, so even a failed open starts the next dialog here.
    prefs::set_chooser_dir(directory_of(path));
    open_file(path);
}

// The path is made absolute at once, while the current directory is still the one it was given
// against.
void PWKEditor::open_file_from_outside(const QString &path, FileName name)
{
    // Absolute, so the title, the recent list and a recovered copy name the
    // same file whatever folder the editor is started from next.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The work waits for start-up through after_start_up, then runs through _run_command. Both
    // lambdas capture the path and name by value, because the caller's references may be gone by
    // then.
    after_start_up([this, absolute, name] {
        _run_command([this, absolute, name] {
            // The chooser folder moves even when the name is refused below.
            prefs::set_chooser_dir(directory_of(absolute));
            // A NotText name gets the warning instead, and open_file is never called.
            if (name == FileName::NotText)
                dialogs().warning(this, QStringLiteral("Error"), open_error_message(NAME_NOT_TEXT));
            else
                open_file(absolute);
        });
    });
}

void PWKEditor::_action_open_recent()
{
    const QStringList paths = prefs::get_recent_files();
    if (paths.isEmpty()) {
        dialogs().information(this, QStringLiteral("Open Recent"),
                              QStringLiteral("No recent files."));
        return;
    }
    // The names list is index-aligned with paths, so a position in one is the same file in the
    // other.
    QStringList names;
    for (const QString &path : paths)
        names << file_name_of(path);
    bool ok = false;
    // The dialog starts on item 0 and is not editable, so only listed names can come back. ok is
    // false on cancel.
    const QString chosen =
        dialogs().get_item(this, QStringLiteral("Open Recent\u2026"), QStringLiteral("Select level:"),
                           names, 0, false, &ok);
    if (!ok || chosen.isEmpty())
        return;
    // Names can repeat across folders; the newest file of the name wins.
    const qsizetype index = names.indexOf(chosen);
    // indexOf returns the first match. For names ["a.txt", "b.txt", "a.txt"], choosing "a.txt"
    // gives index 0 and opens paths[0].
    if (index >= 0)
        open_file(paths[index]);
}

void PWKEditor::_action_save()
{
    // With no file yet, Save becomes Save As, with its check and its dialog.
    if (_current_file.isEmpty()) {
        _action_save_as();
        return;
    }
    // A failed check stops before any version is kept or any byte is written.
    if (!_verify_level())
        return;
    const QString text = _get_level_text();
    // The version is kept before the write replaces the file's contents.
    _keep_version_before_save(_current_file, text);
    const WriteResult written = write_text_file(_current_file, text);
    // On failure the reason from WriteResult is shown. The level stays unsaved, and the recent
    // list is not touched.
    if (!written.ok) {
        dialogs().warning(this, QStringLiteral("Error"),
                          QStringLiteral("Could not save: %1").arg(written.error));
        return;
    }
    _saved_to_file(text);
    _set_saved(true);
    // A file joins the recent list only after a successful write.
    prefs::add_to_recent(_current_file);
    dialogs().information(this, QStringLiteral("Saved"),
                          QStringLiteral("Saved as: %1").arg(file_name_of(_current_file)));
}

void PWKEditor::_action_save_as()
{
    if (!_verify_level())
        return;
    const QString path = dialogs().get_save_file_name(this, QStringLiteral("Save level\u2026"),
                                                      prefs::get_chooser_dir());
    if (path.isEmpty())
        return;
    const QFileInfo target(path);
    // isSymLink also catches a link whose target is missing, which exists() reports as false, so
    // overwriting such a link is asked about too.
    if (target.exists() || target.isSymLink()) {
        // Cancel is the default button. Any answer other than Save leaves the file alone.
        const auto answer = dialogs().question(
            this, QStringLiteral("Overwrite?"), QStringLiteral("Overwrite existing file?"),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Save)
            return;
    }
    const QString text = _get_level_text();
    _keep_version_before_save(path, text);
    const WriteResult written = write_text_file(path, text);
    if (!written.ok) {
        dialogs().warning(this, QStringLiteral("Error"),
                          QStringLiteral("Could not save: %1").arg(written.error));
        return;
    }
    // Unlike Open, the chooser folder and the current file change only after a successful write,
    // so a failed Save As keeps the old file name.
    prefs::set_chooser_dir(directory_of(path));
    _set_current_file(path);
    _saved_to_file(text);
    _set_saved(true);
    prefs::add_to_recent(path);
}

void PWKEditor::_action_quit()
{
    // close() sends a close event to the window rather than ending the application directly.
    close();
}

void PWKEditor::_action_new()
{
    // A false answer from _may_drop_changes keeps the level as it is.
    if (!_may_drop_changes(QStringLiteral("Start a new level anyway?")))
        return;
    _document->start_new();
}

namespace {

// Turns fitting off and stores the size before refitting. fit(true) repeats the reduced-size
// message even when the reduction is unchanged, e.g. choosing the large size again on a screen too
// small for it.
void use_cell_size(ScreenFitter &fitter, int cs)
{
    prefs::set_fit_to_screen(false);
    prefs::set_cell_size(cs);
    fitter.fit(true);
}

} // namespace

void PWKEditor::_action_small_size()
{
    use_cell_size(*_screen_fitter, DEFAULT_CELL_SIZE);
}

void PWKEditor::_action_normal_size()
{
    use_cell_size(*_screen_fitter, MEDIUM_CELL_SIZE);
}

void PWKEditor::_action_large_size()
{
    use_cell_size(*_screen_fitter, BIG_CELL_SIZE);
}

void PWKEditor::_action_fit_to_screen()
{
    // Only the flag is stored here. The fitter picks the largest size that fits and writes that
    // size back to the preferences.
    prefs::set_fit_to_screen(true);
    _screen_fitter->fit(true);
}

void PWKEditor::_action_edit_width()
{
    EditWidthDialog dialog(this, this);
    dialogs().exec(dialog);
}

// --- Recent commands -------------------------------------------------------------------

void PWKEditor::_action_add_to_recent()
{
    // Cancel returns an empty list and adds nothing. Each chosen path is added on its own.
    const QStringList paths = dialogs().get_open_file_names(
        this, QStringLiteral("Add to Recent\u2026"), prefs::get_chooser_dir());
    for (const QString &path : paths)
        prefs::add_to_recent(path);
}

void PWKEditor::_action_browse_recent()
{
    BrowseRecentDialog dialog(this, false, this);
    dialogs().exec(dialog);
}

void PWKEditor::_action_clear_missing_recent()
{
    // Both counts are read before asking, so the question can state them. For example, 2 missing
    // and 5 present gives "Clear 2 missing file(s), leaving 5?".
    const QStringList missing = prefs::get_missing_recent_keys();
    const qsizetype present = prefs::get_non_empty_recent_files().size();
    const QString title = QStringLiteral("Clear Missing Recent");
    if (missing.isEmpty()) {
        dialogs().information(
            this, title,
            QStringLiteral("No missing files to clear. %1 file(s) present.").arg(present));
        return;
    }
    const auto answer = dialogs().question(
        this, title,
        QStringLiteral("Clear %1 missing file(s), leaving %2?").arg(missing.size()).arg(present),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    // Exactly the keys counted before the question are cleared.
    if (answer == QMessageBox::Ok)
        prefs::clear_missing_recent(missing);
}

void PWKEditor::_action_clear_all_recent()
{
    // Cancel is the default, so the list survives anything but an explicit OK.
    const auto answer = dialogs().question(this, QStringLiteral("Clear All Recent"),
                                           QStringLiteral("Clear the entire recent files list?"),
                                           QMessageBox::Ok | QMessageBox::Cancel,
                                           QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        prefs::clear_recent();
}

// --- Help commands ---------------------------------------------------------------------

void PWKEditor::_action_about()
{
    dialogs().information(this, QStringLiteral("About"), about_text());
}

void PWKEditor::_action_tips()
{
    // Plain lines: the spaces and bullets are part of the text.
    dialogs().information(this, QStringLiteral("Tips"),
                          QStringLiteral("Tips for creating levels:\n"
                                         "  \u2022 There must be exactly one bear and one door.\n"
                                         "  \u2022 There must be at least one candy.\n"
                                         "  \u2022 Performance may degrade with many bunnies and "
                                         "moving platforms.\n"
                                         "  \u2022 Moving platforms can be no more than 6 blocks "
                                         "wide.\n"
                                         "  \u2022 Scaredy bunnies have red feet.\n"
                                         "  \u2022 Smart bunnies have blue feet."));
}
