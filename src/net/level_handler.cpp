// The level server's answers: what each request gets, as bytes, built on
// whichever thread asks and touching nothing but the sources it is given.
#include "level_server.h"

#include "http_request.h"
#include "prefs.h"
#include "platform.h"
#include "utf8_text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const char SERVER_NAME[] = "PWKEditor";

// The date of the current second; answers come from one thread, and many in a second.
QByteArray current_date()
{
    thread_local std::time_t cached_second = -1;
    thread_local QByteArray cached_text;
    const auto now = std::chrono::system_clock::now();
    const std::time_t second = std::chrono::system_clock::to_time_t(now);
    if (second != cached_second) {
        cached_text = LevelHandler::http_date(now);
        cached_second = second;
    }
    return cached_text;
}

QByteArray answer_head(int status, QByteArrayView extra_headers)
{
    QByteArray head;
    head.reserve(160 + extra_headers.size());
    head += "HTTP/1.0 ";
    head += QByteArray::number(status);
    head += ' ';
    head += LevelHandler::reason_phrase(status);
    head += "\r\nServer: ";
    head += SERVER_NAME;
    head += "\r\nDate: ";
    head += current_date();
    head += "\r\n";
    head += extra_headers;
    head += "\r\n";
    return head;
}

Answer ok_answer(const QByteArray &body)
{
    Answer a;
    a.status = 200;
    a.bytes = answer_head(200, "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
    a.bytes += body;
    return a;
}

const char *explanation(int status)
{
    switch (status) {
    case 400: return "The request could not be understood.";
    case 414: return "The request line is too long.";
    case 431: return "The request has a header line that is too long, or too many headers.";
    case 501: return "This server answers GET requests only.";
    case 505: return "This server speaks HTTP/1.0 and HTTP/1.1 only.";
    default: return "The request could not be answered.";
    }
}

} // namespace

std::function<QStringList()> recent_files_from_settings()
{
    // Opened here, on the caller's thread, before the server's thread exists:
    // opening reads the store file's time as local time, and while TZ is unset
    // glibc frees and makes anew its time-zone name at every such conversion,
    // under a lock ThreadSanitizer cannot see. The server's thread only reads
    // through the handle, which converts no time.
    std::shared_ptr<QSettings> store = prefs::open_store();
    return [store] { return prefs::get_non_empty_recent_files(*store); };
}

const char *LevelHandler::reason_phrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

QByteArray LevelHandler::http_date(std::chrono::system_clock::time_point when)
{
    static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const qint64 seconds =
        std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Fixed English names: QDateTime's own names follow the locale.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                  days[date.dayOfWeek() % 7], date.day(), months[(date.month() - 1) % 12],
                  date.year(), time.hour(), time.minute(), time.second());
    return QByteArray(text);
}

Answer LevelHandler::error_answer(int status, bool head_only)
{
    const QByteArray title = QByteArray::number(status) + ' ' + reason_phrase(status);
    const QByteArray body = "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
                            "<title>" + title + "</title></head>\n<body><h1>" + title
                            + "</h1><p>" + explanation(status) + "</p></body>\n</html>\n";
    Answer a;
    a.status = status;
    a.bytes = answer_head(status, "Connection: close\r\nContent-Type: text/html;charset=utf-8\r\n"
                                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
    if (!head_only)
        a.bytes += body;
    return a;
}

Answer LevelHandler::do_GET(QByteArrayView target) const
{
    const auto parts = http_request::split_target(target);
    if (!parts)
        return error_answer(400);
    if (parts->path == "/pklevel.txt") {
        ServedLevel level = sources_.level_text ? sources_.level_text() : ServedLevel();
        Answer a = ok_answer(level.text);
        a.receipt.emplace();
        a.receipt->kind = Receipt::Level;
        a.receipt->revision = level.revision;
        a.receipt->text = level.text;
        a.receipt->play_start = level.play_start;
        return a;
    }
    if (parts->path == "/recentlist") {
        QString names;
        if (sources_.recent_files)
            for (const QString &path : sources_.recent_files())
                names += QFileInfo(path).fileName() + u'\n';
        return ok_answer(names.toUtf8());
    }
    if (parts->path == "/recentlevel") {
        QString name;
        Answer a = ok_answer(recent_level(parts->query, &name));
        // Only a level that was found and read reaches the device.
        if (!name.isEmpty()) {
            a.receipt.emplace();
            a.receipt->kind = Receipt::RecentLevel;
            a.receipt->name = name;
        }
        return a;
    }
    Answer a;
    a.status = 404;
    a.bytes = answer_head(404, {});
    return a;
}

bool LevelHandler::may_be_large(QByteArrayView target)
{
    const auto parts = http_request::split_target(target);
    return parts && parts->path == "/recentlevel";
}

QByteArray LevelHandler::recent_level(QByteArrayView query, QString *served) const
{
    const QString key = http_request::query_value(query, u"key");
    if (key.isEmpty() || !sources_.recent_files)
        return {};
    for (const QString &path : sources_.recent_files()) {
        if (QFileInfo(path).fileName() != key)
            continue;
        // The newest file of that name decides, even when it cannot be read.
        // Links are followed, as Open follows them: the list is the designer's
        // own choice, and a peer can ask only for names on it. What is opened
        // must still be a regular file of at most 4 MiB.
        QByteArray bytes;
        QString error;
        if (!read_regular_file(path, FileLinks::Follow, MAX_WHOLE_FILE_BYTES, &bytes, &error))
            return {};
        // Valid UTF-8 whose line ends are LF already is its own text encoded
        // again: such a file goes out as it is, without decoding several MiB.
        if (!bytes.contains('\r') && bytes.isValidUtf8()) {
            *served = key;
            return bytes;
        }
        const std::optional<QString> text = decode_utf8_strict(bytes);
        if (!text)
            return {};
        *served = key;
        return normalize_newlines(*text).toUtf8();
    }
    return {};
}
