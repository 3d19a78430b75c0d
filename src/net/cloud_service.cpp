#include "cloud_service.h"

#include "diagnostics.h"
#include "percent_encoding.h"
#include "prefs.h"
#include "utf8_text.h"

#include <QEventLoop>

#include <thread>

// The request runs on a thread of its own. Meanwhile the calling (GUI) thread
// runs a local event loop that leaves out mouse and keys, so the window
// repaints and its timers and queued calls run, while what a person does
// waits until the request has ended. The window holds back its commands and
// its close meanwhile (command_queue); a request asked for meanwhile fails at
// once instead of running nested.

namespace {

void report(const char *method, const QString &error)
{
    print_diagnostic(QStringLiteral("HTTP %1 error: %2").arg(QLatin1String(method), error));
}

// The user id goes into the address as the server gave it, but a byte that may
// not stand in a request target (space, control characters such as the LF of an
// untrimmed answer, non-ASCII, and the few ASCII characters an address forbids)
// is percent-encoded, so no answer of the server can break a request or add a header.
QByteArray address_safe(const QString &text)
{
    return percent_encode(text, "!$%&'()*+,/:;=?@[]");
}

} // namespace

QString CloudClient::built_in_base_url()
{
    return QStringLiteral(PWK_CLOUD_BASE_URL);
}

CloudClient::CloudClient(const QString &base_url, const Limits &limits, QObject *parent)
    : QObject(parent), _base_url(base_url), _limits(limits)
{
}

void CloudClient::init()
{
    _user_id = prefs::get_user_id();
}

// One request; the body as text on a 2xx answer in valid UTF-8, else the empty text.
QString CloudClient::request(const char *method, const QByteArray &target, const QString *body)
{
    // Waiting for this one inside the other's wait would hold the other's answer
    // until this one ends, and its caller may be in the middle of a change; a
    // value cannot wait for later, so it fails like any other failed request.
    if (_waiting) {
        report(method, QStringLiteral("another cloud request is still waiting for its answer"));
        return {};
    }
    const auto server = http_exchange::parse_base_url(_base_url);
    if (!server) {
        report(method, QStringLiteral("the cloud server address \"%1\" is not an http:// address "
                                      "with an IPv4 address and a port")
                           .arg(_base_url));
        return {};
    }
    QByteArray head = QByteArray(method) + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + server->host_header + "\r\n";
    head += "Connection: close\r\n";
    QByteArray payload;
    if (body) {
        payload = body->toUtf8();
        head += "Content-Type: application/x-www-form-urlencoded\r\n";
        head += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
    }
    head += "\r\n";

    http_exchange::Result result;
    _waiting = true;
    {
        QEventLoop loop;
        std::thread worker([&loop, &result, server = *server, bytes = head + payload,
                            limits = _limits] {
            result = http_exchange::run(server, bytes, limits);
            // Queued, so it ends the loop even when the loop has not begun yet.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    }
    _waiting = false;
    emit request_ended();
    if (!result.body) {
        report(method, result.error);
        return {};
    }
    const auto text = decode_utf8_strict(*result.body);
    if (!text) {
        report(method, QStringLiteral("the server's answer is not valid UTF-8 text"));
        return {};
    }
    return *text;
}

QByteArray CloudClient::user_query() const
{
    return "game=pwk&user_id=" + address_safe(_user_id);
}

QString CloudClient::get_user(const QString &code)
{
    const QString answer = http_get("/get-user?game=pwk&code=" + percent_encode(code));
    if (answer.toUtf8().size() > MAX_USER_ID_BYTES) {
        report("GET", QStringLiteral("the server's user id is longer than 4 KiB"));
        return {};
    }
    if (!answer.isEmpty())
        _user_id = answer;
    return answer;
}

QString CloudClient::save_level(const QString &level_name, const QString &level_data)
{
    return http_post("/save-level?" + user_query() + "&level_name=" + percent_encode(level_name),
                     level_data);
}

QString CloudClient::get_level(const QString &level_name)
{
    return http_get("/get-level?" + user_query() + "&level_name=" + percent_encode(level_name));
}

QStringList CloudClient::get_level_list()
{
    return split_level_list(http_get("/get-level-list?" + user_query()));
}

QString CloudClient::delete_level(const QString &level_name)
{
    return http_get("/delete-level?" + user_query() + "&level_name=" + percent_encode(level_name));
}

QStringList CloudClient::split_level_list(const QString &answer)
{
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= answer.size(); ++i) {
        if (i == answer.size() || is_line_boundary(answer[i].unicode())) {
            if (i > start)
                names << answer.mid(start, i - start);
            start = i + 1;
        }
    }
    return names;
}
