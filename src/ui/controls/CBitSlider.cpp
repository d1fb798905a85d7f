#include "ui/controls/CBitSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace zentrik::ui {

CBitSlider::CBitSlider(QWidget* parent, SliderInput& input, int id)
    : QWidget(parent), input_(input), id_(id) {
    // Transparent: no background of its own and not opaque, so the parent paints beneath it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void CBitSlider::mousePressEvent(QMouseEvent* event) {
    // Other buttons stop here too: a slider takes every press on it.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        input_.SliderPress(id_, event->position().toPoint().x());
    }
}

void CBitSlider::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (event->buttons() & Qt::LeftButton) {
        input_.SliderDrag(id_, event->position().toPoint().x());
    }
}

void CBitSlider::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void CBitSlider::paintEvent(QPaintEvent* /*event*/) {}

}  // namespace zentrik::ui
