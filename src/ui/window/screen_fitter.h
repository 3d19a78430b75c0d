#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <utility>

class LevelWidget;
class QAction;
class QMainWindow;
class QScreen;

// Keeps the editor's window on the screen it is on. The cell size in use is
// the stored one where its window fits the screen's free area, else a smaller
// one (the stored preference stays, so a larger screen brings it back); with
// Fit to Screen, the largest that fits. The window follows when it moves to
// another screen or its screen's free area changes.
class ScreenFitter : public QObject {
    Q_OBJECT
public:
    ScreenFitter(QMainWindow *window, LevelWidget *canvas);

    // The Size menu's entries, checked for the size chosen.
    struct SizeEntries {
        QAction *small = nullptr;
        QAction *normal = nullptr;
        QAction *large = nullptr;
        QAction *fit = nullptr;
    };
    void set_size_entries(const SizeEntries &entries);

    // Chooses the cell size and fixes the canvas's and the window's size to
    // it. `asked`: the designer just chose a size, so a size that does not
    // fit is said again even when nothing else changed.
    void fit(bool asked = false);
    int cell_size() const;

    // What the window adds around the canvas: menu bar, status bar, frame.
    QSize chrome() const;

    // What `reduced` said last.
    const QString &last_message() const { return _message; }

signals:
    // A smaller size than the stored one is shown; says which and why.
    void reduced(const QString &message);
    // The stored size is shown again: what `reduced` said no longer holds.
    void restored();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow_screen(QScreen *screen);
    void keep_on_screen();
    void check_size_entries(int cs, bool fitting);

    QMainWindow *_window;
    LevelWidget *_canvas;
    SizeEntries _entries;
    QPointer<QScreen> _screen;
    bool _watching_window = false;
    // The last reduction said (wanted, shown), so a refit that changes
    // nothing says nothing.
    std::pair<int, int> _said{0, 0};
    QString _message;
};
