#pragma once
// The numbered bitmaps are compiled into the window program's library. A static library's
// resources are registered only when asked for, so every program and test that draws them calls
// this first; calling it again does nothing.

namespace zentrik::ui {

void InitResources();

}  // namespace zentrik::ui
