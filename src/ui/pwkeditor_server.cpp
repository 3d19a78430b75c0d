// Starting and stopping the level server, and Testing Help.
#include "pwkeditor.h"

#include "diagnostics.h"
#include "level_server.h"
#include "level_widget.h"
#include "local_address.h"
#include "play_start_choice.h"
#include "play_test_status.h"

#include <QStringList>


namespace pwkeditor {

LevelSources level_server_sources(const PWKEditor &editor)
{
    LevelSources sources;
    const PlayStartChoice *play_start = editor._play_start.get();
    sources.level_text = [play_start] { return play_start->served_level(); };
    sources.recent_files = recent_files_from_settings();
    if (editor._status_play_test)
        sources.receipt = editor._status_play_test->receipt_sink();
    return sources;
}

QString _get_local_ip()
{
    return local_ipv4_address();
}

QString pad_ip_address(const QString &ip)
{
    QStringList parts = ip.split(u'.');
    for (QString &part : parts)
        part = part.rightJustified(3, u'0');
    return parts.join(u'.');
}

} // namespace pwkeditor

namespace {

LevelServer::Options &new_editors_serve_with()
{
    static LevelServer::Options options;
    return options;
}

} // namespace

void PWKEditor::serve_new_editors_with(const LevelServer::Options &options)
{
    new_editors_serve_with() = options;
}

void PWKEditor::_start_server(const std::function<void()> &once_serving)
{
    // Serving starts before the tile images are ready: the device waits for
    // no picture.
    QString error;
    const LevelServer::Options &options = new_editors_serve_with();
    const bool started = _serve(options, &error);
    if (once_serving)
        once_serving();
    // The tiles' warning lines have always come before the server's lines.
    finish_loading_pixmaps();
    print_diagnostic(QStringLiteral("Plumwick Level: http://%1:%2/pklevel.txt")
                         .arg(_status_play_test->facts().address)
                         .arg(unsigned(started ? _http_server->port() : options.port)));
    if (!started)
        print_diagnostic(QStringLiteral("Could not start HTTP server: %1").arg(error));
}

bool PWKEditor::_serve(const LevelServer::Options &options, QString *error)
{
    _stop_server();
    if (!_status_play_test)
        _status_play_test = new PlayTestStatus(*_document, pwkeditor::_get_local_ip, this);
    auto server = std::make_unique<LevelServer>(pwkeditor::level_server_sources(*this));
    QString why;
    if (!server->start(options, &why)) {
        _status_play_test->not_serving(options.port, server->failure(), why);
        if (error)
            *error = why;
        return false;
    }
    _status_play_test->serving(server->port());
    _http_server = std::move(server);
    return true;
}

void PWKEditor::_stop_server()
{
    // Joins the server's thread; that thread never waits for this one except
    // on the document's lock, which no caller of this holds.
    _http_server.reset();
}

void PWKEditor::_action_testing_help()
{
    // The address is probed anew, and with it whether there is a network at all.
    const PlayTestFacts facts = _status_play_test->current_facts();
    QString text = QStringLiteral("Run Plumwick on your Roku, then go to Premium Levels,\n"
                                  "then Create Level.  Select Editor Settings and enter the\n"
                                  "IP address: %1\n"
                                  "Then select Test Level.")
                       .arg(pwkeditor::pad_ip_address(facts.address));
    // The address alone would send the designer to a device that cannot fetch.
    const QString note = testing_help_note(facts);
    if (!note.isEmpty())
        text += QStringLiteral("\n\n") + note;
    text += QStringLiteral("\n\n") + _play_start_help();
    dialogs().information(this, QStringLiteral("Testing Help"), text);
}
