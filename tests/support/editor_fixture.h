#pragma once

#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <memory>

// A real editor with its fresh level set up, on a temporary settings store,
// asking its questions through scripted dialogs; plus a scratch folder.
// Test classes derive from it and call start()/stop() from init()/cleanup().
class EditorFixture {
protected:
    void start();
    void stop();

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<TempSettingsStore> store;
    std::unique_ptr<PWKEditor> editor;
    ScriptedDialogs *dialogs = nullptr;
};
