#pragma once

#include <QtGlobal>

// What Qt's sockets do not offer, on the socket's native descriptor.

// Ends the sending direction of a connected TCP socket (a FIN), keeping the
// receiving one open. QTcpSocket has no half-close, and the level server needs
// one to drain what a client still sends without resetting the answer.
void shutdown_sending(qintptr descriptor);

// True when the peer has reset the connection (and the reset is still
// pending). Qt reads a reset as an orderly end of the data, which for an
// answer that runs until the close would pass a cut-off body as whole.
bool connection_reset(qintptr descriptor);
