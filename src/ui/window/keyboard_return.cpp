#include "keyboard_return.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

void return_keys_after_menus(QMenuBar *bar, QWidget *home)
{
    for (QAction *action : bar->actions()) {
        QMenu *menu = action->menu();
        if (!menu)
            continue;
        QObject::connect(menu, &QMenu::aboutToHide, home, [home] {
            // Queued: the menu bar takes the keyboard only after the menu has hidden.
            QTimer::singleShot(0, home, [home] {
                // Moving to the next menu along the bar keeps the keyboard there.
                if (QApplication::activePopupWidget())
                    return;
                // Taking the focus also ends the menu bar's keyboard mode.
                home->setFocus(Qt::OtherFocusReason);
            });
        });
    }
}
