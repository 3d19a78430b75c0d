/*
 * Holds the tables between cell kinds, their one-character level codes and their tile images. Both
 * code tables are built from the single CODES list, so a code added there reaches reading and
 * writing together. The image table is written out by hand and indexed by kind value, so its
 * entries must follow the enum's order.
 */
#include "cell_types.h"

namespace {

// One kind with the character that stands for it in level text.
struct CodeEntry {
    CellType cell;
    char code;
};

// Every kind but INVALID and ERASER has exactly one code.
constexpr CodeEntry CODES[] = {
    {BEAR, 'P'}, {DOOR, 'D'}, {BAR, '-'}, {LADDER, '|'}, {GRASS, 'g'}, {SPRING, 'S'},
    {CRATE, '@'}, {CANDY_RED, 'G'}, {CANDY_BLUE, 'U'}, {CANDY_YELLOW, 'W'}, {CANDYBAR, 'B'},
    {BRICK, '*'}, {SOLID_BRICK, '#'}, {MOVING_BRICK_UP, '^'}, {MOVING_BRICK_DOWN, 'v'},
    {MOVING_BRICK_LEFT, '<'}, {MOVING_BRICK_RIGHT, '>'}, {MINE_UP, 'm'}, {MINE_DOWN, 'M'},
    {MINE_LEFT, 'n'}, {MINE_RIGHT, 'N'}, {SPIKES_BELOW, 'k'}, {SPIKES_ABOVE, 'K'},
    {SPIKES_RIGHT, '{'}, {SPIKES_LEFT, '}'}, {KEY, 'y'}, {KEY2, 'Y'}, {GATE, 'T'},
    {GATE2, 't'}, {GATE_LEFT, '['}, {GATE_RIGHT, ']'}, {PORTAL_BLUE, 'L'},
    {PORTAL_ORANGE, 'r'}, {PORTAL_PURPLE, 'A'}, {PORTAL_RED, 'e'}, {PORTAL_GREEN, 'Q'},
    {PORTAL_YELLOW, 'w'}, {BUNNY, 'E'}, {SCARED_BUNNY, '1'}, {SMART_BUNNY, '2'},
    {FAST_BUNNY, '3'}, {BRONZE_BONUS, 'R'}, {SILVER_BONUS, 'i'}, {GOLD_BONUS, 'b'},
    {BLUE_BONUS, 'u'}, {LASER_UP, 'a'}, {LASER_DOWN, 'c'}, {LASER_LEFT, 'd'},
    {LASER_RIGHT, 'f'}, {SHIELD, 's'}, {HEART, 'h'}, {MULTIPLIER, 'x'},
    {CRUMBLE_BRICK, ';'}, {CRUMBLE_GRASS, ':'}, {CRUMBLE_METAL, ','},
    {FLIPPER_GATE_LEFT, '('}, {FLIPPER_GATE_RIGHT, ')'}, {GOLD_BUNNY, '4'},
    {CHOCOLATE_BUNNY, '5'}, {SLIPPERY_LADDER, 'O'}, {ICE, '.'}, {PACKED_ICE, '/'},
    {SAND, '~'}, {MULTIPLIER4X_LEFT, 'V'}, {MULTIPLIER4X_RIGHT, 'Z'},
    {MULTIPLIER4X_UP, 'F'}, {MULTIPLIER4X_DOWN, 'H'}, {MULTIPLIER2, 'I'},
    {MOVE_CANDY_LEFT, 'q'}, {MOVE_CANDY_RIGHT, 'p'}, {MOVE_CANDY_UP, 'o'},
    {MOVE_CANDY_DOWN, 'l'}, {BEARSERK, '%'}, {EMPTY, ' '}, {BLANK, 'X'},
};

// Every ASCII slot starts as INVALID, so a character that CODES does not list reads as an unknown
// cell.
constexpr std::array<CellType, 128> make_char_to_cell()
{
    std::array<CellType, 128> table{};
    table.fill(INVALID);
    for (const CodeEntry &e : CODES)
        table[static_cast<unsigned char>(e.code)] = e.cell;
    return table;
}

// Kinds without a listed code write as "X". ERASER is forced to a space, so it reads back as
// EMPTY; INVALID writes "X", which reads back as BLANK.
constexpr std::array<char, CELL_TYPE_COUNT> make_cell_to_char()
{
    std::array<char, CELL_TYPE_COUNT> table{};
    table.fill('X');
    for (const CodeEntry &e : CODES)
        table[e.cell] = e.code;
    table[EMPTY] = ' ';
    table[INVALID] = 'X';
    table[ERASER] = ' ';
    return table;
}

} // namespace

