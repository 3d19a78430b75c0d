/*
 * Draws a status bar in two lines and the texts that sit in it. StatusText paints its text cut to
 * its contents rect with an ellipsis, can hold a fixed width given by keep_room_for, and puts any
 * cut text in its tooltip ahead of its own. StatusLines nests layouts: message, notes and a
 * lasting note on the first line, left and right items on the second. Its messageChanged signal
 * drives show_message_line, which hides the showing notes while a message is up and brings them
 * back after; _hidden_by_message holds those notes between the two calls.
 */
#include "status_lines.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

StatusText::StatusText(QWidget *parent) : QLabel(parent)
{
    // Plain text, so the width fontMetrics measures is the width of the letters painted.
    setTextFormat(Qt::PlainText);
}

void StatusText::keep_room_for(const QString &text)
{
    const QMargins margins = contentsMargins();
    // Margins count too, since contentsRect leaves them out; updateGeometry makes the layout ask
    // for the new hint.
    _room = fontMetrics().horizontalAdvance(text) + margins.left() + margins.right();
    updateGeometry();
}

QSize StatusText::sizeHint() const
{
    const QSize full = QLabel::sizeHint();
    // The room is a floor, not a cap: a wider text still asks for its own width, and only
    // minimumSizeHint lets the layout squeeze it.
    return {std::max(_room, full.width()), full.height()};
}

QSize StatusText::minimumSizeHint() const
{
    // Down to a few letters, however long the text: the rest is cut short.
    const QSize full = QLabel::minimumSizeHint();
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("Wid\u2026"));
    // A text shorter than "Wid…" keeps its own smaller minimum.
    return {std::min(full.width(), few), full.height()};
}

bool StatusText::cut_short() const
{
    // The same width paintEvent elides to, so this is true exactly when an ellipsis is painted.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString StatusText::tip() const
{
    QStringList lines;
    if (cut_short() && !text().isEmpty())
        lines << text();
    if (!toolTip().isEmpty())
        lines << toolTip();
    return lines.join(u'\n');
}

bool StatusText::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QString text = tip();
        // Returning true with the event ignored keeps QLabel from showing toolTip() alone;
        // hideText removes a tip still showing.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // With rect() as the area, the tip goes when the mouse leaves the label.
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, this, rect());
        }
        return true;
    }
    return QLabel::event(event);
}

void StatusText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // Alignment is mirrored for right-to-left layouts.
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

void StatusText::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the left button emits; others reach QLabel as usual.
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit double_clicked();
}

StatusLines::StatusLines(QWidget *parent) : QStatusBar(parent)
{
    // The window has a fixed size: a grip would promise a resize that never comes.
    setSizeGripEnabled(false);

    auto *lines = new QWidget(this);
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(4, 0, 6, 0);
    column->setSpacing(2);

    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    // The line keeps its height with nothing in it, so the window does not jump.
    first->addStrut(fontMetrics().height());
    _message = new StatusText(lines);
    _message->setToolTip(QStringLiteral("What the editor just did or found; it goes after a "
                                        "few seconds."));
    _message->hide();
    first->addWidget(_message, 1);
    _notes = new QHBoxLayout;
    _notes->setSpacing(12);
    first->addLayout(_notes, 1);
    _lasting = new QHBoxLayout;
    first->addLayout(_lasting);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(14);
    _left_items = new QHBoxLayout;
    _left_items->setSpacing(14);
    second->addLayout(_left_items);
    second->addStretch(1);
    _right_items = new QHBoxLayout;
    _right_items->setSpacing(14);
    second->addLayout(_right_items);
    column->addLayout(second);

    // One permanent widget with stretch 1 fills the bar, leaving QStatusBar's message area no
    // room.
    addPermanentWidget(lines, 1);
    connect(this, &QStatusBar::messageChanged, this, &StatusLines::show_message_line);
}

QSize StatusLines::sizeHint() const
{
    return {minimumSizeHint().width(), QStatusBar::sizeHint().height()};
}

void StatusLines::add_note(QWidget *note, int stretch, int index)
{
    _notes->insertWidget(index, note, stretch);
}

void StatusLines::add_lasting_note(QWidget *note)
{
    _lasting->addWidget(note);
}

void StatusLines::add_item(QWidget *item)
{
    _left_items->addWidget(item);
}

void StatusLines::add_right_item(QWidget *item, QWidget *before)
{
    // indexOf gives -1 when `before` is not in this layout, and inserting at -1 appends.
    _right_items->insertWidget(before ? _right_items->indexOf(before) : -1, item);
}

void StatusLines::show_message_line(const QString &text)
{
    _message->setText(text);
    const bool shown = !text.isEmpty();
    // A message replacing another changes only the text, so the saved notes wait until the last
    // message goes.
    if (shown == _message->isVisibleTo(this))
        return;
    // The notes step aside for the message and come back after it, those
    // that were showing.
    if (shown) {
        _hidden_by_message.clear();
        for (int i = 0; i < _notes->count(); ++i)
            if (QWidget *note = _notes->itemAt(i)->widget(); note && note->isVisibleTo(this)) {
                _hidden_by_message << note;
                note->hide();
            }
    } else {
        for (QWidget *note : std::as_const(_hidden_by_message))
            note->show();
        _hidden_by_message.clear();
    }
    _message->setVisible(shown);
}

void StatusLines::paintEvent(QPaintEvent *)
{
    // The bar's panel only: the message has its own line, and the lines draw
    // the items themselves.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // No call to QStatusBar::paintEvent, which would draw the message over the lines.
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
}
