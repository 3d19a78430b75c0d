#pragma once

// Parsing of the level server's request heads (built with the level server).
