#pragma once

#include "http_exchange.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The client of the cloud server, one for each editor window. Each operation is
// one synchronous HTTP request, asked for on the GUI thread; failures write one
// diagnostic line and give an empty answer. While it waits, the GUI thread
// repaints and runs its timers and queued calls, but mouse and keys wait until
// it has ended.
class CloudClient : public QObject {
    Q_OBJECT
public:
    using Limits = http_exchange::Limits;

    // The server's address, fixed at build time.
    static QString built_in_base_url();

    // A user id is stored and sent in every later address: a longer answer to
    // the link is a failure. Counted in UTF-8 bytes, as it is stored and sent.
    static constexpr qsizetype MAX_USER_ID_BYTES = 4096;

    CloudClient(const QString &base_url, const Limits &limits, QObject *parent = nullptr);

    QString base_url() const { return _base_url; }
    void set_base_url(const QString &url) { _base_url = url; }
    const Limits &limits() const { return _limits; }
    void set_limits(const Limits &limits) { _limits = limits; }

    // Loads the user id in use from the stored "UserId".
    void init();
    // The user id in use; empty when not linked.
    QString user_id() const { return _user_id; }

    // True while a request waits for its answer. A request asked for meanwhile
    // fails at once ("another cloud request is still waiting for its answer").
    bool busy() const { return _waiting; }

    QString get_user(const QString &code);
    QString save_level(const QString &level_name, const QString &level_data);
    QString get_level(const QString &level_name);
    QStringList get_level_list();
    QString delete_level(const QString &level_name);

    // A list answer split at every line boundary, empty lines dropped, the
    // others kept untrimmed.
    static QStringList split_level_list(const QString &answer);

signals:
    // A request has stopped waiting; its caller has not had the answer yet.
    void request_ended();

private:
    QString request(const char *method, const QByteArray &target, const QString *body);
    QString http_get(const QByteArray &target) { return request("GET", target, nullptr); }
    QString http_post(const QByteArray &target, const QString &body)
    {
        return request("POST", target, &body);
    }
    QByteArray user_query() const;

    QString _base_url;
    Limits _limits;
    QString _user_id;
    bool _waiting = false;
};
