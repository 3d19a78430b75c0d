// Starting and stopping the level server, and Testing Help.
#include "pwkeditor.h"

#include "diagnostics.h"
#include "level_server.h"
#include "level_widget.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QStringList>
#include <QUdpSocket>


namespace pwkeditor {

LevelSources level_server_sources(const PWKEditor &editor)
{
    LevelSources sources;
    const LevelDocument *document = &editor.document();
    sources.level_text = [document] { return document->level_text_for_server(); };
    sources.recent_files = recent_files_from_settings();
    return sources;
}

QString _get_local_ip()
{
    // Connecting a UDP socket sends nothing; it only makes the system pick the
    // route to a public address, and with it our address on that route.
    QUdpSocket probe;
    // The route is the system's own; asking for a proxy would only start the
    // system's proxy lookup, thread and all.
    probe.setProxy(QNetworkProxy::NoProxy);
    probe.connectToHost(QHostAddress(QStringLiteral("1.1.1.1")), 80);
    const QHostAddress local = probe.localAddress();
    if (probe.state() != QAbstractSocket::ConnectedState
        || local.protocol() != QAbstractSocket::IPv4Protocol || local.isNull()
        || local == QHostAddress(QHostAddress::AnyIPv4))
        return QStringLiteral("127.0.0.1");
    return local.toString();
}

QString pad_ip_address(const QString &ip)
{
    QStringList parts = ip.split(u'.');
    for (QString &part : parts)
        part = part.rightJustified(3, u'0');
    return parts.join(u'.');
}

} // namespace pwkeditor

void PWKEditor::_start_server(const std::function<void()> &once_serving)
{
    // Serving starts before the tile images are ready: the device waits for
    // no picture.
    auto server = std::make_unique<LevelServer>(pwkeditor::level_server_sources(*this));
    QString error;
    const bool started = server->start(&error);
    if (once_serving)
        once_serving();
    // The tiles' warning lines have always come before the server's lines.
    finish_loading_pixmaps();
    const QString ip = pwkeditor::_get_local_ip();
    print_diagnostic(QStringLiteral("Plumwick Level: http://%1:%2/pklevel.txt")
                         .arg(ip)
                         .arg(unsigned(LevelServer::PORT)));
    if (!started) {
        print_diagnostic(QStringLiteral("Could not start HTTP server: %1").arg(error));
        return;
    }
    _http_server = std::move(server);
}

void PWKEditor::_stop_server()
{
    // Joins the server's thread; that thread never waits for this one except
    // on the document's lock, which no caller of this holds.
    _http_server.reset();
}

void PWKEditor::_action_testing_help()
{
    const QString padded = pwkeditor::pad_ip_address(pwkeditor::_get_local_ip());
    dialogs().information(this, QStringLiteral("Testing Help"),
                          QStringLiteral("Run Plumwick on your Roku, then go to Premium Levels,\n"
                                         "then Create Level.  Select Editor Settings and enter the\n"
                                         "IP address: %1\n"
                                         "Then select Test Level.")
                              .arg(padded));
}
