#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Query values sent to the cloud server: UTF-8 bytes; letters, digits, "_.-~"
// and `also_kept` stay, every other byte becomes %XX with upper-case hex (a
// space is %20).
QByteArray percent_encode(const QString &text, const QByteArray &also_kept = "/");

// A name or value of a request's query: "+" becomes a space, then %XX escapes
// are decoded; the bytes are read as UTF-8 with U+FFFD for invalid sequences.
// A "%" not followed by two hex digits stays as it is.
QString decode_query_component(QByteArrayView component);
