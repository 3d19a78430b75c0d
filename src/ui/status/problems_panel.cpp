#include "problems_panel.h"

#include "live_checks.h"
#include "status_colours.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

ProblemsButton::ProblemsButton(const LiveChecks &checks, QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    // The canvas keeps the keyboard: tool keys must still reach it after a click here.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Problems stop Save; warnings do not. Click for the list "
                              "(Edit \u203a Show Problems)."));
    connect(&checks, &LiveChecks::reviewed, this, [this, &checks] { update_from(checks.review()); });
    update_from(checks.review());
}

void ProblemsButton::update_from(const LevelReview &review)
{
    setText(review_summary(review.problems, review.warnings));
    QPalette colours = parentWidget() ? parentWidget()->palette() : palette();
    const QColor text = review.problems > 0 ? negative_colour(colours) : link_colour(colours);
    colours.setColor(QPalette::ButtonText, text);
    colours.setColor(QPalette::WindowText, text);
    setPalette(colours);
}

ProblemsPanel::ProblemsPanel(const LiveChecks &checks, QWidget *parent)
    : QDockWidget(QStringLiteral("Problems"), parent), _checks(checks)
{
    setObjectName(QStringLiteral("problems"));
    // Under the canvas or over it, never floating: a window of its own would
    // cover the grid and take the keyboard.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);

    auto *content = new QWidget(this);
    _summary = new QLabel(content);
    _list = new QTreeWidget(content);
    _list->setColumnCount(2);
    _list->setHeaderLabels({QStringLiteral("Problem"), QStringLiteral("How to fix it")});
    _list->setRootIsDecorated(false);
    _list->setUniformRowHeights(true);
    _list->setToolTip(QStringLiteral("Choose a row to outline its cells on the level."));
    _list->setAccessibleName(QStringLiteral("Problems"));
    _list->header()->setStretchLastSection(true);
    _list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // Five rows, then it scrolls: the level above keeps its room.
    const int row = std::max(_list->iconSize().height(), _list->fontMetrics().height()) + 6;
    _list->setFixedHeight(_list->header()->sizeHint().height() + 5 * row
                          + 2 * _list->frameWidth());
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 0, 6, 4);
    layout->addWidget(_summary);
    layout->addWidget(_list);
    setWidget(content);

    connect(_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        choose(item);
        emit done();
    });
    connect(_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        choose(item);
        emit done();
    });
    // Moving through the rows with the keys outlines as well, and keeps the keyboard.
    connect(_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { choose(item); });
    // Closed, it only catches up when opened again.
    connect(&checks, &LiveChecks::reviewed, this, [this] {
        if (!isHidden())
            fill(_checks.review());
    });
}

void ProblemsPanel::open()
{
    fill(_checks.review());
    show();
    raise();
}

void ProblemsPanel::closeEvent(QCloseEvent *event)
{
    emit closed();
    QDockWidget::closeEvent(event);
}

void ProblemsPanel::fill(const LevelReview &review)
{
    _summary->setText(review_summary(review.problems, review.warnings));
    if (review.findings == _findings)
        return;
    // The row the designer was on stays chosen if it is still there, without
    // outlining anything anew: the change that led here cleared the outlines.
    const QTreeWidgetItem *current = _list->currentItem();
    const QString was = current ? current->text(0) : QString();
    const QSignalBlocker quiet(_list);
    _list->clear();
    _findings = review.findings;
    const QIcon problem = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const LevelFinding &finding : _findings) {
        auto *item = new QTreeWidgetItem(_list, {finding_text(finding), finding_fix(finding)});
        item->setIcon(0, finding.is_problem() ? problem : warning);
        const QString kind = finding.is_problem() ? QStringLiteral("Problem: Save refuses the level")
                                                  : QStringLiteral("Warning: Save lets it through");
        item->setToolTip(0, kind);
        item->setToolTip(1, kind);
        if (!was.isEmpty() && item->text(0) == was)
            _list->setCurrentItem(item);
    }
    _list->resizeColumnToContents(0);
}

void ProblemsPanel::choose(QTreeWidgetItem *item)
{
    const int row = item ? _list->indexOfTopLevelItem(item) : -1;
    if (row < 0 || std::size_t(row) >= _findings.size())
        return;
    emit cells_chosen(_findings[std::size_t(row)].cells);
}
