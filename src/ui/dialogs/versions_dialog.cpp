/*
 * Lists the kept versions, each read from its file when the dialog is built and labelled with its
 * time and how many cells differ from the current level, with a preview of the selected one.
 * _texts runs parallel to the list rows; an empty entry marks a version that could not be read,
 * and both show_version and restore check it before use. Selecting the first readable row at the
 * end of construction fires currentRowChanged, which fills the preview and enables Restore.
 */
#include "versions_dialog.h"

#include "canvas_geometry.h"
#include "dialogs.h"
#include "level_document.h"
#include "level_widget.h"
#include "utf8_text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int LIST_ROWS_SHOWN = 6;
}

// 1 gives the singular; 0 or any other count gives "N cells differ".
QString cells_differ_text(int cells)
{
    return cells == 1 ? QStringLiteral("1 cell differs")
                      : QStringLiteral("%1 cells differ").arg(cells);
}

int cells_differing(const LevelModel &level, const QString &text)
{
    // Read as Restore would read it, so the count is what Restore changes.
    return int(level.differences(LevelModel::read(text)).size());
}

VersionsDialog::VersionsDialog(LevelDocument &document, const QList<LevelVersion> &versions,
                               QWidget *parent)
    : QDialog(parent), _document(document)
{
    setWindowTitle(
        QStringLiteral("Versions of %1").arg(QFileInfo(document.current_file()).fileName()));

    _list = new QListWidget(this);
    for (const LevelVersion &version : versions) {
        const TextFileResult file = read_text_file(version.path);
        const QString when =
            version.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // An entry is appended for every version, readable or not, so row numbers and _texts
        // indices stay aligned.
        _texts.append(file.ok ? file.text : QString());
        auto *item = new QListWidgetItem(
            file.ok ? QStringLiteral("%1 \u00b7 %2")
                          .arg(when, cells_differ_text(cells_differing(document.level(), file.text)))
                    : QStringLiteral("%1 \u00b7 cannot be read: %2").arg(when, file.error),
            _list);
        // A disabled row cannot be made current by the user.
        if (!file.ok)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }

    _list->setMinimumHeight(_list->sizeHintForRow(0) * LIST_ROWS_SHOWN + 2 * _list->frameWidth());

    _preview = new LevelWidget(nullptr, true, this);
    _preview->setFixedSize(GRID_WIDTH * DEFAULT_CELL_SIZE, GRID_HEIGHT * DEFAULT_CELL_SIZE);

    _restore = new QPushButton(QStringLiteral("Restore"), this);
    _close = new QPushButton(QStringLiteral("Close"), this);
    // Return in the list restores the selected version.
    _restore->setDefault(true);
    // Off until show_version finds a readable row current.
    _restore->setEnabled(false);
    connect(_restore, &QPushButton::clicked, this, &VersionsDialog::restore);
    connect(_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_list, &QListWidget::currentRowChanged, this, &VersionsDialog::show_version);

    // The list above the preview: the preview alone is nearly as wide as a
    // small screen, and the dialog must fit beside nothing.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_restore);
    buttons->addWidget(_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_list, 1);
    layout->addWidget(_preview, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    // If no version is readable, nothing is selected, the preview stays blank and Restore stays
    // disabled.
    for (int row = 0; row < _list->count(); ++row) {
        if (!_texts[row].isEmpty()) {
            _list->setCurrentRow(row);
            break;
        }
    }
}

void VersionsDialog::show_version(int row)
{
    // row is -1 when no row is current.
    const bool readable = row >= 0 && row < _texts.size() && !_texts[row].isEmpty();
    _restore->setEnabled(readable);
    if (readable)
        show_level_preview(*_preview, _texts[row]);
}

void VersionsDialog::restore()
{
    const int row = _list->currentRow();
    // restore is public, so it checks the selection again rather than trusting the button's state.
    if (row < 0 || row >= _texts.size() || _texts[row].isEmpty())
        return;
    // The document takes the text as one step of its history; accept then closes the dialog.
    _document.restore_version(_texts[row]);
    accept();
}
