#include "editor_fixture.h"

void EditorFixture::start()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    store = std::make_unique<TempSettingsStore>();
    editor = std::make_unique<PWKEditor>();
    auto seam = std::make_unique<ScriptedDialogs>();
    dialogs = seam.get();
    editor->set_dialog_seam(std::move(seam));
    editor->_init_grid();
}

void EditorFixture::stop()
{
    editor.reset();
    store.reset();
    tmp.reset();
}
