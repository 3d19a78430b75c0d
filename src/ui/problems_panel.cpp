#include "problems_panel.h"

#include "live_checks.h"
#include "status_colours.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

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
    : QDialog(parent), _checks(checks)
{
    setWindowTitle(QStringLiteral("Problems"));
    // Stays over the window it belongs to, and never holds up the editing.
    setWindowFlag(Qt::Tool);
    setModal(false);
    _summary = new QLabel(this);
    _list = new QListWidget(this);
    _list->setToolTip(QStringLiteral("Choose a row to outline its cells on the level."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_summary);
    layout->addWidget(_list);
    resize(460, 260);

    connect(_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(_list->row(item)); });
    // Moving through the rows with the keys or a single click outlines as well.
    connect(_list, &QListWidget::currentRowChanged, this, &ProblemsPanel::choose);
    // Closed, it only catches up when shown again.
    connect(&checks, &LiveChecks::reviewed, this, [this] {
        if (isVisible())
            fill(_checks.review());
    });
}

void ProblemsPanel::showEvent(QShowEvent *event)
{
    fill(_checks.review());
    QDialog::showEvent(event);
}

void ProblemsPanel::fill(const LevelReview &review)
{
    _summary->setText(review_summary(review.problems, review.warnings));
    if (review.findings == _findings)
        return;
    // The row the designer was on stays chosen if it is still there, without
    // outlining anything anew: the change that led here cleared the outlines.
    const QListWidgetItem *current = _list->currentItem();
    const QString was = current ? current->text() : QString();
    const QSignalBlocker quiet(_list);
    _list->clear();
    _findings = review.findings;
    const QIcon problem = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const LevelFinding &finding : _findings) {
        auto *item = new QListWidgetItem(finding.is_problem() ? problem : warning,
                                         finding_text(finding), _list);
        item->setToolTip(finding.is_problem() ? QStringLiteral("Problem: Save refuses the level")
                                              : QStringLiteral("Warning: Save lets it through"));
        if (!was.isEmpty() && item->text() == was)
            _list->setCurrentItem(item);
    }
}

void ProblemsPanel::choose(int row)
{
    if (row < 0 || std::size_t(row) >= _findings.size())
        return;
    emit cells_chosen(_findings[std::size_t(row)].cells);
}
