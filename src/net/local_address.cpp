#include "local_address.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QUdpSocket>

QString local_ipv4_address()
{
    // Connecting a UDP socket sends nothing; it only makes the system pick the
    // route to a public address, and with it our address on that route.
    QUdpSocket probe;
    // The route is the system's own; asking for a proxy would only start the
    // system's proxy lookup, thread and all.
    probe.setProxy(QNetworkProxy::NoProxy);
    probe.connectToHost(QHostAddress(QStringLiteral("1.1.1.1")), 80);
    const QHostAddress local = probe.localAddress();
    if (probe.state() != QAbstractSocket::ConnectedState
        || local.protocol() != QAbstractSocket::IPv4Protocol || local.isNull()
        || local == QHostAddress(QHostAddress::AnyIPv4))
        return QStringLiteral("127.0.0.1");
    return local.toString();
}
