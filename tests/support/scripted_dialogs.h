#pragma once

#include "dialog_seam.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <functional>

// A DialogSeam that answers from a script and records every question, so a
// test drives the window's commands without a person and never blocks.
class ScriptedDialogs : public DialogSeam {
public:
    struct Asked {
        QString kind; // "message", "open", "open-many", "save", "item", "exec"
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;  // message text, dialog caption, or item label
        QString dir;   // start folder of a file dialog
        QStringList items;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    };

    // Answers, taken in order per kind. A question with no answer scripted gets
    // the harmless one (Cancel/No/empty) and is still recorded.
    QQueue<QMessageBox::StandardButton> button_answers;
    QQueue<QString> file_answers;        // open and save dialogs
    QQueue<QStringList> files_answers;   // open-many dialogs
    QQueue<QString> item_answers;        // empty string means cancel
    // Runs against the real dialog object and returns its result.
    QQueue<std::function<int(QDialog &)>> dialog_scripts;

    QList<Asked> asked;

    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button) override;
    QString get_open_file_name(QWidget *parent, const QString &caption, const QString &dir) override;
    QStringList get_open_file_names(QWidget *parent, const QString &caption,
                                    const QString &dir) override;
    QString get_save_file_name(QWidget *parent, const QString &caption, const QString &dir) override;
    QString get_item(QWidget *parent, const QString &title, const QString &label,
                     const QStringList &items, int current, bool editable, bool *ok) override;
    int exec(QDialog &dialog) override;

    // The message boxes asked so far, as "title|text".
    QStringList messages() const;
};
