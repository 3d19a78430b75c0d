#pragma once

// The level server for the game device (built with the level server).
class LevelServer {
public:
    LevelServer() = default;
};
