/*
 * Builds both cloud dialogs as empty dialogs, ignoring the editor pointer.
 */
#include "dialogs.h"

LinkDialog::LinkDialog(PWKEditor *, QWidget *parent) : QDialog(parent) {}
LevelNameDialog::LevelNameDialog(PWKEditor *, QWidget *parent) : QDialog(parent) {}
