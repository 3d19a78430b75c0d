/*
 * Turns cell kinds into the text the designer reads. Names come from a table indexed by kind
 * value, and a tool's key comes from the palette's single-key and cycle-key tables. It also builds
 * the Eraser's message for unique pieces and the placement-limit messages, which nest from one
 * kind to one tally to a list of tallies.
 */
#include "tool_names.h"

#include "palette.h"

#include <QStringList>

#include <array>

namespace {

// In palette order: index equals the kind's value.
constexpr std::array<const char *, PALETTE_SIZE> TOOL_NAMES = {
    "Bear",
    "Door",
    "Bar",
    "Ladder",
    "Grass",
    "Spring",
    "Crate",
    "Red candy",
    "Blue candy",
    "Yellow candy",
    "Candy bar",
    "Brick",
    "Solid brick",
    "Moving brick up",
    "Moving brick down",
    "Moving brick left",
    "Moving brick right",
    "Mine up",
    "Mine down",
    "Mine left",
    "Mine right",
    "Spikes below",
    "Spikes above",
    "Spikes right",
    "Spikes left",
    "Key",
    "Key 2",
    "Gate",
    "Gate 2",
    "Gate left",
    "Gate right",
    "Blue portal",
    "Orange portal",
    "Purple portal",
    "Red portal",
    "Green portal",
    "Yellow portal",
    "Bunny",
    "Scaredy bunny",
    "Smart bunny",
    "Fast bunny",
    "Bronze coin",
    "Silver coin",
    "Gold coin",
    "Blue coin",
    "Laser up",
    "Laser down",
    "Laser left",
    "Laser right",
    "Shield potion",
    "Extra life",
    "Multiplier",
    "Crumble brick",
    "Crumble grass",
    "Crumble metal",
    "Flipper gate left",
    "Flipper gate right",
    "Gold bunny",
    "Chocolate bunny",
    "Slippery ladder",
    "Ice",
    "Packed ice",
    "Sand",
    "4x multiplier left",
    "4x multiplier right",
    "4x multiplier up",
    "4x multiplier down",
    "Multiplier 2",
    "Moving candy left",
    "Moving candy right",
    "Moving candy up",
    "Moving candy down",
    "Bearserk potion",
    "Eraser",
};

} // namespace

QString tool_name(CellType tool)
{
    // Any kind outside 0..PALETTE_SIZE-1 gets no name; ERASER lies inside this range and gets
    // "Eraser".
    if (tool < 0 || tool >= PALETTE_SIZE)
        return {};
    return QString::fromLatin1(TOOL_NAMES[tool]);
}

QString kind_name(CellType kind)
{
    if (kind == EMPTY)
        return QStringLiteral("Empty");
    // A cell never holds the Eraser, so it reads "Outside", as does any kind with no name.
    const QString name = kind == ERASER ? QString() : tool_name(kind);
    return name.isEmpty() ? QStringLiteral("Outside") : name;
}

QString tool_key(CellType tool)
{
    // Single keys are searched first, so a tool in both tables reports its single key; among
    // cycles, the first one listing the tool wins.
    for (const SingleKey &single : singles)
        if (single.tool == tool)
            return QString(QLatin1Char(single.key));
    for (const CycleKey &cycle : cycles)
        for (CellType member : cycle.tools)
            if (member == tool)
                return QString(QLatin1Char(cycle.key));
    return {};
}

QString tool_caption(CellType tool)
{
    const QString key = tool_key(tool);
    return tool_name(tool) + QStringLiteral(" \u2014 ")
           + (key.isEmpty() ? QStringLiteral("Space/Tab cycle") : key);
}

QString not_erased_text(CellType piece)
{
    // Empty for any kind is_unique_piece rejects. The name appears lower-cased first and as-is
    // second, with the key upper-cased.
    if (!is_unique_piece(piece))
        return {};
    // The level keeps one of each, so they move rather than go.
    return QStringLiteral("The %1 is moved by placing it, not erased: choose %2 (%3) and click "
                          "where it should be")
        .arg(tool_name(piece).toLower(), tool_name(piece), tool_key(piece).toUpper());
}

QString limit_reached_text(CellType kind)
{
    // The classes are tested in order (bunny, then crate, then moving), and the first match names
    // the limit.
    const char *what = is_bunny(kind) ? "Bunny" : is_crate(kind) ? "Crate"
                                        : is_moving(kind)        ? "Moving piece"
                                                                 : nullptr;
    if (!what)
        return {};
    return QStringLiteral("%1 limit %2 reached").arg(QLatin1String(what)).arg(placement_limit(kind));
}

QString limit_reached_text(const PlacementTally &tally)
{
    // One cell, a click or a drag's step, needs no count.
    if (tally.wanted <= 1)
        return limit_reached_text(tally.kind);
    // A tally with placed 12 and wanted 30 appends ": 12 of 30 cells placed" to the kind's limit
    // text.
    return QStringLiteral("%1: %2 of %3 cells placed")
        .arg(limit_reached_text(tally.kind))
        .arg(tally.placed)
        .arg(tally.wanted);
}

QString limit_reached_text(const std::vector<PlacementTally> &tallies)
{
    QStringList refused;
    // Tallies that were not refused are left out; the refused ones keep their order.
    for (const PlacementTally &tally : tallies)
        if (tally.refused())
            refused << limit_reached_text(tally);
    return refused.join(QStringLiteral("; "));
}
