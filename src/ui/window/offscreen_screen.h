#pragma once

#include <QSize>

// For programs that show the editor's window without a display (tests,
// benchmarks, the screenshot tool), before their application object exists:
// where the offscreen platform is chosen, or no platform is, gives it one
// screen of `size`. The window then fits its screen as on a desktop of that
// size, not on the platform's own small default screen.
void use_offscreen_screen(QSize size);

// A desktop monitor on which every size of the Size menu fits.
inline constexpr QSize LARGE_OFFSCREEN_SCREEN{3840, 2160};
