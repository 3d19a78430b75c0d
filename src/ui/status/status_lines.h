#pragma once

#include <QLabel>
#include <QStatusBar>

class QHBoxLayout;

// A status bar text that keeps the room it is given: a longer text is cut
// short with "…" and shown whole in the tooltip, above what the item is
// (its toolTip()). QLabel clips instead, and says nothing of what it cut.
class StatusText : public QLabel {
    Q_OBJECT
public:
    explicit StatusText(QWidget *parent = nullptr);

    // Asks for the room `text` takes whatever it shows, so the items beside it
    // stay put as its text changes. A window too narrow for every item's room
    // cuts them short.
    void keep_room_for(const QString &text);
    bool cut_short() const;
    // What hovering shows: the whole text when it is cut short, then what the item is.
    QString tip() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void double_clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int _room = 0;
};

// The window's status bar, in two lines so that nothing hides what it says.
// The first holds what comes and goes: the bar's own messages (showMessage),
// and while there is none, the notes of the editing under way; at its right
// end, a lasting note. The second holds the items that stay, each in the room
// it keeps. QStatusBar lays its message over the items in one line, cut at
// the first permanent one; here it has a line of its own.
class StatusLines : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLines(QWidget *parent = nullptr);

    // First line: a note hidden while a message shows; at `index` among the
    // notes, or after them.
    void add_note(QWidget *note, int stretch = 0, int index = -1);
    // First line, right end: a note that stays while a message shows.
    void add_lasting_note(QWidget *note);
    // Second line: items at its left, and at its right (just before `before`
    // when it stands there, else after the others).
    void add_item(QWidget *item);
    void add_right_item(QWidget *item, QWidget *before = nullptr);

    // The message, as the first line shows it.
    StatusText *message_text() const { return _message; }

    // No wider than its least: the window is as wide as its canvas, and the
    // items take what room that leaves them.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void show_message_line(const QString &text);

    QHBoxLayout *_notes = nullptr;
    QHBoxLayout *_lasting = nullptr;
    QHBoxLayout *_left_items = nullptr;
    QHBoxLayout *_right_items = nullptr;
    StatusText *_message = nullptr;
    QList<QWidget *> _hidden_by_message;
};