const std::array<CellType, 128> CHAR_TO_CELL = make_char_to_cell();
const std::array<char, CELL_TYPE_COUNT> CELL_TO_CHAR = make_cell_to_char();

// Entries follow the enum's order: the last five are BEARSERK, ERASER, EMPTY, INVALID (no image)
// and BLANK.
const std::array<const char *, CELL_TYPE_COUNT> CELL_TO_IMAGE = {
    "Hero.png", "Door.png", "Bar.png", "Ladder.png", "Grass.png", "Spring.png",
    "Crate.png", "Gold.png", "Candy2.png", "Candy3.png", "CandyBar.png", "Brick.png",
    "SolidBrick.png", "MovingBrickUp.png", "MovingBrickDown.png", "MovingBrickLeft.png",
    "MovingBrickRight.png", "MineUp.png", "MineDown.png", "MineLeft.png", "MineRight.png",
    "SpikesBelow.png", "SpikesAbove.png", "SpikesRight.png", "SpikesLeft.png", "Key.png",
    "Key2.png", "Gate.png", "Gate2.png", "GateLeft.png", "GateRight.png",
    "portal_blue.png", "portal_orange.png", "portal_purple.png", "portal_red.png",
    "portal_green.png", "portal_yellow.png", "Enemy.png", "ScaredBunny.png",
    "SmartBunny.png", "FastBunny.png", "BronzeCoin.png", "SilverCoin.png",
    "BonusCoin.png", "BlueCoin.png", "LaserUp.png", "LaserDown.png", "LaserLeft.png",
    "LaserRight.png", "ShieldPotion.png", "ExtraLife.png", "Multiplier.png",
    "Crumble_Brick.png", "Crumble_Grass.png", "Crumble_Metal.png",
    "FlipperGate_Left.png", "FlipperGate_Right.png", "Gold_Bunny.png",
    "Chocolate_Bunny.png", "Slippery_Ladder.png", "Ice.png", "Packed_Ice.png", "Sand.png",
    "Multiplier4X_Left.png", "Multiplier4X_Right.png", "Multiplier4X_Up.png",
    "Multiplier4X_Down.png", "Multiplier2.png", "MoveCandy_Left.png",
    "MoveCandy_Right.png", "MoveCandy_Up.png", "MoveCandy_Down.png",
    "Berserk_Potion.png", "Eraser.png", "Empty.png", nullptr, "Blank.png",
};

// Values outside the enum write as "X" instead of indexing past the table.
char cell_char(int cell)
{
    if (cell < 0 || cell >= CELL_TYPE_COUNT)
        return 'X';
    return CELL_TO_CHAR[cell];
}

CellType char_to_cell(char32_t c)
{
    // Any code point from 128 up reads as INVALID; char32_t is unsigned, so no negative index
    // reaches the table.
    return c < 128 ? CHAR_TO_CELL[c] : INVALID;
}

CellType char_to_cell(QChar c)
{
    // The UTF-16 unit is widened, so "é" (0xE9) reads as INVALID like every other non-ASCII
    // character.
    return char_to_cell(static_cast<char32_t>(c.unicode()));
}

bool is_empty_or_invalid(int cell)
{
    // BLANK counts here alongside EMPTY and INVALID.
    return cell == EMPTY || cell == INVALID || cell == BLANK;
}

