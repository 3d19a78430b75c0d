#!/usr/bin/env bash
# Random walks of every edit on the level document, many more seeds than CTest
# runs, for a fixed time: any broken rule or history fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build -j2 --target test_document_model
PWK_MODEL_SEEDS="${PWK_MODEL_SEEDS:-100000}" PWK_MODEL_SECONDS="${PWK_MODEL_SECONDS:-30}" \
  QT_QPA_PLATFORM=offscreen build/bin/test_document_model
