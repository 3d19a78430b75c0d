/*
 * Builds a dialog with two tile pickers, one for the kind to find and one for the kind to put, and
 * a summary of what replacing would do to the level. Each picker is a button group whose ids are
 * CellType values, so a checked id reads straight back as a tile kind, with EMPTY meaning nothing
 * is picked yet. Every toggle in either group runs refresh, which relabels both picks, asks
 * plan_replace for the edits against the level and enables Replace only when at least one cell
 * would change.
 */
#include "replace_all_dialog.h"

#include "level_model.h"
#include "level_shapes.h"
#include "level_widget.h"
#include "tool_names.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ICON_SIDE = 24;
constexpr int TILES_PER_ROW = 12;

// Tiles left out of both pickers; make_picker skips them without leaving a gap in the grid.
bool offered(CellType tool)
{
    return tool != BEAR && tool != DOOR;
}

// EMPTY here means no pick, not the empty tile: empty cells are picked through the Eraser, whose
// name depends on which picker shows it.
QString picked_name(CellType tool, bool finding)
{
    if (tool == EMPTY)
        return QStringLiteral("(pick a tile)");
    if (tool == ERASER)
        return finding ? QStringLiteral("Empty cells") : QStringLiteral("Empty (Eraser)");
    return tool_name(tool);
}

// checkedId is -1 while no button is checked, which becomes EMPTY; any other id was given as a
// CellType index in make_picker, so the cast is exact.
CellType checked_tool(const QButtonGroup *group)
{
    const int id = group->checkedId();
    return id < 0 ? EMPTY : CellType(id);
}

} // namespace

ReplaceAllDialog::ReplaceAllDialog(const LevelModel &level, CellType put, QWidget *parent)
    : QDialog(parent), _level(level)
{
    setWindowTitle(QStringLiteral("Replace All"));
    auto *layout = new QVBoxLayout(this);

    _find = new QButtonGroup(this);
    _find_name = new QLabel(this);
    layout->addWidget(_find_name);
    layout->addWidget(make_picker(_find, true));

    _put = new QButtonGroup(this);
    _put_name = new QLabel(this);
    layout->addSpacing(8);
    layout->addWidget(_put_name);
    layout->addWidget(make_picker(_put, false));

    _summary = new QLabel(this);
    _summary->setWordWrap(true);
    layout->addSpacing(8);
    layout->addWidget(_summary);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The AcceptRole button makes the box emit accepted, which closes the dialog with accept.
    _replace = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    _replace->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The current tool is the likeliest kind to put.
    if (QAbstractButton *button = put_button(put))
        button->setChecked(true);
    // The preselection above ran before these connections, so this first refresh is what fills the
    // labels and disables Replace while find is unpicked.
    connect(_find, &QButtonGroup::idToggled, this, [this] { refresh(); });
    connect(_put, &QButtonGroup::idToggled, this, [this] { refresh(); });
    refresh();
}

QWidget *ReplaceAllDialog::make_picker(QButtonGroup *group, bool finding)
{
    auto *picker = new QWidget(this);
    // The picked tile framed in red, as the palette under the grid frames the tool.
    picker->setStyleSheet(QStringLiteral(
        "QToolButton { border: 2px solid transparent; padding: 1px; }"
        "QToolButton:checked { border: 2px solid rgb(255, 0, 0); }"
        "QToolButton:hover:!checked { border: 2px solid palette(highlight); }"));
    auto *grid = new QGridLayout(picker);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    int slot = 0;
    // slot counts only the offered tiles, so rows stay full: with 24 offered, slot 13 lands in row
    // 1, column 1.
    for (int index = 0; index < PALETTE_SIZE; ++index) {
        const CellType tool = CellType(index);
        if (!offered(tool))
            continue;
        auto *button = new QToolButton(picker);
        button->setCheckable(true);
        button->setIconSize(QSize(ICON_SIDE, ICON_SIDE));
        const QPixmap *tile = level_widget::cell_pixmap(tool);
        if (tile && !tile->isNull())
            button->setIcon(QIcon(*tile));
        const QString name = picked_name(tool, finding);
        button->setToolTip(name);
        button->setAccessibleName(name);
        // The id is the CellType index, so find(), put() and the *_button lookups map back to the
        // tile.
        group->addButton(button, index);
        grid->addWidget(button, slot / TILES_PER_ROW, slot % TILES_PER_ROW);
        ++slot;
    }
    return picker;
}

CellType ReplaceAllDialog::find() const
{
    return checked_tool(_find);
}

CellType ReplaceAllDialog::put() const
{
    return checked_tool(_put);
}

QAbstractButton *ReplaceAllDialog::find_button(CellType tool) const
{
    // Null for a tool with no button, such as the bear or the door.
    return _find->button(int(tool));
}

QAbstractButton *ReplaceAllDialog::put_button(CellType tool) const
{
    return _put->button(int(tool));
}

QString ReplaceAllDialog::summary() const
{
    return _summary->text();
}

void ReplaceAllDialog::refresh()
{
    const CellType find = this->find();
    const CellType put = this->put();
    _find_name->setText(QStringLiteral("Find: ") + picked_name(find, true));
    _put_name->setText(QStringLiteral("Replace with: ") + picked_name(put, false));

    QString text;
    bool can_replace = false;
    // Order matters: a missing pick is reported before comparing the two, since two EMPTY picks
    // would otherwise read as the same tile.
    if (find == EMPTY || put == EMPTY) {
        text = QStringLiteral("Pick a tile to find and a tile to put.");
    } else if (find == put) {
        text = QStringLiteral("The two tiles are the same.");
    } else {
        // The tally says whether a limit refused some cells, which kind, and how many were wanted
        // against placed.
        const ShapePlan plan = plan_replace(_level, find, put);
        const std::size_t n = plan.edits.size();
        // Replace stays off when nothing would change, even if the limit text below explains why.
        can_replace = n > 0;
        if (n == 0 && !plan.tally().refused())
            text = QStringLiteral("No cell of the level holds it.");
        else
            text = n == 1 ? QStringLiteral("1 cell will change.")
                          : QStringLiteral("%1 cells will change.").arg(n);
        // With n at 0 and a refusal, the text reads "0 cells will change." followed by the limit
        // line, and Replace is disabled.
        if (plan.tally().refused())
            text += QStringLiteral(" %1: %2 of %3 cells can be placed.")
                        .arg(limit_reached_text(plan.tally().kind))
                        .arg(plan.tally().placed)
                        .arg(plan.tally().wanted);
    }
    _summary->setText(text);
    _replace->setEnabled(can_replace);
}
