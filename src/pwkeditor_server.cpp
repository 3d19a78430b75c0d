// Starting and stopping the level server, and Testing Help.
#include "pwkeditor.h"

#include "level_server.h"

void PWKEditor::_start_server() {}
void PWKEditor::_stop_server() { _http_server.reset(); }
void PWKEditor::_action_testing_help() {}

namespace pwkeditor {
QString _get_local_ip() { return QStringLiteral("127.0.0.1"); }
} // namespace pwkeditor
