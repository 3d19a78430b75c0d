// Commands that arrive while a cloud request waits, held back by the command
// queue until the command that made the request has ended. The request is real:
// a cloud client against an HTTP server of the test's own on loopback.
#include "cloud_service.h"
#include "command_queue.h"
#include "http_test_server.h"
#include "test_support.h"

#include <QPointer>
#include <QSemaphore>
#include <QTimer>

#include <functional>
#include <memory>

class TestCommandQueue : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempSettingsStore> store;
    std::unique_ptr<HttpTestServer> server;
    std::unique_ptr<CloudClient> client;
    std::unique_ptr<CommandQueue> queue;

    // Makes the server call `meanwhile` on the GUI thread while it holds the
    // request, and answer only once that has run.
    void while_the_request_waits(std::function<void()> meanwhile)
    {
        server->set_handler([meanwhile = std::move(meanwhile)](const HttpTestServer::Request &) {
            auto done = std::make_shared<QSemaphore>();
            QMetaObject::invokeMethod(qApp, [meanwhile, done] {
                meanwhile();
                done->release();
            }, Qt::QueuedConnection);
            done->tryAcquire(1, 10000);
            return HttpTestServer::answer(200, "a");
        });
    }

    // A command that makes a request, as a menu command does.
    std::function<void()> requesting_command(QStringList &order)
    {
        return [this, &order] {
            order << QStringLiteral("request asked");
            client->get_level(QStringLiteral("L"));
            order << QStringLiteral("request answered");
        };
    }

private slots:
    void init()
    {
        store = std::make_unique<TempSettingsStore>();
        server = std::make_unique<HttpTestServer>();
        client = std::make_unique<CloudClient>(server->base_url(), CloudClient::Limits());
        queue = std::make_unique<CommandQueue>(*client);
    }

    void cleanup()
    {
        queue.reset();
        client.reset();
        server.reset();
        store.reset();
    }

    void runs_at_once_when_nothing_waits()
    {
        QStringList order;
        queue->run([&] { order << QStringLiteral("command"); });
        QCOMPARE(order, QStringList{QStringLiteral("command")});
    }

    // Kept in the order they came, and run only after the command that made
    // the request has returned, at later turns of the event loop.
    void kept_while_a_request_waits_then_run_in_order()
    {
        QStringList order;
        while_the_request_waits([&] {
            queue->run([&] { order << QStringLiteral("first"); });
            queue->run([&] { order << QStringLiteral("second"); });
            order << QStringLiteral("both asked for");
        });
        queue->run(requesting_command(order));
        order << QStringLiteral("command returned");
        QTRY_COMPARE(order.size(), 6);
        QCOMPARE(order, (QStringList{"request asked", "both asked for", "request answered",
                                     "command returned", "first", "second"}));
    }

    // A command that goes on after its request, into an event loop of its own,
    // still runs to its end before the kept ones.
    void kept_until_the_whole_command_has_ended()
    {
        QStringList order;
        while_the_request_waits([&] { queue->run([&] { order << QStringLiteral("kept"); }); });
        queue->run([&] {
            requesting_command(order)();
            QEventLoop dialog;
            QTimer::singleShot(100, &dialog, &QEventLoop::quit);
            dialog.exec();
            order << QStringLiteral("dialog closed");
        });
        QTRY_COMPARE(order.size(), 4);
        QCOMPARE(order, (QStringList{"request asked", "request answered", "dialog closed", "kept"}));
    }

    // A kept command that makes a request of its own: the next one waits for it in turn.
    void a_kept_command_may_make_a_request()
    {
        QStringList order;
        int requests = 0;
        server->set_handler([&](const HttpTestServer::Request &) {
            if (++requests == 1)
                QMetaObject::invokeMethod(qApp, [&] {
                    queue->run(requesting_command(order));
                    queue->run([&] { order << QStringLiteral("last"); });
                }, Qt::QueuedConnection);
            HttpTestServer::Reply reply = HttpTestServer::answer(200, "a");
            reply.steps[0].delay_ms = 100;
            return reply;
        });
        queue->run(requesting_command(order));
        QTRY_COMPARE(order.size(), 5);
        QCOMPARE(order, (QStringList{"request asked", "request answered", "request asked",
                                     "request answered", "last"}));
        QCOMPARE(requests, 2);
    }

    // Kept commands die with the queue (the window) that kept them.
    void kept_commands_go_with_the_queue()
    {
        bool ran = false;
        while_the_request_waits([&] { queue->run([&] { ran = true; }); });
        client->get_level(QStringLiteral("L"));
        queue.reset();
        QTest::qWait(50);
        QVERIFY(!ran);
    }

    // A close asked for while a request waits, however often, comes back once.
    void close_held_once_while_a_request_waits()
    {
        QVERIFY(!queue->hold_close([] { QFAIL("not held: nothing waits"); }));
        int closes = 0;
        bool held = false;
        while_the_request_waits([&] {
            held = queue->hold_close([&] { ++closes; });
            held = queue->hold_close([&] { ++closes; }) && held;
        });
        QStringList order;
        queue->run(requesting_command(order));
        QVERIFY(held);
        QCOMPARE(closes, 0);
        QTRY_COMPARE(closes, 1);
        QTest::qWait(50);
        QCOMPARE(closes, 1);
    }

    // An object disposed of while a command runs outlives the command, even
    // through an event loop inside it, then goes at the next turn.
    void disposed_objects_outlive_the_running_command()
    {
        QPointer<QObject> entry = new QObject;
        bool alive_in_the_loop = false;
        queue->run([&] {
            queue->dispose(entry);
            QEventLoop dialog;
            QTimer::singleShot(0, &dialog, &QEventLoop::quit);
            dialog.exec();
            alive_in_the_loop = !entry.isNull();
        });
        QVERIFY(alive_in_the_loop);
        QVERIFY(!entry.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(entry.isNull());

        QPointer<QObject> idle = new QObject;
        queue->dispose(idle);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(idle.isNull());
    }
};

PWK_TEST_MAIN(TestCommandQueue)
#include "test_command_queue.moc"
