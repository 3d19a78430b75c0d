// The Cloud menu and its commands, run through the window against a loopback
// HTTP server of the test's own, with the dialogs scripted.
#include "editor_fixture.h"
#include "cloud_service.h"
#include "dialogs.h"
#include "http_test_server.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "stdout_capture.h"
#include "test_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Label of the one entry the Cloud menu shows while no user id is stored. It ends in a single
// ellipsis character, not three dots, so exact text comparisons must use it as written.
const QString LINK = QStringLiteral("Link to Cloud\u2026");
// The five entries of a linked Cloud menu, in menu order. menu_labels() is compared against this
// whole list, so order counts. The Re-link entry is last, which
// link_cancel_sends_nothing_and_rebuilds relies on through LINKED.last().
const QStringList LINKED = {
    QStringLiteral("Copy Recent to Cloud\u2026"), QStringLiteral("Add Files to Cloud\u2026"),
    QStringLiteral("Save to Cloud\u2026"),        QStringLiteral("Browse Cloud\u2026"),
    QStringLiteral("Re-link to Cloud\u2026"),
};

// Returns the first push button anywhere under the dialog whose text equals `text` exactly, so a
// label with an ampersand mnemonic would not match. Returns nullptr when none matches; the layout
// test checks that, while other tests call through the result directly.
QPushButton *button(QDialog &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Calls back on every paint of the widget it watches.
class PaintWatch : public QObject {
public:
    // Takes the callback by value and moves it in, so the watch owns its copy for as long as it is
    // installed.
    explicit PaintWatch(std::function<void()> on_paint) : _on_paint(std::move(on_paint)) {}

protected:
    // Returns false for every event, including Paint, so the watched widget still receives and
    // handles it; the watch only observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            _on_paint();
        return false;
    }

private:
    // Called once for each Paint event that passes the filter, with no deduplication; callers that
    // want one signal must guard it themselves.
    std::function<void()> _on_paint;
};

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so each
// row gets a fresh settings store, server and window.
class TestCloudCommands : public QObject {
    Q_OBJECT

private:
    // Settings store made fresh for each row. Its folder also holds the level files that
    // temp_path() points to. It is reset last in cleanup().
    std::unique_ptr<TempSettingsStore> store;
    // Loopback server whose base_url() start_editor() gives to the window's cloud client. Its
    // requests() list holds every request of the current row, in arrival order.
    std::unique_ptr<HttpTestServer> server;
    // The window under test. Reset before a new one is built and first in cleanup().
    std::unique_ptr<PWKEditor> editor;
    // Non-owning pointer to the dialog seam the current window owns. Tests queue dialog_scripts,
    // files_answers and button_answers on it and read asked and messages() back. It is valid only
    // while that window lives.
    ScriptedDialogs *script = nullptr;

    // A window started with `user_id` stored, as a user would start it.
    void start_editor(const QString &user_id = QString())
    {
        // The old window goes before the stored user id changes, so only the new window is built
        // with the new id. menu_follows_stored_user_id checks that the menu is built from it.
        editor.reset();
        // A default argument stores a null QString, which the tests treat as not linked: the menu
        // then shows only LINK.
        prefs::set_user_id(user_id);
        editor = std::make_unique<PWKEditor>();
        // The server address is set only after construction. Construction must therefore send
        // nothing; menu_follows_stored_user_id asserts the server saw no request.
        editor->cloud_client->set_base_url(server->base_url());
        // The seam is moved into the window, which then owns it; the raw pointer is kept first so
        // the test can still script it.
        auto seam = std::make_unique<ScriptedDialogs>();
        script = seam.get();
        editor->set_dialog_seam(std::move(seam));
        QCoreApplication::processEvents(); // the fresh level is set up on the first turn
    }

    // Texts of the Cloud menu's actions in menu order. Comparing this to LINKED checks the order
    // and count of entries, not just their presence.
    QStringList menu_labels() const
    {
        QStringList labels;
        for (QAction *a : editor->_cloud_menu->actions())
            labels << a->text();
        return labels;
    }

    // Searches the menu bar's menus for one titled exactly `menu`, then that menu's direct actions
    // for `label`. Submenus are not searched. Returns nullptr if either is missing; callers
    // QVERIFY the result.
    QAction *menu_bar_entry(const QString &menu, const QString &label) const
    {
        for (QAction *m : editor->menuBar()->actions())
            if (m->menu() && m->text() == menu)
                for (QAction *a : m->menu()->actions())
                    if (a->text() == label)
                        return a;
        return nullptr;
    }

    // Looks only at the Cloud menu's direct actions. Returns nullptr when no label matches, for
    // example LINK while linked.
    QAction *menu_entry(const QString &label) const
    {
        for (QAction *a : editor->_cloud_menu->actions())
            if (a->text() == label)
                return a;
        return nullptr;
    }

    // Builds a path under the store's folder in a "files" subfolder. For example "old/level.txt"
    // becomes "<folder>/files/old/level.txt".
    QString temp_path(const QString &relative) const
    {
        return store->folder() + QStringLiteral("/files/") + relative;
    }

private slots:
    // A new store and server per row keep settings, recent files and recorded requests from
    // leaking between rows.
    void init()
    {
        store = std::make_unique<TempSettingsStore>();
        server = std::make_unique<HttpTestServer>();
    }

    // The order matters. The window goes first, then posted deferred deletions are delivered, so
    // objects scheduled with deleteLater (such as replaced menu actions) are destroyed while the
    // server and store still exist. The server goes next, and the store last.
    void cleanup()
    {
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.reset();
        store.reset();
    }

    // Starts unlinked, then restarts with a stored id, checking both the menu and the client's own
    // id after each start.
    void menu_follows_stored_user_id()
    {
        start_editor();
        QCOMPARE(menu_labels(), QStringList{LINK});
        QCOMPARE(editor->cloud_client->user_id(), QString());
        start_editor(QStringLiteral("user-1"));
        QCOMPARE(menu_labels(), LINKED);
        QCOMPARE(editor->cloud_client->user_id(), QStringLiteral("user-1"));
        // Neither start nor menu building contacts the server.
        QVERIFY(server->requests().isEmpty());
    }

