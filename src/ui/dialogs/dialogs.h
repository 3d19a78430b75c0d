#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class LevelWidget;
class PWKEditor;
class QLineEdit;
class QListWidget;
class QPushButton;

// The level limits dialog (width, bonus timer, survival bonus). It reads and
// writes them only through the editor's property interface, which owns the ranges.
class EditWidthDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditWidthDialog(PWKEditor *editor, QWidget *parent = nullptr);

    // Applies every field that holds a whole number, then closes.
    void _on_done();

    PWKEditor *_editor;
    // Property key and its field, in row order.
    QList<std::pair<QString, QLineEdit *>> _inputs;
    QPushButton *_done_button = nullptr;
    QPushButton *_cancel_button = nullptr;
};

// Shows the level in `level_text` in a preview canvas, as the level browser does.
void show_level_preview(LevelWidget &preview, const QString &level_text);

// The level browser: recent files or cloud levels beside a live preview.
class BrowseRecentDialog : public QDialog {
    Q_OBJECT
public:
    explicit BrowseRecentDialog(PWKEditor *editor, bool cloud_files = false,
                                QWidget *parent = nullptr);

    void _on_selection_changed(const QString &text);
    void _preview_local(const QString &short_name);
    void _preview_cloud(const QString &level_name);
    // The preview reader: refills the preview canvas from level text.
    void _load_preview(const QString &level_data);
    void _on_open();

    PWKEditor *_editor;
    bool _cloud_files;
    QString _curr_file;        // the local file Open opens: the last one previewed
    QString _cloud_level_data; // the cloud level Open opens: the last one fetched
    QListWidget *_list_widget = nullptr;
    QStringList _full_paths;   // local mode: recent files, newest first
    LevelWidget *_preview = nullptr;
    QPushButton *_open_button = nullptr;
    QPushButton *_cancel_button = nullptr;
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
