// A copy that misbehaves on the wire, for the tests of what a bad peer can do to us: it answers
// discovery, pairing and profile requests like a copy, and then, as its mode says, never answers
// a Connect ("stall-connect"), answers everything late ("slow:MS"), or takes a picture only in
// part and hangs up ("cut-resource"). Reports "READY id port" like the test peer.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QUdpSocket>

class RoguePeer : public QObject
{
    Q_OBJECT
public:
    RoguePeer(const QString &mode, quint16 discoveryPort);

private:
    void answerDiscoveries();
    void accept();

    QString m_mode;
    int m_delayMs = 0;
    QString m_identifier;
    QUdpSocket m_discovery;
    QTcpServer m_server;
    QSocketNotifier m_stdin{0, QSocketNotifier::Read};
};
