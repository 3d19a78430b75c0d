#pragma once

#include <QDialog>

class PWKEditor;
class QLineEdit;

// The level limits dialog (width, bonus timer, survival bonus).
class EditWidthDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditWidthDialog(PWKEditor *editor, QWidget *parent = nullptr);
};

// The level browser: recent files or cloud levels beside a live preview.
class BrowseRecentDialog : public QDialog {
    Q_OBJECT
public:
    explicit BrowseRecentDialog(PWKEditor *editor, bool cloud_files = false,
                                QWidget *parent = nullptr);
};

// Asks for a cloud link code.
class LinkDialog : public QDialog {
    Q_OBJECT
public:
    LinkDialog(PWKEditor *editor, QWidget *parent);

    // Link: links with the trimmed code (even an empty one), then closes.
    void _on_link();

    PWKEditor *_editor;
    QLineEdit *_code_field;
};

// Asks for the name to save the level under in the cloud.
class LevelNameDialog : public QDialog {
    Q_OBJECT
public:
    LevelNameDialog(PWKEditor *editor, QWidget *parent);

    // Save: uploads the level under the trimmed name; a blank name keeps the dialog open.
    void _on_save();

    PWKEditor *_editor;
    QLineEdit *_name_field;
};
