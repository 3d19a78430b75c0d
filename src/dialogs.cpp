/*
 * Both constructors ignore the editor and build only an empty dialog.
 */
#include "dialogs.h"

EditWidthDialog::EditWidthDialog(PWKEditor *, QWidget *parent) : QDialog(parent) {}
BrowseRecentDialog::BrowseRecentDialog(PWKEditor *, bool, QWidget *parent) : QDialog(parent) {}
