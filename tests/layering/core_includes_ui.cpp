// Built only by the layering test, which expects this to fail: the core
// library's include directories hold no ui header.
#include "pwkeditor.h"
