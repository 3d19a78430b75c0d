#include "level_server.h"
