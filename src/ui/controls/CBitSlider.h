#pragma once
// One skinned slider of a window: a child widget that only takes the mouse. It paints nothing,
// so the window's own drawing (track bitmaps and thumb, placed by the model) shows through it.

#include <QWidget>

namespace zentrik::ui {

// Where a slider sends its mouse input, in the slider's own coordinates.
class SliderInput {
  public:
    virtual ~SliderInput() = default;
    // The left button went down at x.
    virtual void SliderPress(int id, int x) = 0;
    // The mouse moved to x with the left button held.
    virtual void SliderDrag(int id, int x) = 0;
};

class CBitSlider final : public QWidget {
    Q_OBJECT

  public:
    CBitSlider(QWidget* parent, SliderInput& input, int id);

    int Id() const { return id_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The wheel changes nothing.
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    SliderInput& input_;
    int id_;
};

}  // namespace zentrik::ui
