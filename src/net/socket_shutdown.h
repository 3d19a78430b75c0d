#pragma once

#include <QtGlobal>

// Ends the sending direction of a connected TCP socket (a FIN), keeping the
// receiving one open. QTcpSocket has no half-close, and the level server needs
// one to drain what a client still sends without resetting the answer.
void shutdown_sending(qintptr descriptor);
