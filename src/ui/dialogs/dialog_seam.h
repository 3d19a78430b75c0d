#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Every modal question the window asks goes through here, so a test can
// script the answers and record what was asked instead of blocking on a dialog.
class DialogSeam {
public:
    virtual ~DialogSeam() = default;

    // A message box; Warning, Information and Question icons are used.
    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                                const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton default_button);
    virtual QString get_open_file_name(QWidget *parent, const QString &caption, const QString &dir);
    virtual QStringList get_open_file_names(QWidget *parent, const QString &caption,
                                            const QString &dir);
    virtual QString get_save_file_name(QWidget *parent, const QString &caption, const QString &dir);
    // QInputDialog::getItem; `ok` tells whether the user accepted.
    virtual QString get_item(QWidget *parent, const QString &title, const QString &label,
                             const QStringList &items, int current, bool editable, bool *ok);
    // Runs one of our own dialogs modally and gives its result.
    virtual int exec(QDialog &dialog);

    // Shorthands for the three kinds of box the editor shows.
    void warning(QWidget *parent, const QString &title, const QString &text);
    void information(QWidget *parent, const QString &title, const QString &text);
    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button);
};
