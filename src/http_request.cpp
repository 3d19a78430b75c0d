#include "http_request.h"
