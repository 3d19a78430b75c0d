/*
 * Answers each kind of dialog question from its own queue and records every question in asked
 * before answering. Message boxes draw on button_answers, open and save dialogs share
 * file_answers, open-many dialogs use files_answers, item pickers use item_answers, and executed
 * dialogs run the next function in dialog_scripts. A test fills the queues before the command it
 * drives, then reads asked or messages() afterwards.
 */
#include "scripted_dialogs.h"

QMessageBox::StandardButton ScriptedDialogs::message(QWidget *, QMessageBox::Icon icon,
                                                     const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton default_button)
{
    Asked a;
    a.kind = QStringLiteral("message");
    a.icon = icon;
    a.title = title;
    a.text = text;
    a.buttons = buttons;
    a.default_button = default_button;
    asked << a;
    // A scripted button is returned as it stands, even when it is not among the buttons offered.
    if (!button_answers.isEmpty())
        return button_answers.dequeue();
    // With nothing scripted, the answer goes by precedence: Cancel if offered, else No, else Ok.
    // Yes|No gives No, and Ok|Cancel gives Cancel.
    if (buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return QMessageBox::Ok;
}

QString ScriptedDialogs::get_open_file_name(QWidget *, const QString &caption, const QString &dir)
{
    // The caption fills both title and text, and dir is kept so a test can check the start folder.
    asked << Asked{QStringLiteral("open"), QMessageBox::NoIcon, caption, caption, dir, {}, {}, {}};
    return file_answers.isEmpty() ? QString() : file_answers.dequeue();
}

QStringList ScriptedDialogs::get_open_file_names(QWidget *, const QString &caption,
                                                 const QString &dir)
{
    asked << Asked{QStringLiteral("open-many"), QMessageBox::NoIcon, caption, caption, dir, {}, {}, {}};
    return files_answers.isEmpty() ? QStringList() : files_answers.dequeue();
}

QString ScriptedDialogs::get_save_file_name(QWidget *, const QString &caption, const QString &dir)
{
    asked << Asked{QStringLiteral("save"), QMessageBox::NoIcon, caption, caption, dir, {}, {}, {}};
    // Shares file_answers with the open dialog, so answers for a mix of open and save dialogs are
    // queued in the order the questions come.
    return file_answers.isEmpty() ? QString() : file_answers.dequeue();
}

QString ScriptedDialogs::get_item(QWidget *, const QString &title, const QString &label,
                                  const QStringList &items, int, bool, bool *ok)
{
    asked << Asked{QStringLiteral("item"), QMessageBox::NoIcon, title, label, {}, items, {}, {}};
    const QString answer = item_answers.isEmpty() ? QString() : item_answers.dequeue();
    // ok is false when nothing was scripted or the scripted answer is empty, which the caller
    // takes as a cancel.
    if (ok)
        *ok = !answer.isEmpty();
    return answer;
}

int ScriptedDialogs::exec(QDialog &dialog)
{
    asked << Asked{QStringLiteral("exec"), QMessageBox::NoIcon, dialog.windowTitle(), {}, {}, {}, {}, {}};
    // With no script the dialog is never shown and counts as rejected.
    if (dialog_scripts.isEmpty())
        return QDialog::Rejected;
    return dialog_scripts.dequeue()(dialog);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Asked &a : asked)
        if (a.kind == QLatin1String("message"))
            out << a.title + QLatin1Char('|') + a.text;
    return out;
}
