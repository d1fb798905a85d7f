#include "ui/controls/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be used
// outside any namespace.
static void RegisterBitmaps() {
    Q_INIT_RESOURCE(bitmaps);
}

namespace zentrik::ui {

void InitResources() {
    static const bool registered = [] {
        RegisterBitmaps();
        return true;
    }();
    (void)registered;
}

}  // namespace zentrik::ui
