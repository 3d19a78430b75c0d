#pragma once

#include <QFuture>

// Fills the font database on the global thread pool. The window's first text
// needs it and would otherwise fill it on the GUI thread, where reading the
// system's font configuration can cost as much as decoding every tile image;
// started before the images, it runs beside them. The GUI thread waits for it
// only if it asks for a font before it is done.
QFuture<void> prefetch_font_database();

