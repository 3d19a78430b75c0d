#include "dialogs.h"

#include "pwkeditor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace {

// Label and field on the first row, the two buttons on the second. Enter in the
// field presses the first button through the dialog's default button only, so
// one Enter never runs it twice; Enter on a focused button presses that button
// (Qt's auto-default), so Enter on Cancel cancels.
QPushButton *lay_out(QDialog *dialog, const QString &label, QLineEdit *field,
                     const QString &button_text)
{
    auto *layout = new QGridLayout(dialog);
    auto *button = new QPushButton(button_text, dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    button->setDefault(true);
    layout->addWidget(new QLabel(label, dialog), 0, 0);
    layout->addWidget(field, 0, 1);
    layout->addWidget(button, 1, 0);
    layout->addWidget(cancel, 1, 1);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

} // namespace

LinkDialog::LinkDialog(PWKEditor *editor, QWidget *parent)
    : QDialog(parent), _editor(editor), _code_field(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Plumwick Cloud Link"));
    QPushButton *link = lay_out(this, QStringLiteral("Enter Link Code"), _code_field,
                                QStringLiteral("Link"));
    connect(link, &QPushButton::clicked, this, &LinkDialog::_on_link);
}

void LinkDialog::_on_link()
{
    _editor->set_link_code(_code_field->text().trimmed());
    accept();
}

LevelNameDialog::LevelNameDialog(PWKEditor *editor, QWidget *parent)
    : QDialog(parent), _editor(editor),
      _name_field(new QLineEdit(QStringLiteral("Enter level name"), this))
{
    setWindowTitle(QStringLiteral("Enter Level Name"));
    QPushButton *save = lay_out(this, QStringLiteral("Level Name"), _name_field,
                                QStringLiteral("Save"));
    connect(save, &QPushButton::clicked, this, &LevelNameDialog::_on_save);
    // The words stay the real content, selected, so typing a name replaces them.
    _name_field->selectAll();
}

void LevelNameDialog::_on_save()
{
    const QString name = _name_field->text().trimmed();
    if (name.isEmpty())
        return;
    try {
        _editor->save_to_cloud(name);
    } catch (const std::exception &e) {
        _editor->dialogs().warning(this, QStringLiteral("Error"),
                                   QStringLiteral("Failed to save level: %1")
                                       .arg(QString::fromLocal8Bit(e.what())));
    }
    accept();
}
