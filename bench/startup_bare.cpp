// The yardstick for the editor's start-up: a bare Qt program that shows an
// empty fixed-size QMainWindow of the editor's size (given as arguments).
#include "first_paint_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int w = args.value(1, QStringLiteral("1162")).toInt();
    const int h = args.value(2, QStringLiteral("448")).toInt();
    QMainWindow window;
    window.setFixedSize(w, h);
    window.show();
    FirstPaintProbe::watch(&window);
    return app.exec();
}
