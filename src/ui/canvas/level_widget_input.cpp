// The canvas's pointer input: pixels and modifiers turned into cells, once.
#include "level_widget.h"

#include <QMouseEvent>

void LevelWidget::mousePressEvent(QMouseEvent *event)
{
    if (_preview) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The tool keys act on the canvas, so a click anywhere on it must bring them back.
    setFocus(Qt::MouseFocusReason);
    const CanvasHit hit = hit_at(event->position());
    if (hit.below_grid)
        emit palette_pressed(hit.pixel);
    else
        emit grid_pressed(hit, event->button(), event->modifiers());
}

void LevelWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (_preview) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const CanvasHit hit = hit_at(event->position());
    emit hovered(hit.on_grid ? std::optional<CellPos>(hit.cell) : std::nullopt,
                 event->modifiers());
    emit grid_moved(hit, event->buttons(), event->modifiers());
}

void LevelWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (_preview) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    emit grid_released(hit_at(event->position()), event->button(), event->modifiers());
}

void LevelWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!_preview)
        emit hovered(std::nullopt, {});
}
