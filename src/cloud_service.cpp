#include "cloud_service.h"

#include "prefs.h"

// Placeholder until the cloud client is built: every request fails quietly.
namespace cloud_service {

namespace {
QString g_user_id;
QString g_base_url = QStringLiteral(PWK_CLOUD_BASE_URL);
} // namespace

void init() { g_user_id = prefs::get_user_id(); }
QString user_id() { return g_user_id; }
QString get_user(const QString &) { return {}; }
QString save_level(const QString &, const QString &) { return {}; }
QString get_level(const QString &) { return {}; }
QStringList get_level_list() { return {}; }
QString delete_level(const QString &) { return {}; }
QString base_url() { return g_base_url; }
void set_base_url(const QString &url) { g_base_url = url; }

} // namespace cloud_service
