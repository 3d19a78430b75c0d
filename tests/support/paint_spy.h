#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QTest>
#include <QWidget>

// The paint events a widget receives from now on, each with the region it
// was asked to draw.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget *widget) { watch(widget); }
    ~PaintSpy() override { watch(nullptr); }
    PaintSpy(const PaintSpy &) = delete;
    PaintSpy &operator=(const PaintSpy &) = delete;

    // One region per paint event, in order.
    const QList<QRegion> &paints() const { return _paints; }
    // All of them together.
    QRegion painted() const
    {
        QRegion all;
        for (const QRegion &region : _paints)
            all += region;
        return all;
    }
    void clear() { _paints.clear(); }
    // Lets every paint asked for so far happen (the platform may hold an
    // update back for a frame), then forgets them.
    void settle()
    {
        QTest::qWait(40);
        clear();
    }
    // Follows `widget` instead, from now on, when the one watched is replaced.
    void watch(QWidget *widget)
    {
        if (_widget)
            _widget->removeEventFilter(this);
        _widget = widget;
        if (widget)
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            _paints << static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QPointer<QWidget> _widget;
    QList<QRegion> _paints;
};
