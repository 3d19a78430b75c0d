#pragma once

class QMenuBar;
class QWidget;

// Gives the keyboard back to `home` whenever a menu of `bar` closes, so the
// next key acts there at once. Without it, a menu closed with Escape leaves
// the menu bar holding the keyboard (for moving along it with the arrow keys),
// and the next key is lost to it.
void return_keys_after_menus(QMenuBar *bar, QWidget *home);
