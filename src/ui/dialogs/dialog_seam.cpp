/*
 * The default `DialogSeam`: each virtual passes straight to the matching blocking Qt dialog. The
 * three shorthands all go through the virtual `message`, so a subclass that overrides `message`
 * alone also captures every warning, information box and question.
 */
#include "dialog_seam.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

QMessageBox::StandardButton DialogSeam::message(QWidget *parent, QMessageBox::Icon icon,
                                                const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton default_button)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(default_button);
    // For a box made only of standard buttons, `exec()` returns the value of the button chosen,
    // hence the cast back to `StandardButton`.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString DialogSeam::get_open_file_name(QWidget *parent, const QString &caption, const QString &dir)
{
    // An empty string means the user cancelled.
    return QFileDialog::getOpenFileName(parent, caption, dir);
}

QStringList DialogSeam::get_open_file_names(QWidget *parent, const QString &caption,
                                            const QString &dir)
{
    // An empty list means the user cancelled.
    return QFileDialog::getOpenFileNames(parent, caption, dir);
}

QString DialogSeam::get_save_file_name(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getSaveFileName(parent, caption, dir);
}

QString DialogSeam::get_item(QWidget *parent, const QString &title, const QString &label,
                             const QStringList &items, int current, bool editable, bool *ok)
{
    return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

int DialogSeam::exec(QDialog &dialog)
{
    // Custom dialogs go through the seam as well, so a test can give their result without showing
    // them.
    return dialog.exec();
}

void DialogSeam::warning(QWidget *parent, const QString &title, const QString &text)
{
    // `NoButton` as the default leaves the choice of default to `QMessageBox`; with only Ok
    // present, that is Ok.
    message(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void DialogSeam::information(QWidget *parent, const QString &title, const QString &text)
{
    message(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton DialogSeam::question(QWidget *parent, const QString &title,
                                                 const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton default_button)
{
    // Unlike the other two shorthands, a question gives back the button chosen, with the caller's
    // buttons and default.
    return message(parent, QMessageBox::Question, title, text, buttons, default_button);
}
