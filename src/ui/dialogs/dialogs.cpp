/*
 * Builds the level-limits dialog and the level browser. The limits dialog fills one line edit per
 * property key from the editor, and on Done sends every field that parses as a whole number to the
 * document in one `set_properties` call. The browser lists recent local files by short name, or
 * cloud level names, and previews each selection as it changes. It remembers the last file
 * previewed without error, or the last cloud text fetched, and Open hands exactly that to the
 * editor. `show_level_preview` is the shared step that turns level text into the preview canvas.
 */
#include "dialogs.h"

#include "cloud_service.h"
#include "diagnostics.h"
#include "integer_text.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "utf8_text.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>

// --- EditWidthDialog ---------------------------------------------------------------------

EditWidthDialog::EditWidthDialog(PWKEditor *editor, QWidget *parent)
    : QDialog(parent), _editor(editor)
{
    setWindowTitle(QStringLiteral("Plumwick Level Limits"));
    auto *layout = new QGridLayout(this);

    // The first string is display text only, and its ranges are not checked here; the second is
    // the key given to `get_property` and `set_properties`.
    static const std::pair<const char16_t *, const char16_t *> rows[] = {
        {u"Width (29 to 58)", u"width"},
        {u"Bonus timer (minutes)", u"bonusTimerMinutes"},
        {u"Bonus timer (seconds, 0-59)", u"bonusTimerSeconds"},
        {u"Survival Bonus (100-1500)", u"survivalBonus"},
    };
    int row = 0;
    for (const auto &[label, key] : rows) {
        const QString key_text = QString::fromUtf16(key);
        layout->addWidget(new QLabel(QString::fromUtf16(label), this), row, 0);
        // Each field starts with the property's current value written as a number.
        auto *input = new QLineEdit(QString::number(_editor->get_property(key_text)), this);
        layout->addWidget(input, row, 1);
        _inputs.append({key_text, input});
        ++row;
    }

    _done_button = new QPushButton(QStringLiteral("Done"), this);
    _cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    // Return in a field presses Done.
    _done_button->setDefault(true);
    layout->addWidget(_done_button, row, 0);
    layout->addWidget(_cancel_button, row, 1);
    connect(_done_button, &QPushButton::clicked, this, &EditWidthDialog::_on_done);
    connect(_cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void EditWidthDialog::_on_done()
{
    // All fields together are one step of the editor's history.
    std::vector<std::pair<QString, int>> values;
    for (const auto &[key, input] : _inputs) {
        // A field that gives no number, such as an empty one, is skipped, and its property keeps
        // its value.
        const auto value = parse_integer(input->text());
        if (!value)
            continue;
        // Beyond an int the number is clamped like any other out-of-range value.
        const qint64 clamped = std::clamp<qint64>(*value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max());
        values.emplace_back(key, int(clamped));
    }
    // Called even with no values, and `accept()` follows either way, so bad input never keeps the
    // dialog open.
    _editor->document().set_properties(values);
    accept();
}

// --- BrowseRecentDialog ------------------------------------------------------------------

namespace {
constexpr int LIST_START_WIDTH = 250;
}

BrowseRecentDialog::BrowseRecentDialog(PWKEditor *editor, bool cloud_files, QWidget *parent)
    : QDialog(parent), _editor(editor), _cloud_files(cloud_files)
{
    setWindowTitle(QStringLiteral("Plumwick Recent Levels"));

    _list_widget = new QListWidget(this);
    // Local mode shows short names but keeps the full paths from the second call; `_preview_local`
    // matches the two by file name.
    const QStringList names =
        _cloud_files ? _editor->cloud_client->get_level_list() : prefs::get_recent_files(true);
    _full_paths = _cloud_files ? QStringList() : prefs::get_recent_files(false);
    _list_widget->addItems(names);
    connect(_list_widget, &QListWidget::currentTextChanged, this,
            &BrowseRecentDialog::_on_selection_changed);

    _preview = new LevelWidget(nullptr, true, this);
    // Fixed to the whole grid at the default cell size, so the splitter cannot squeeze the
    // preview.
    _preview->setFixedSize(GRID_WIDTH * DEFAULT_CELL_SIZE, GRID_HEIGHT * DEFAULT_CELL_SIZE);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(_list_widget);
    splitter->addWidget(_preview);
    splitter->setSizes({LIST_START_WIDTH, GRID_WIDTH * DEFAULT_CELL_SIZE});
    // Dragging the splitter widens or narrows the list only.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // Stops a drag of the handle from collapsing the preview to nothing.
    splitter->setCollapsible(1, false);

    _open_button = new QPushButton(QStringLiteral("Open"), this);
    _cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    // Return in the list presses Open.
    _open_button->setDefault(true);
    connect(_open_button, &QPushButton::clicked, this, &BrowseRecentDialog::_on_open);
    connect(_cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_open_button);
    buttons->addWidget(_cancel_button);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);

    // The splitter's sizes hold only once the dialog is wide enough for them;
    // from Qt's size hint alone the list would start squeezed to its minimum.
    // The window frame is not known before the dialog is shown; the parent
    // window's is the best guess.
    const QWidget *anchor = parent ? parent->window() : nullptr;
    const int frame = anchor ? anchor->frameGeometry().width() - anchor->width() : 0;
    const QScreen *on = anchor ? anchor->screen() : screen();
    const QMargins margins = layout->contentsMargins();
    // With margins of 11 and a handle of 5, this is 11 + 250 + 5 + the preview width + 11; the
    // `min` below caps it at the screen's free width less the guessed frame.
    const int wanted = margins.left() + LIST_START_WIDTH + splitter->handleWidth()
                       + GRID_WIDTH * DEFAULT_CELL_SIZE + margins.right();
    resize(std::min(wanted, on->availableGeometry().width() - frame), sizeHint().height());

    // Setting row 0 emits `currentTextChanged`, so the first entry is already previewed when the
    // dialog opens; an empty list previews nothing.
    if (_list_widget->count() > 0)
        _list_widget->setCurrentRow(0);
}

void BrowseRecentDialog::_on_selection_changed(const QString &text)
{
    // Empty text previews nothing and leaves the Open target as it was.
    if (text.isEmpty())
        return;
    // Failures are logged rather than shown, so browsing can go on past a bad entry.
    try {
        if (_cloud_files)
            _preview_cloud(text);
        else
            _preview_local(text);
    } catch (const std::exception &e) {
        print_diagnostic(QStringLiteral("Preview error: %1").arg(QString::fromUtf8(e.what())));
    }
}

void BrowseRecentDialog::_preview_local(const QString &short_name)
{
    // When two recent files share a name, the earlier path in the list wins, and the later ones
    // can't be reached from this dialog.
    for (const QString &full_path : std::as_const(_full_paths)) {
        if (QFileInfo(full_path).fileName() != short_name)
            continue;
        // Only the newest file of this name is tried, even when it fails.
        const TextFileResult file = read_text_file(full_path);
        if (!file.ok) {
            print_diagnostic(QStringLiteral("Could not read %1: %2").arg(full_path, file.error));
            return;
        }
        try {
            _load_preview(file.text);
        } catch (const std::exception &e) {
            print_diagnostic(QStringLiteral("Could not read %1: %2")
                           .arg(full_path, QString::fromUtf8(e.what())));
            return;
        }
        // Set only after both the read and the preview succeed, so Open never opens a file whose
        // preview failed.
        _curr_file = full_path;
        return;
    }
}

void BrowseRecentDialog::_preview_cloud(const QString &level_name)
{
    // The text is stored before it is drawn, so even if drawing it throws, Open still sends this
    // fetched level.
    _cloud_level_data = _editor->cloud_client->get_level(level_name);
    _load_preview(_cloud_level_data);
}

void show_level_preview(LevelWidget &preview, const QString &level_text)
{
    const PreviewData level = read_preview_text(level_text);
    preview.clear_grid();
    // After `clear_grid`, only non-BLANK cells are set; the grid is indexed column first.
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            if (level.grid[col][row] != BLANK)
                preview.set_grid_cell(col, row, level.grid[col][row]);
    preview.set_preview_width(level.width);
    preview.update();
}

void BrowseRecentDialog::_load_preview(const QString &level_data)
{
    show_level_preview(*_preview, level_data);
}

void BrowseRecentDialog::_on_open()
{
    // The dialog closes before the editor loads anything; with nothing stored, Open only closes
    // it.
    accept();
    if (_cloud_files) {
        if (!_cloud_level_data.isEmpty())
            _editor->open_cloud_level(_cloud_level_data);
    } else if (!_curr_file.isEmpty()) {
        _editor->open_file(_curr_file);
    }
}
