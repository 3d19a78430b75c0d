#pragma once

// Level files written out by hand, byte for byte. Header only: the core-only
// tests use it too.

#include <QByteArray>
#include <QList>

// A cell of a level file: its column, its row and its code.
struct Coded {
    int col;
    int row;
    char code;
};

// Level text as the editor saves it: 18 rows of `width` codes each ended by
// "X" (none at 58), then the two trailer lines.
inline QByteArray level_file(int width, const QList<Coded> &cells, const char *eol = "\n",
                             const QByteArray &trailer = "bonusTimer=180\nsurvivalBonus=100\n")
{
    QList<QByteArray> rows(18, QByteArray(width, ' ') + (width < 58 ? "X" : ""));
    for (const Coded &c : cells)
        rows[c.row][c.col] = c.code;
    QByteArray text;
    for (const QByteArray &row : rows)
        text += row + eol;
    QByteArray tail = trailer;
    return text + tail.replace("\n", eol);
}
