#include "ui/app/FirstFrame.h"

#include <QEvent>
#include <QFontMetrics>

#include "ui/controls/CellFont.h"

namespace zentrik::ui {

void FirstFramePreparation::LoadFonts() const {
    for (const int height : heights_) {
        (void)QFontMetrics(WindowTextFont(height)).ascent();
    }
}

bool FirstFramePreparation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && decoded_.valid()) {
        watched->removeEventFilter(this);
        SkinImages pictures = decoded_.get();
        if (static_cast<QWidget*>(watched)->devicePixelRatioF() == pixelRatio_) {
            skins_ = std::move(pictures);
        }
    }
    return false;
}

SkinImages FirstFramePreparation::Decode(const QString& skinFolder, const FrameContents& contents,
                                         qreal pixelRatio) {
    SkinImages pictures;
    for (const auto& file : contents.pictures) {
        (void)pictures.Get(SkinPath(skinFolder, file), pixelRatio);
    }
    for (const int id : contents.bitmaps) {
        (void)pictures.Bitmap(id, pixelRatio);
    }
    return pictures;
}

}  // namespace zentrik::ui
