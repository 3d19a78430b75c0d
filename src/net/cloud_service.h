#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The client of the cloud server. Each operation is one synchronous HTTP
// request, asked for on the GUI thread; failures write one diagnostic line and
// give an empty answer. While it waits, the GUI thread repaints and runs its
// timers and queued calls, but mouse and keys wait until it has ended.
namespace cloud_service {

// Loads the user id in use from the stored "UserId".
void init();
// The user id in use; empty when not linked.
QString user_id();

// True while a request waits for its answer. A request asked for meanwhile
// fails at once ("another cloud request is still waiting for its answer").
bool busy();
// Runs `job` on `context`'s thread, queued behind the request waiting now (so
// after its caller has returned), or at the next turn when none waits. Dropped
// if `context` is gone by then.
void after_request(QObject *context, std::function<void()> job);

// A user id is stored and sent in every later address: a longer answer to the
// link is a failure. Counted in UTF-8 bytes, as it is stored and sent.
constexpr qsizetype MAX_USER_ID_BYTES = 4096;

QString get_user(const QString &code);
QString save_level(const QString &level_name, const QString &level_data);
QString get_level(const QString &level_name);
QStringList get_level_list();
QString delete_level(const QString &level_name);

// A list answer split at every line boundary, empty lines dropped, the others
// kept untrimmed.
QStringList split_level_list(const QString &answer);

// The server's base address, fixed at build time; tests point it elsewhere.
QString base_url();
void set_base_url(const QString &url);

// How long connecting, and each wait for data, may take. Tests shorten it.
constexpr int DEFAULT_TIME_LIMIT_MS = 10000;
int time_limit_ms();
void set_time_limit_ms(int ms);

// How long one request may take in all, however the server trickles its bytes.
// Tests shorten it.
constexpr int DEFAULT_OVERALL_LIMIT_MS = 60000;
int overall_limit_ms();
void set_overall_limit_ms(int ms);

// An answer (head aside) larger than this fails instead of taking the memory.
constexpr qint64 MAX_ANSWER_BYTES = qint64(16) << 20;

} // namespace cloud_service
