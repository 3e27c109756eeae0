// A copy that misbehaves on the wire, for the tests of what a bad peer can do to us: it answers
// discovery, pairing and profile requests like a copy, and then, as its mode says, never answers
// a Connect ("stall-connect"), answers everything late ("slow:MS"), takes a picture only in part
// and hangs up ("cut-resource"), or speaks under another copy's identifier from an address of
// its own, 127.0.0.2 ("as:IDENTIFIER"). Reports "READY id port" like the test peer.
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
    // Where answers to discoveries go out from.
    QUdpSocket m_answers;
    QTcpServer m_server;
    QSocketNotifier m_stdin{0, QSocketNotifier::Read};
};
