#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

// Start-up measurement (scripts/bench-startup.sh): with PWK_EXIT_AFTER_FIRST_PAINT
// set, the program writes the wall-clock time of its first painted frame in
// microseconds since the epoch and the window's size, then quits. With
// PWK_REPORT_FIRST_PAINT set instead it writes the same line and runs on, for a
// measurement that waits for more than the frame (the level server's answer).
// Without either, nothing happens.
class FirstPaintProbe : public QObject {
public:
    static void watch(QWidget *window)
    {
        const bool quit = qEnvironmentVariableIsSet("PWK_EXIT_AFTER_FIRST_PAINT");
        if (quit || qEnvironmentVariableIsSet("PWK_REPORT_FIRST_PAINT"))
            window->installEventFilter(new FirstPaintProbe(window, quit));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_seen) {
            _seen = true;
            const QSize size = static_cast<QWidget *>(watched)->size();
            // The frame is flushed once this paint pass is over.
            QTimer::singleShot(0, qApp, [size, quit = _quit] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("first-paint-us %lld %dx%d\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                            size.width(), size.height());
                std::fflush(stdout);
                if (quit)
                    QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    FirstPaintProbe(QObject *parent, bool quit) : QObject(parent), _quit(quit) {}
    bool _quit = true;
    bool _seen = false;
};
