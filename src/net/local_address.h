#pragma once

#include <QString>

// This computer's IPv4 address on the route to the wider network, which a
// device in the same network reaches it by; "127.0.0.1" without a network.
QString local_ipv4_address();