    // Columns: the id stored before the command, the text typed into the code field, the server's
    // reply, the exact request target expected, the id expected afterwards (in prefs and in the
    // client), and the menu labels expected afterwards.
    void link_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<HttpTestServer::Reply>("reply");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("user_id_after");
        QTest::addColumn<QStringList>("menu_after");

        // The code is trimmed of spaces and the tab, so "  ab 12/é \t" becomes "ab 12/é". The
        // space is sent as %20, '/' is left as is, and é goes as its UTF-8 bytes %C3%A9.
        QTest::newRow("success, code trimmed and encoded")
            << QString() << QStringLiteral("  ab 12/\u00e9 \t") << HttpTestServer::answer(200, "user-9")
            << QByteArray("/get-user?game=pwk&code=ab%2012/%C3%A9") << "user-9" << LINKED;
        // Three spaces trim to an empty code, which is still sent ("code=" with nothing after it).
        // The answer is taken as the new id.
        QTest::newRow("empty field still asks")
            << QString() << QStringLiteral("   ") << HttpTestServer::answer(200, "user-e")
            << QByteArray("/get-user?game=pwk&code=") << "user-e" << LINKED;
        // The answer body becomes the id verbatim, trailing newline included: "user-2\n" is stored
        // and compared as such.
        QTest::newRow("re-link to another account")
            << "user-1" << "code2" << HttpTestServer::answer(200, "user-2\n")
            << QByteArray("/get-user?game=pwk&code=code2") << "user-2\n" << LINKED;
        // A 200 reply with an empty body is a refusal. The stored id and the linked menu stay, and
        // no error line is printed.
        QTest::newRow("refused code while linked keeps the account")
            << "user-1" << "bad" << HttpTestServer::answer(200, {})
            << QByteArray("/get-user?game=pwk&code=bad") << "user-1" << LINKED;
        // A 500 reply leaves the user unlinked and prints exactly one "HTTP GET error: " line.
        QTest::newRow("server failure while not linked")
            << QString() << "code" << HttpTestServer::answer(500, "down")
            << QByteArray("/get-user?game=pwk&code=code") << QString() << QStringList{LINK};
    }

    // Drives the link through the scripted dialog: the script fills the field, calls the Link
    // handler directly and returns the dialog's result as exec() would.
    void link()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(HttpTestServer::Reply, reply);
        QFETCH(QByteArray, target);
        QFETCH(QString, user_id_after);
        QFETCH(QStringList, menu_after);
        start_editor(stored);
        server->set_reply(reply);
        // The lambda captures locals by reference. That holds because the seam runs it during
        // _action_link_to_cloud(), before link() returns.
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<LinkDialog &>(d);
            dialog._code_field->setText(typed);
            dialog._on_link();
            return dialog.result();
        };

        // Captures everything printed to standard output during the command, line by line.
        StdoutCapture out;
        editor->_action_link_to_cloud();

        // Exactly one dialog is run, modally ("exec"), under the link dialog's title.
        QCOMPARE(script->asked.size(), 1);
        QCOMPARE(script->asked[0].kind, QStringLiteral("exec"));
        QCOMPARE(script->asked[0].title, QStringLiteral("Plumwick Cloud Link"));
        const auto requests = server->requests();
        // One request per command, whatever the outcome.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].target, target);
        QCOMPARE(prefs::get_user_id(), user_id_after);
        QCOMPARE(editor->cloud_client->user_id(), user_id_after);
        QCOMPARE(menu_labels(), menu_after);
        QCOMPARE(script->messages(), QStringList()); // nothing is shown about the outcome
        const QStringList lines = out.lines();
        // The expected output is chosen by data tag. Only "server failure while not linked"
        // contains "failure" and prints one error line. Every other row, the refused code
        // included, prints nothing.
        if (QByteArray(QTest::currentDataTag()).contains("failure")) {
            QCOMPARE(lines.size(), 1);
            QVERIFY(lines[0].startsWith(u"HTTP GET error: "));
        } else {
            QCOMPARE(lines, QStringList());
        }
    }

    // A user id goes into the settings store and into every later address, so
    // one beyond 4 KiB (counted in UTF-8 bytes) is a failed link: nothing stored.
    void link_answer_is_bounded_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const QByteArray e_acute = "\xC3\xA9";
        // In the not-linked row, rejection leaves the stored id empty, so the menu stays at LINK.
        QTest::newRow("15 MiB, not linked") << QString() << QByteArray(15 << 20, 'u') << false;
        QTest::newRow("15 MiB, linked") << "user-1" << QByteArray(15 << 20, 'u') << false;
        QTest::newRow("4097 bytes") << "user-1" << QByteArray(4097, 'u') << false;
        QTest::newRow("4096 bytes") << "user-1" << QByteArray(4096, 'u') << true;
        QTest::newRow("2048 two-byte characters") << "user-1" << e_acute.repeated(2048) << true;
        QTest::newRow("2048 two-byte characters and one more byte")
            << "user-1" << e_acute.repeated(2048) + 'u' << false;
    }

    // Bypasses the dialog by calling set_link_code() directly with a fixed code; only the server's
    // answer varies.
    void link_answer_is_bounded()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        start_editor(stored);
        server->set_reply(HttpTestServer::answer(200, answer));
        QStringList lines;
        {
            StdoutCapture out;
            editor->set_link_code(QStringLiteral("code"));
            lines = out.lines();
        }
        // An accepted answer becomes the id decoded from UTF-8; a rejected one leaves the
        // previously stored id, empty or not.
        const QString expected = taken ? QString::fromUtf8(answer) : stored;
        QCOMPARE(prefs::get_user_id(), expected);
        QCOMPARE(editor->cloud_client->user_id(), expected);
        QCOMPARE(menu_labels(), expected.isEmpty() ? QStringList{LINK} : LINKED);
        // A rejection prints exactly this one line, with no extra text; an acceptance prints
        // nothing.
        QCOMPARE(lines, taken ? QStringList()
                              : QStringList{"HTTP GET error: the server's user id is longer than 4 KiB"});
    }

    void link_cancel_sends_nothing_and_rebuilds()
    {
        start_editor(QStringLiteral("user-1"));
        // A guarded pointer to the Re-link entry as it was before the command, so the check below
        // can tell a rebuilt menu from an unchanged one.
        const QPointer<QAction> before = menu_entry(LINKED.last());
        editor->_action_link_to_cloud(); // no script: the dialog is cancelled
        // No script means the seam answers the dialog as cancelled. The command then neither sends
        // a request nor touches the stored id.
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(menu_labels(), LINKED);
        // The labels are unchanged, yet the old action object is no longer in the menu: the menu
        // is rebuilt even after a cancel. Membership is checked rather than nullness, because a
        // removed entry can outlive its removal until deferred deletions run.
        QVERIFY(!editor->_cloud_menu->actions().contains(before.data()));
        QCOMPARE(prefs::get_user_id(), QStringLiteral("user-1"));
    }

    // Builds both dialogs directly, outside the seam, to check their titles, their starting field
    // text and that each has its two buttons. The link field starts empty; the name field starts
    // with its prompt words.
    void link_dialog_layout()
    {
        start_editor();
        LinkDialog dialog(editor.get(), editor.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Plumwick Cloud Link"));
        QCOMPARE(dialog._code_field->text(), QString());
        QVERIFY(button(dialog, QStringLiteral("Link")));
        QVERIFY(button(dialog, QStringLiteral("Cancel")));
        LevelNameDialog name_dialog(editor.get(), editor.get());
        QCOMPARE(name_dialog.windowTitle(), QStringLiteral("Enter Level Name"));
        QCOMPARE(name_dialog._name_field->text(), QStringLiteral("Enter level name"));
        QVERIFY(button(name_dialog, QStringLiteral("Save")));
        QVERIFY(button(name_dialog, QStringLiteral("Cancel")));
    }

    // The real dialog, run modally: one Enter links once; Escape sends nothing.
    void link_dialog_keys_data()
    {
        // Keys and results are stored as int and cast back when used.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("result");
        // Return in the code field links once: one request, an accepted dialog and a linked menu.
        QTest::newRow("Enter links once") << int(Qt::Key_Return) << 1 << int(QDialog::Accepted);
        // Escape rejects the dialog before any request; the menu stays unlinked.
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << 0 << int(QDialog::Rejected);
    }

    // Runs the real modal dialog. Its key presses are posted with a zero timer so they arrive
    // inside exec()'s own event loop, after the dialog is up.
    void link_dialog_keys()
    {
        QFETCH(int, key);
        QFETCH(int, requests);
        QFETCH(int, result);
        start_editor();
        server->set_reply(HttpTestServer::answer(200, "user-k"));
        int got = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<LinkDialog &>(d);
            // The timer is parented to the dialog, so it dies with it. The typed "k1" only gives
            // the field content; the server answers "user-k" for any code.
            QTimer::singleShot(0, &dialog, [&dialog, key] {
                dialog._code_field->setFocus();
                QTest::keyClicks(dialog._code_field, QStringLiteral("k1"));
                QTest::keyClick(dialog._code_field, Qt::Key(key));
            });
            // The 5-second reject is parented to the dialog too, so it cannot fire into a later
            // row.
            QTimer::singleShot(5000, &dialog, &QDialog::reject); // a missed key fails, never hangs
            got = dialog.exec();
            return got;
        };
        editor->_action_link_to_cloud();
        QCOMPARE(got, result);
        QCOMPARE(server->requests().size(), requests);
        // The menu becomes linked exactly when a request was sent, because the server answers
        // every request with "user-k".
        QCOMPARE(menu_labels(), requests ? LINKED : QStringList{LINK});
    }

    // A real Return key on whichever button has the focus presses that button
    // once: Cancel cancels, the action button acts once.
    void enter_on_a_focused_button_data()
    {
        // Each row puts focus on one named button, then presses Return.
        QTest::addColumn<bool>("link_dialog"); // else the level name dialog
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("result");
        QTest::newRow("link, Cancel") << true << "Cancel" << 0 << int(QDialog::Rejected);
        QTest::newRow("link, Link") << true << "Link" << 1 << int(QDialog::Accepted);
        QTest::newRow("level name, Cancel") << false << "Cancel" << 0 << int(QDialog::Rejected);
        // In the level name dialog, Save sends one save request (the upload); Cancel sends none.
        QTest::newRow("level name, Save") << false << "Save" << 1 << int(QDialog::Accepted);
    }

    void enter_on_a_focused_button()
    {
        QFETCH(bool, link_dialog);
        QFETCH(QString, focused);
        QFETCH(int, requests);
        QFETCH(int, result);
        // Linked with "user-1" in every row, so Save to Cloud has a user id to send. The "user-k"
        // reply only matters to the link rows.
        start_editor(QStringLiteral("user-1"));
        server->set_reply(HttpTestServer::answer(200, "user-k"));
        int got = -1;
        bool had_focus = false;
        script->dialog_scripts << [&](QDialog &dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                // Waits until the dialog window is active, so the focus change and key below reach
                // it.
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                QPushButton *target = button(dialog, focused);
                // Focus is given with TabFocusReason, as tabbing would give it. had_focus is
                // recorded so a row cannot pass only because a default button caught the Return.
                target->setFocus(Qt::TabFocusReason);
                had_focus = target->hasFocus();
                // The key goes to the window handle, as a real key press would, so the focused
                // widget receives it rather than a widget picked by the test.
                QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
            });
            QTimer::singleShot(5000, &dialog, &QDialog::reject); // a missed key fails, never hangs
            got = dialog.exec();
            return got;
        };
        if (link_dialog)
            editor->_action_link_to_cloud();
        else
            editor->_action_save_to_cloud();
        QVERIFY(had_focus);
        QCOMPARE(got, result);
        QCOMPARE(server->requests().size(), requests);
    }

    // The words "Enter level name" are selected when the dialog opens: what is
    // typed replaces them; untouched they are still the name.
    void typing_replaces_the_level_name_words_data()
    {
        // typed holds the characters to press; name is the level_name expected in the request
        // target.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("typed") << "castle" << QByteArray("castle");
        // Pressing only Return keeps the prompt words as the name, sent percent-encoded with %20
        // for each space.
        QTest::newRow("untouched") << "" << QByteArray("Enter%20level%20name");
    }

    // Types into the real dialog through its window. Because the prompt words start selected, the
    // first typed character replaces them rather than being added to them.
    void typing_replaces_the_level_name_words()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, name);
        start_editor(QStringLiteral("user-1"));
        bool field_has_focus = false;
        script->dialog_scripts << [&](QDialog &dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                // Records whether the name field held the focus when the dialog became active; the
                // test fails if it did not.
                field_has_focus = QApplication::focusWidget()
                                  == dynamic_cast<LevelNameDialog &>(dialog)._name_field;
                // Each character goes as its Latin-1 key code, which suffices for the ASCII
                // "castle".
                for (QChar c : typed)
                    QTest::keyClick(dialog.windowHandle(), c.toLatin1());
                QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
            });
            QTimer::singleShot(5000, &dialog, &QDialog::reject);
            return dialog.exec();
        };
        // The saved name reaches the server once, in the level_name parameter of a save request
        // for user-1.
        editor->_action_save_to_cloud();
        QVERIFY(field_has_focus);
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].target,
                 QByteArray("/save-level?game=pwk&user_id=user-1&level_name=") + name);
    }

    // The entry that started the link is removed by the rebuild; it must live
    // on until its command has returned, then go.
    void removed_entries_outlive_their_command()
    {
        // Starts unlinked so the single Cloud entry is LINK, the action that will trigger the
        // link.
        start_editor();
        server->set_reply(HttpTestServer::answer(200, "user-5"));
        // Guarded, so the checks below can tell whether the action object itself has been
        // destroyed.
        const QPointer<QAction> entry = menu_entry(LINK);
        QVERIFY(entry);
        bool alive_after_dialog = false;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<LinkDialog &>(d);
            // A real modal run: its event loop would process a plain deleteLater.
            QTimer::singleShot(0, &dialog, [&dialog] {
                // Types a code and clicks the real Link button inside exec()'s own loop.
                dialog._code_field->setText(QStringLiteral("c"));
                button(dialog, QStringLiteral("Link"))->click();
            });
            QTimer::singleShot(5000, &dialog, &QDialog::reject);
            const int r = dialog.exec();
            // Delivers any other pending events after the modal loop has ended. The entry must
            // still exist afterwards, with its old text.
            QCoreApplication::processEvents();
            alive_after_dialog = !entry.isNull() && entry->text() == LINK;
            return r;
        };
        // trigger() runs the command to its end before returning, dialog included.
        entry->trigger();
        QVERIFY(alive_after_dialog);
        QVERIFY(!entry.isNull());
        QCOMPARE(menu_labels(), LINKED);
        // After the command, the menu shows the linked entries and no longer contains the old
        // object, though the object still exists.
        QVERIFY(!editor->_cloud_menu->actions().contains(entry.data()));
        // Delivering the deferred deletions destroys the old entry, so its removal was scheduled
        // with deleteLater rather than done at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(entry.isNull());
    }

    void save_to_cloud_untouched_field()
    {
        start_editor(QStringLiteral("user-1"));
        // A current file and an unsaved state are set first, to show that a cloud save changes
        // neither.
        editor->_set_current_file(QStringLiteral("/some/file.txt"));
        editor->_set_saved(false);
        int result = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<LevelNameDialog &>(d);
            // Calls the Save handler directly, with the prompt words still in the field, and
            // records the result exec() would give.
            dialog._on_save();
            result = dialog.result();
            return result;
        };
        editor->_action_save_to_cloud();
        // value(0) yields a default entry when nothing was asked, so this compares a title rather
        // than indexing out of range.
        QCOMPARE(script->asked.value(0).title, QStringLiteral("Enter Level Name"));
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        // The level goes up by POST, with the name in the query string and the level text in the
        // body.
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].target,
                 QByteArray("/save-level?game=pwk&user_id=user-1&level_name=Enter%20level%20name"));
        // The fresh level has no candy: the checks of Save do not apply here.
        QCOMPARE(requests[0].body, editor->_get_level_text().toUtf8());
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(editor->_current_file, QStringLiteral("/some/file.txt"));
        QCOMPARE(editor->_saved, false);
        // A successful cloud save shows no message box.
        QCOMPARE(script->messages(), QStringList());
    }

    // A failed upload shows no box: the dialog closes as after a success.
    void save_to_cloud_server_failure_closes_dialog()
    {
        // A 500 reply with an empty body stands for a server failure.
        start_editor(QStringLiteral("user-1"));
        server->set_reply(HttpTestServer::answer(500, {}));
        int result = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<LevelNameDialog &>(d);
            // The name is trimmed, then encoded: " Cave & Co " becomes "Cave%20%26%20Co", with the
            // ampersand as %26 so it cannot split the query.
            dialog._name_field->setText(QStringLiteral(" Cave & Co "));
            dialog._on_save();
            result = dialog.result();
            return result;
        };
        StdoutCapture out;
        editor->_action_save_to_cloud();
        // value(0) gives an empty target if no request arrived, so the comparison fails instead of
        // indexing out of range.
        QCOMPARE(server->requests().value(0).target,
                 QByteArray("/save-level?game=pwk&user_id=user-1&level_name=Cave%20%26%20Co"));
        // The dialog is accepted even though the upload failed; the failure only shows up as one
        // "HTTP POST error: " line on standard output.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(script->messages(), QStringList());
        QCOMPARE(out.lines().size(), 1);
        QVERIFY(out.lines()[0].startsWith(u"HTTP POST error: "));
    }

    // A name of spaces does nothing and the real dialog stays open; a real name
    // then saves once.
    void save_to_cloud_blank_name_keeps_dialog_open()
    {
        // Both tries happen in one timer callback inside the real modal loop. The blank name is
        // tried by a button click and by Return, then "Level 1" by Return.
        start_editor(QStringLiteral("user-1"));
        bool open_after_blank = false;
        int requests_after_blank = -1;
        int result = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<LevelNameDialog &>(d);
            QTimer::singleShot(0, &dialog, [&] {
                dialog._name_field->setText(QStringLiteral("    "));
                button(dialog, QStringLiteral("Save"))->click();
                dialog._name_field->setFocus();
                QTest::keyClick(dialog._name_field, Qt::Key_Return);
                // After both blank tries the dialog must still be shown and be the active modal
                // widget, with no request sent.
                open_after_blank = dialog.isVisible()
                                   && QApplication::activeModalWidget() == &dialog;
                requests_after_blank = int(server->requests().size());
                dialog._name_field->setText(QStringLiteral("Level 1"));
                // This Return saves with the new text and ends exec() as Accepted.
                QTest::keyClick(dialog._name_field, Qt::Key_Return);
            });
            QTimer::singleShot(5000, &dialog, &QDialog::reject);
            result = dialog.exec();
            return result;
        };
        editor->_action_save_to_cloud();
        QVERIFY(open_after_blank);
        QCOMPARE(requests_after_blank, 0);
        QCOMPARE(result, int(QDialog::Accepted));
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        // The only request carries "Level 1" encoded as "Level%201".
        QVERIFY(requests[0].target.endsWith("&level_name=Level%201"));
    }

    void save_to_cloud_cancel_sends_nothing()
    {
        // No script queued: the seam cancels the name dialog, and nothing is uploaded.
        start_editor(QStringLiteral("user-1"));
        editor->_action_save_to_cloud();
        QVERIFY(server->requests().isEmpty());
    }

    void copy_recent_without_recent_files()
    {
        // A fresh store has an empty recent list, so the command sends nothing, asks nothing and
        // prints nothing.
        start_editor(QStringLiteral("user-1"));
        StdoutCapture out;
        editor->_action_copy_to_cloud();
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(script->asked.size(), 0);
        QCOMPARE(out.lines(), QStringList());
    }

    void copy_recent()
    {
        // Recent entries are uploaded newest first. Entries that are missing, folders or not valid
        // UTF-8 are not uploaded.
        start_editor(QStringLiteral("user-1"));
        // Oldest first into the list, so the newest is the last added.
        write_file(temp_path(QStringLiteral("old/level.txt")), "old\r\nlevel\rtext\n");
        // \xFF cannot occur in UTF-8, so this file is expected to fail to decode.
        write_file(temp_path(QStringLiteral("bad.txt")), "not \xFF UTF-8");
        QVERIFY(QDir().mkpath(temp_path(QStringLiteral("a folder"))));
        write_file(temp_path(QStringLiteral("new/level.txt")), "new \xC3\xA9");
        prefs::add_to_recent(temp_path(QStringLiteral("old/level.txt")));
        prefs::add_to_recent(temp_path(QStringLiteral("bad.txt")));
        prefs::add_to_recent(temp_path(QStringLiteral("a folder")));
        prefs::add_to_recent(temp_path(QStringLiteral("new/level.txt")));
        // gone.txt is added without ever being written; the remove makes sure it does not exist.
        // It is skipped without printing anything.
        prefs::add_to_recent(temp_path(QStringLiteral("gone.txt")));
        QFile::remove(temp_path(QStringLiteral("gone.txt")));
        // The first upload fails at the server; the command goes on.
        server->set_handler([n = 0](const HttpTestServer::Request &) mutable {
            return HttpTestServer::answer(++n == 1 ? 500 : 200, {});
        });

        StdoutCapture out;
        editor->_action_copy_to_cloud();

        const auto requests = server->requests();
        QCOMPARE(requests.size(), 2);
        const QByteArray prefix = "/save-level?game=pwk&user_id=user-1&level_name=";
        // Only the file name is sent as level_name, so both uploads are named "level.txt" though
        // they come from different folders.
        QCOMPARE(requests[0].target, prefix + "level.txt");
        QCOMPARE(requests[0].body, QByteArray("new \xC3\xA9"));
        QCOMPARE(requests[1].target, prefix + "level.txt");
        QCOMPARE(requests[1].body, QByteArray("old\nlevel\ntext\n")); // line ends turned into LF
        const QStringList lines = out.lines();
        // Three lines, in processing order: the failed upload of new/level.txt, the folder, then
        // bad.txt. gone.txt adds none.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(u"HTTP POST error: "), qPrintable(lines[0]));
        // "Could not copy a folder: " is 25 characters long, so the length check requires some
        // reason text after the prefix.
        QVERIFY2(lines[1].startsWith(u"Could not copy a folder: ") && lines[1].size() > 25,
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(u"Could not copy bad.txt: ") && lines[2].contains(u"UTF-8"),
                 qPrintable(lines[2]));
        // The command runs without any dialog or message box.
        QCOMPARE(script->asked.size(), 0);
    }

    void add_files()
    {
        start_editor(QStringLiteral("user-1"));
        // The file dialog's starting folder comes from this preference. The test later checks it
        // is left unchanged.
        prefs::set_chooser_dir(temp_path(QStringLiteral("start")));
        write_file(temp_path(QStringLiteral("one.lvl")), "first");
        // \xE9 alone is Latin-1 é and invalid UTF-8, so this file is expected to be reported
        // rather than uploaded.
        write_file(temp_path(QStringLiteral("latin1.lvl")), "caf\xE9");
        write_file(temp_path(QStringLiteral("sub/two & three")), "second\r\n");
        // The scripted file dialog answers with these three paths, in this order.
        script->files_answers << QStringList{temp_path(QStringLiteral("one.lvl")),
                                             temp_path(QStringLiteral("latin1.lvl")),
                                             temp_path(QStringLiteral("sub/two & three"))};
        StdoutCapture out;
        editor->_action_add_files_to_cloud();

        QCOMPARE(script->asked.size(), 1);
        // One multi-file open dialog, titled like its menu entry and started in the stored chooser
        // folder.
        QCOMPARE(script->asked[0].kind, QStringLiteral("open-many"));
        QCOMPARE(script->asked[0].title, QStringLiteral("Add Files to Cloud\u2026"));
        QCOMPARE(script->asked[0].dir, temp_path(QStringLiteral("start")));
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].target.endsWith("&level_name=one.lvl"));
        QCOMPARE(requests[0].body, QByteArray("first"));
        // The name comes from the file name with & as %26; CRLF in the body becomes LF.
        QVERIFY(requests[1].target.endsWith("&level_name=two%20%26%20three"));
        QCOMPARE(requests[1].body, QByteArray("second\n"));
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"Could not upload latin1.lvl: "), qPrintable(lines[0]));
        // Neither the chooser folder nor the recent list changes.
        QCOMPARE(prefs::get_chooser_dir(), temp_path(QStringLiteral("start")));
        // The command neither stores a new chooser folder nor adds the uploaded files to the
        // recent list.
        QCOMPARE(prefs::get_recent_files(), QStringList());
    }

    void add_files_cancelled()
    {
        start_editor(QStringLiteral("user-1"));
        // No files_answers queued: the file dialog is still asked once, and its cancel sends
        // nothing.
        editor->_action_add_files_to_cloud();
        QCOMPARE(script->asked.size(), 1);
        QVERIFY(server->requests().isEmpty());
    }

    // While a request waits no command and no close starts: an event that
    // arrives meanwhile (another command, a close) is handled after the request.
    void nothing_runs_while_a_request_waits()
    {
        start_editor(QStringLiteral("user-1"));
        // The window is shown so that a queued close actually has something to hide.
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QStringList order;
        PWKEditor *window = editor.get();
        QAction *clear_all = menu_bar_entry(QStringLiteral("Edit"), QStringLiteral("Clear All"));
        QVERIFY(clear_all);
        // A brick at (3,3) gives Clear All something to change and the close an unsaved difference
        // to ask about.
        put_cells(*editor, {{3, 3, BRICK}});
        // Cleared, the level differs from the one loaded: the close asks, and goes on.
        script->button_answers << QMessageBox::Yes;
        // The single-shot connection logs "other command" on the first level change only, which
        // comes from Clear All.
        connect(&window->document(), &LevelDocument::level_changed, window,
                [&order] { order << QStringLiteral("other command"); }, Qt::SingleShotConnection);
        // While the request is being answered, the handler queues a Clear All and a window close,
        // then replies after 300 ms. If anything delivered queued events during the wait, they
        // would run before get_level_list() returns.
        server->set_handler([clear_all, window](const HttpTestServer::Request &) {
            QMetaObject::invokeMethod(clear_all, &QAction::trigger, Qt::QueuedConnection);
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
            HttpTestServer::Reply reply = HttpTestServer::answer(200, "a\nb");
            reply.steps[0].delay_ms = 300;
            return reply;
        });
        // get_level_list() splits the body "a\nb" into two names.
        QCOMPARE(editor->cloud_client->get_level_list(), (QStringList{"a", "b"}));
        order << QStringLiteral("request done");
        // Right after the call returns, the brick is still there and the window still shown, so
        // neither queued event ran during the wait.
        QCOMPARE(editor->grid[3][3], BRICK);
        QVERIFY(editor->isVisible());
        QTRY_VERIFY(!editor->isVisible());
        // "request done" comes before "other command": Clear All ran only after the request, and
        // the close then went ahead after the scripted Yes.
        QCOMPARE(order, (QStringList{"request done", "other command"}));
        QCOMPARE(editor->grid[3][3], EMPTY);
    }

    // Commands triggered while a request waits run afterwards in the order they came.
    void commands_asked_for_meanwhile_keep_their_order_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("cell_after");
        // With Clear All second the cell ends EMPTY; with Clear with blocks second it ends BRICK.
        // The final cell therefore shows which command ran last.
        QTest::newRow("blocks, then clear") << "Clear with blocks" << "Clear All" << int(EMPTY);
        QTest::newRow("clear, then blocks") << "Clear All" << "Clear with blocks" << int(BRICK);
    }

    void commands_asked_for_meanwhile_keep_their_order()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, cell_after);
        // A ladder at (3,3) differs from both outcomes, so it shows whether either command has
        // run.
        start_editor(QStringLiteral("user-1"));
        QAction *a = menu_bar_entry(QStringLiteral("Edit"), first);
        QAction *b = menu_bar_entry(QStringLiteral("Edit"), second);
        QVERIFY(a && b);
        put_cells(*editor, {{3, 3, LADDER}});
        // Queues both triggers, in row order, while the request waits, then replies "a" after 200
        // ms.
        server->set_handler([a, b](const HttpTestServer::Request &) {
            QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
            QMetaObject::invokeMethod(b, &QAction::trigger, Qt::QueuedConnection);
            HttpTestServer::Reply reply = HttpTestServer::answer(200, "a");
            reply.steps[0].delay_ms = 200;
            return reply;
        });
        QCOMPARE(editor->cloud_client->get_level_list(), QStringList{QStringLiteral("a")});
        // The ladder is untouched when the call returns, so neither command ran during the wait.
        QCOMPARE(editor->grid[3][3], LADDER);
        QTRY_COMPARE(int(editor->grid[3][3]), cell_after);
        QTest::qWait(100); // the first one's effect is not the end
        QCOMPARE(int(editor->grid[3][3]), cell_after);
    }

    // The window is not frozen meanwhile: it repaints and its timers run. The
    // server answers only once both were seen, or gives up after ten seconds.
    void window_repaints_while_a_request_waits()
    {
        // The window is shown so that an update() on the canvas produces a real paint.
        start_editor(QStringLiteral("user-1"));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QStringList seen;
        // Gets one permit from the first paint and one from the timer; the server takes both
        // together.
        QSemaphore news;
        // Records the first paint only, so repeated paints cannot add extra permits or entries.
        PaintWatch watch([&] {
            if (!seen.contains(u"paint")) {
                seen << QStringLiteral("paint");
                news.release();
            }
        });
        editor->_level_widget->installEventFilter(&watch);
        QTimer timer;
        // A single 10 ms timer, started just before the request, so it can fire only while the
        // request waits.
        timer.setSingleShot(true);
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, &timer, [&] {
            seen << QStringLiteral("timer");
            news.release();
        });
        LevelWidget *canvas = editor->_level_widget;
        // The handler asks for a repaint, then blocks until both events are seen or 10 s have
        // passed. On timeout it still answers, and the comparison of seen fails instead of the
        // test hanging.
        server->set_handler([&news, canvas](const HttpTestServer::Request &) {
            QMetaObject::invokeMethod(canvas, [canvas] { canvas->update(); }, Qt::QueuedConnection);
            news.tryAcquire(2, 10000);
            return HttpTestServer::answer(200, "a");
        });
        timer.start();
        QCOMPARE(editor->cloud_client->get_level_list(), QStringList{QStringLiteral("a")});
        // Sorted, because the paint and the timer may come in either order.
        seen.sort();
        QCOMPARE(seen, (QStringList{"paint", "timer"}));
    }

    // A close asked for while a command's request waits comes back once the
    // command has ended, with the question about unsaved changes as usual.
    void close_during_a_request_comes_afterwards_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages_after");
        QTest::addColumn<bool>("closed");
        // Message text as the seam records it: the title and the text joined by "|".
        const QString browsed = QStringLiteral("Cloud|No cloud levels found.");
        const QString question =
            QStringLiteral("Unsaved changes|You have unsaved changes. Quit anyway?");
        // A saved level closes without a question. The queued No is never used.
        QTest::newRow("saved: closes without a question")
            << false << int(QMessageBox::No) << QStringList{browsed} << true;
        QTest::newRow("unsaved, quit anyway")
            << true << int(QMessageBox::Yes) << QStringList{browsed, question} << true;
        // Answering No to the question keeps the window open.
        QTest::newRow("unsaved, stay")
            << true << int(QMessageBox::No) << QStringList{browsed, question} << false;
    }

    void close_during_a_request_comes_afterwards()
    {
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(QStringList, messages_after);
        QFETCH(bool, closed);
        // The window is shown so the close has a visible effect to measure.
        start_editor(QStringLiteral("user-1"));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        if (unsaved)
            editor->_set_saved(false);
        // Answers in order: Ok for Browse Cloud's empty-list box, then the row's answer to the
        // unsaved-changes question, if it is asked.
        script->button_answers << QMessageBox::Ok << QMessageBox::StandardButton(answer);
        PWKEditor *window = editor.get();
        // Queues a close and replies with an empty list after 200 ms, so the close is requested
        // while the request waits.
        server->set_handler([window](const HttpTestServer::Request &) {
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
            HttpTestServer::Reply reply = HttpTestServer::answer(200, {});
            reply.steps[0].delay_ms = 200;
            return reply;
        });
        menu_entry(QStringLiteral("Browse Cloud\u2026"))->trigger();
        // The command has shown its own message; the close has not come yet.
        QCOMPARE(script->messages(), QStringList{QStringLiteral("Cloud|No cloud levels found.")});
        QVERIFY(editor->isVisible());
        // Waits for the close to arrive, then for its question (if any) and its outcome.
        QTRY_COMPARE(script->messages(), messages_after);
        QTRY_COMPARE(!editor->isVisible(), closed);
        // After a short extra wait, nothing more has happened: the close was handled only once.
        QTest::qWait(50);
        QCOMPARE(script->messages(), messages_after);
        QCOMPARE(!editor->isVisible(), closed);
    }

    // A command that goes on after its request (here into a dialog with an event
    // loop of its own) still runs to its end before the close comes.
    void close_during_a_request_waits_for_the_whole_command()
    {
        start_editor(QStringLiteral("user-1"));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        PWKEditor *window = editor.get();
        // Queues a close only during the level list request. Every other request gets an empty
        // body.
        server->set_handler([window](const HttpTestServer::Request &r) {
            if (r.target.startsWith("/get-level-list"))
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
            return HttpTestServer::answer(200, r.target.startsWith("/get-level-list") ? "one" : "");
        });
        bool visible_in_dialog = false;
        // qWait spins an event loop for 100 ms inside the browser dialog. The window must still be
        // visible afterwards, so the queued close did not run while the command was still going.
        script->dialog_scripts << [&](QDialog &) {
            QTest::qWait(100);
            visible_in_dialog = editor->isVisible();
            return int(QDialog::Rejected);
        };
        menu_entry(QStringLiteral("Browse Cloud\u2026"))->trigger();
        QVERIFY(visible_in_dialog);
        // The close runs once the command, dialog included, has returned.
        QTRY_VERIFY(!editor->isVisible());
    }

    void browse_cloud_nothing_to_show_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QByteArray>("list");
        // An empty body and a body of only line ends both give no names.
        QTest::newRow("empty list") << true << QByteArray();
        QTest::newRow("only line ends") << true << QByteArray("\r\n\n");
        // An unreachable server gives the same box, plus one GET error line.
        QTest::newRow("server unreachable") << false << QByteArray();
    }

    void browse_cloud_nothing_to_show()
    {
        QFETCH(bool, reachable);
        QFETCH(QByteArray, list);
        start_editor(QStringLiteral("user-1"));
        server->set_reply(HttpTestServer::answer(200, list));
        if (!reachable)
            editor->cloud_client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(closed_port()));
        StdoutCapture out;
        editor->_action_browse_cloud();
        QCOMPARE(script->messages(), QStringList{QStringLiteral("Cloud|No cloud levels found.")});
        // The empty-list notice is shown as an information box.
        QCOMPARE(script->asked[0].icon, QMessageBox::Information);
        const QStringList lines = out.lines();
        if (reachable) {
            QCOMPARE(server->requests().size(), 1);
            // The list request carries game and user_id in its query.
            QCOMPARE(server->requests()[0].target, QByteArray("/get-level-list?game=pwk&user_id=user-1"));
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(u"HTTP GET error: "), qPrintable(lines[0]));
        }
    }

    // --- The level browser in cloud mode, reached through Browse Cloud. ------------------

    void browse_cloud_previews_and_opens()
    {
        start_editor(QStringLiteral("user-1"));
        // Two levels that differ in fill and values, so the test can tell which one was loaded:
        // bricks with 3 and 100, ladders with 4, 30 and 200.
        const QString bricks = write_level_text(filled_grid(BRICK), 3, 0, 100);
        const QString ladders = write_level_text(filled_grid(LADDER), 4, 30, 200);
        // The list body uses CRLF and LF line ends; any level other than "first" gets the ladder
        // text.
        server->set_handler([&](const HttpTestServer::Request &r) {
            if (r.target.startsWith("/get-level-list"))
                return HttpTestServer::answer(200, "first\r\nCave & Co\n");
            if (r.target.endsWith("level_name=first"))
                return HttpTestServer::answer(200, bricks.toUtf8());
            return HttpTestServer::answer(200, ladders.toUtf8());
        });
        QStringList names;
        QString first_preview;
        CellType first_cell = EMPTY;
        qsizetype requests_before_selection = 0;
        int result = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<BrowseRecentDialog &>(d);
            // Records the names as the browser lists them, with the CR removed from "first".
            for (int i = 0; i < dialog._list_widget->count(); ++i)
                names << dialog._list_widget->item(i)->text();
            // The first row is previewed before any selection: its raw text is kept and drawn in
            // the preview.
            first_preview = dialog._cloud_level_data;
            first_cell = dialog._preview->preview_grid()[5][5];
            // Three requests by then: the command's list, the browser's list and the first row's
            // level.
            requests_before_selection = server->requests().size();
            dialog._list_widget->setCurrentRow(1);
            // Selecting row 1 fetches "Cave & Co"; Open then loads it into the window.
            dialog._on_open();
            result = dialog.result();
            return result;
        };
        // A current file is set so the test can show that opening a cloud level clears it.
        editor->_set_current_file(QStringLiteral("/levels/before.txt"));

        editor->_action_browse_cloud();

        QCOMPARE(script->asked.size(), 1);
        QCOMPARE(script->asked[0].title, QStringLiteral("Plumwick Recent Levels"));
        QCOMPARE(names, (QStringList{"first", "Cave & Co"}));
        QCOMPARE(first_preview, bricks);
        QCOMPARE(first_cell, BRICK);
        QCOMPARE(requests_before_selection, 3);
        QCOMPARE(result, int(QDialog::Accepted));
        QStringList targets;
        for (const auto &r : server->requests())
            targets << QString::fromLatin1(r.target);
        QCOMPARE(targets, (QStringList{
                              "/get-level-list?game=pwk&user_id=user-1", // the command's own
                              "/get-level-list?game=pwk&user_id=user-1", // the browser's
                              "/get-level?game=pwk&user_id=user-1&level_name=first",
                              "/get-level?game=pwk&user_id=user-1&level_name=Cave%20%26%20Co",
                          }));
        // The level came from the cloud: no current file, not in the recent list.
        QCOMPARE(editor->grid[5][5], LADDER);
        // The values come from the ladder text: 4 bonus minutes and a survival bonus of 200.
        QCOMPARE(editor->bonus_timer_minutes, 4);
        QCOMPARE(editor->survival_bonus, 200);
        QCOMPARE(editor->_current_file, QString());
        QCOMPARE(prefs::get_recent_files(), QStringList());
    }

    void browse_cloud_list_empty_the_second_time()
    {
        start_editor(QStringLiteral("user-1"));
        // The command's list has one name and the browser's own list is empty, so the dialog opens
        // with no rows.
        server->set_handler([n = 0](const HttpTestServer::Request &) mutable {
            return HttpTestServer::answer(200, ++n == 1 ? "gone soon" : "");
        });
        const Grid before = editor->grid;
        int rows = -1;
        int result = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<BrowseRecentDialog &>(d);
            rows = dialog._list_widget->count();
            // Open with no rows accepts the dialog but loads nothing: no level request, no
            // message, grid unchanged.
            dialog._on_open();
            result = dialog.result();
            return result;
        };
        editor->_action_browse_cloud();
        QCOMPARE(rows, 0);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(server->requests().size(), 2); // no level request
        QVERIFY(editor->grid == before);
        QCOMPARE(script->messages(), QStringList());
    }

    void browse_cloud_failed_fetch_previews_empty()
    {
        start_editor(QStringLiteral("user-1"));
        const QString bricks = write_level_text(filled_grid(BRICK), 3, 0, 100);
        // "good" returns a brick level and "broken" a 500, so changing rows replaces a real
        // preview with a failed one.
        server->set_handler([&](const HttpTestServer::Request &r) {
            if (r.target.startsWith("/get-level-list"))
                return HttpTestServer::answer(200, "good\nbroken");
            if (r.target.endsWith("level_name=good"))
                return HttpTestServer::answer(200, bricks.toUtf8());
            return HttpTestServer::answer(500, "no");
        });
        const Grid before = editor->grid;
        bool preview_empty = false;
        QString data_after_failure = QStringLiteral("unset");
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<BrowseRecentDialog &>(d);
            // Moving to the failed row leaves the level data empty and a preview with no bricks
            // from the first row.
            dialog._list_widget->setCurrentRow(1);
            data_after_failure = dialog._cloud_level_data;
            preview_empty = true;
            for (const auto &column : dialog._preview->preview_grid())
                for (CellType cell : column)
                    preview_empty = preview_empty && cell != BRICK;
            dialog._on_open();
            return dialog.result();
        };
        StdoutCapture out;
        editor->_action_browse_cloud();
        QCOMPARE(data_after_failure, QString());
        QVERIFY(preview_empty);
        // One GET error line, for the failed fetch of "broken".
        QVERIFY(editor->grid == before); // Open only closed the dialog
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"HTTP GET error: "), qPrintable(lines[0]));
    }

    // The real dialog: each row reached with the arrow keys is fetched once,
    // and Return in the list opens the last one fetched.
    void browse_cloud_with_keys()
    {
        start_editor(QStringLiteral("user-1"));
        // List "a\nb\nc". Each level is filled according to its name: a with bricks, b with bars,
        // any other name with ladders.
        server->set_handler([](const HttpTestServer::Request &r) {
            if (r.target.startsWith("/get-level-list"))
                return HttpTestServer::answer(200, "a\nb\nc");
            const CellType fill = r.target.endsWith("=a") ? BRICK : r.target.endsWith("=b") ? BAR : LADDER;
            return HttpTestServer::answer(200, write_level_text(filled_grid(fill), 3, 0, 100).toUtf8());
        });
        int result = -1;
        script->dialog_scripts << [&](QDialog &d) {
            auto &dialog = dynamic_cast<BrowseRecentDialog &>(d);
            // In the modal loop the first row is current when the dialog opens. Down twice reaches
            // "c"; Return opens it.
            QTimer::singleShot(0, &dialog, [&dialog] {
                dialog._list_widget->setFocus();
                QTest::keyClick(dialog._list_widget, Qt::Key_Down);
                QTest::keyClick(dialog._list_widget, Qt::Key_Down);
                QTest::keyClick(dialog._list_widget, Qt::Key_Return);
            });
            QTimer::singleShot(5000, &dialog, &QDialog::reject);
            result = dialog.exec();
            return result;
        };
        editor->_action_browse_cloud();
        QCOMPARE(result, int(QDialog::Accepted));
        QStringList levels;
        for (const auto &r : server->requests())
            if (r.target.startsWith("/get-level?"))
                levels << QString::fromLatin1(r.target.mid(r.target.lastIndexOf('=') + 1));
        // Each row was fetched once, in the order it was reached; c was opened, so the grid holds
        // ladders.
        QCOMPARE(levels, (QStringList{"a", "b", "c"}));
        QCOMPARE(editor->grid[0][0], LADDER);
    }
};

PWK_TEST_MAIN(TestCloudCommands)
#include "test_cloud_commands.moc"
