// Starting and stopping the level server, and Testing Help.
#include "pwkeditor.h"

#include "diagnostics.h"
#include "level_server.h"

#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


namespace pwkeditor {

LevelSources level_server_sources(const PWKEditor &editor)
{
    LevelSources sources;
    sources.level_text = [&editor] { return editor.level_text_for_server(); };
    sources.recent_files = recent_files_from_settings();
    return sources;
}

QString _get_local_ip()
{
    const QString fallback = QStringLiteral("127.0.0.1");
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return fallback;
    // Connecting a UDP socket sends nothing; it only makes the system pick the
    // route to a public address, and with it our address on that route.
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    inet_pton(AF_INET, "1.1.1.1", &probe.sin_addr);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = {};
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&probe), sizeof probe) == 0
                    && ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0
                    && local.sin_addr.s_addr != htonl(INADDR_ANY)
                    && inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) != nullptr;
    ::close(fd);
    return ok ? QString::fromLatin1(text) : fallback;
}

QString pad_ip_address(const QString &ip)
{
    QStringList parts = ip.split(u'.');
    for (QString &part : parts)
        part = part.rightJustified(3, u'0');
    return parts.join(u'.');
}

} // namespace pwkeditor

void PWKEditor::_start_server()
{
    const QString ip = pwkeditor::_get_local_ip();
    print_diagnostic(QStringLiteral("Plumwick Level: http://%1:%2/pklevel.txt")
                         .arg(ip)
                         .arg(unsigned(LevelServer::PORT)));
    auto server = std::make_unique<LevelServer>(pwkeditor::level_server_sources(*this));
    QString error;
    if (!server->start(&error)) {
        print_diagnostic(QStringLiteral("Could not start HTTP server: %1").arg(error));
        return;
    }
    _http_server = std::move(server);
}

void PWKEditor::_stop_server()
{
    // Joins the server's thread; that thread never waits for this one except
    // on _level_mutex, which no caller of this holds.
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
