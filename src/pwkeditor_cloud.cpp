// The Cloud menu and its commands.
#include "pwkeditor.h"

// Each of these bodies is empty, so calling any of them leaves the editor unchanged.
void PWKEditor::_update_cloud_menu() {}
void PWKEditor::set_link_code(const QString &) {}
void PWKEditor::save_to_cloud(const QString &) {}
void PWKEditor::_action_link_to_cloud() {}
void PWKEditor::_action_copy_to_cloud() {}
void PWKEditor::_action_add_files_to_cloud() {}
void PWKEditor::_action_save_to_cloud() {}
void PWKEditor::_action_browse_cloud() {}
