// The picture exchange of the whole program with a peer process on loopback: the send dialog,
// discovery and the peer list, sending the centre picture and receiving one.
#include "exchange/setsend1.h"
#include "hostilehost.h"
#include "peerprocess.h"
#include "platform/core/busywait.h"
#include "platform/core/messagebox.h"
#include "platform/core/modalshow.h"
#include "platform/core/platformerror.h"
#include "platform/core/workerpool.h"
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"
#include "tests/support/recordingseams.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"
#include "tools/control1.h"

#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace {

using platform::scene::Material;

using testsupport::app;

// Dereferences the global form pointer, so it is only usable between init(), which creates the
// forms, and cleanup(), which ends the program.
TGlintwave1 &show()
{
    return *Glintwave1;
}

using testsupport::raisedMessage;

// Every pixel gets the same colour, so reading any one pixel (as colourOf does) gives back exactly
// the colour passed in; the default size is 6x4.
QImage filled(QRgb colour, int width = 6, int height = 4)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// A picture that does not compress, so that its PNG has some size.
QImage noise(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    return picture;
}

QRgb colourOf(const Material &material)
{
    // Returns 0 for a material without a texture and otherwise the top-left pixel. Textures in
    // these tests come from filled(), so one pixel stands for the whole picture, and 0 never
    // equals any of their colours because all of them have alpha 0xFF.
    return material.texture().isNull() ? 0 : material.texture().pixel(0, 0);
}

// Shows the dialog as the desktop would and leaves it open for the test.
struct OpenDialog final : ScriptedModalShow
{
    // With leaveOpen set, the dialog stays shown after ModalShow returns, so a test can click its
    // buttons afterwards; a script, if given, runs while it is shown.
    OpenDialog() { leaveOpen = true; }
};

} // namespace

// Qt Test runs each private slot as a test between init() and cleanup(); a slot with a _data twin
// runs once for each row that the twin adds.
class ExchangeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // bounded() excludes its upper end, so the port lies in 20000..59999. A random port per
        // run makes it less likely to clash with another run on the same machine. Every
        // PeerProcess::start is given the same number.
        m_port = quint16(QRandomGenerator::global()->bounded(20000, 60000));
        // Set once, before the first init() creates the forms, so that every test in the run sees
        // the same value.
        qputenv("GLINT_TETHERING_PORT", QByteArray::number(m_port));
    }
    void init()
    {
        app().createForms();
        // A short discovery window keeps each FindNet round quick. The stall test replaces these
        // time-outs with scaled ones.
        show().TethMangr1.setDiscoveryWindowMs(250);
        show().TethMangr1.setTimeouts(3000, 10000);
        app().showMainForm();
        // Both timers are stopped so that the show cannot change the centre picture on its own
        // during a test; the tick test fires Timer1 by hand when it needs a tick.
        show().Timer1.setEnabled(false);
        show().Timer2.setEnabled(false);
        // Routes message boxes into m_messages, so that a test can read what would have been
        // shown; the list is cleared so each test starts empty.
        platform::core::MessageBox::install(&m_messages);
        m_messages.messages.clear();
    }
    void cleanup()
    {
        // The seams point at objects that belong to the test that just ran (each dialog is a
        // local), so they are reset before endProgram tears the forms down and the next init()
        // builds fresh ones.
        platform::core::MessageBox::install(nullptr);
        platform::core::ModalShow::install(nullptr);
        testsupport::endProgram();
    }

    void sendButtonShowsTheDialogWithOurProfileText()
    {
        QString label;
        OpenDialog dialog;
        // The script runs while the dialog is shown modally, so it captures the label as the user
        // would see it.
        dialog.script = [&] { label = SetSend1->Label1->text(); };
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        QVERIFY(SetSend1->isVisible());
        QCOMPARE(label, show().TetheringAppProfile1.text());
        // The profile text must be "GlintwaveApp1:" followed by a number from 0 to 149 with no
        // leading zero. For example, "GlintwaveApp1:77" matches, while "GlintwaveApp1:07" and
        // "GlintwaveApp1:150" do not.
        QVERIFY(
            QRegularExpression(QStringLiteral("^GlintwaveApp1:(0|[1-9][0-9]?|1[0-4][0-9])$")).match(label).hasMatch());
        QVERIFY(SetSend1->SendPictBtn->isEnabled());
        // Before any discovery the peer list is empty with nothing selected, yet Send is already
        // enabled.
        QCOMPARE(SetSend1->CMBUSERS->count(), 0);
        QCOMPARE(SetSend1->CMBUSERS->currentIndex(), -1);
    }

    void connectListsThePeer_data()
    {
        QTest::addColumn<QStringList>("peerArguments");
        // An empty argument list starts the peer with its defaults, which announce the profile
        // text "GlintwaveApp1:77" checked below.
        QTest::newRow("peer pairs without a password") << QStringList();
        QTest::newRow("peer asks for the pairing password")
            << QStringList{QStringLiteral("--password"), QStringLiteral("1234")};
    }
    void connectListsThePeer()
    {
        QFETCH(QStringList, peerArguments);
        PeerProcess peer;
        QVERIFY(peer.start(m_port, peerArguments));
        SetSend1->FindNetBtnClick(nullptr);
        // Searching disables Send straight away; it comes back only once a peer has been listed
        // and selected.
        QVERIFY(!SetSend1->SendPictBtn->isEnabled());
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        QCOMPARE(SetSend1->CMBUSERS->itemText(0), QStringLiteral("GlintwaveApp1:77"));
        QCOMPARE(SetSend1->CMBUSERS->currentIndex(), 0);
        QVERIFY(SetSend1->SendPictBtn->isEnabled());
        // Being listed is not enough. The profile behind entry 0 must also be connected, since
        // Send uses that connection.
        QVERIFY(show().TetheringAppProfile1.isConnected(SetSend1->peerProfile(0)));
    }

    void peerFilter_data()
    {
        QTest::addColumn<QString>("profileText");
        QTest::addColumn<bool>("listed");
        // The listing is a case-sensitive check on the first 13 characters: "GlintwaveApp1" and
        // "GlintwaveApp1-x" pass, while the 12-character "GlintwaveApp" and "glintwaveApp1:4"
        // fail.
        QTest::newRow("exactly GlintwaveApp1") << QStringLiteral("GlintwaveApp1") << true;
        QTest::newRow("anything after the 13 characters") << QStringLiteral("GlintwaveApp1-x") << true;
        QTest::newRow("only the first 12 characters") << QStringLiteral("GlintwaveApp") << false;
        QTest::newRow("other letter case") << QStringLiteral("glintwaveApp1:4") << false;
    }
    void peerFilter()
    {
        QFETCH(QString, profileText);
        QFETCH(bool, listed);
        PeerProcess peer;
        QVERIFY(peer.start(m_port, {QStringLiteral("--profile"), profileText}));
        SetSend1->FindNetBtnClick(nullptr);
        // remoteProfiles counts every discovered profile whether or not it passes the filter.
        // Waiting for it means a missing list entry below is due to the filter, not to discovery
        // still running.
        QVERIFY(testsupport::waitUntil([] { return show().TethMangr1.remoteProfiles().count() == 1; }));
        QCOMPARE(SetSend1->CMBUSERS->count(), listed ? 1 : 0);
        QCOMPARE(SetSend1->CMBUSERS->currentIndex(), listed ? 0 : -1);
        QCOMPARE(SetSend1->SendPictBtn->isEnabled(), listed);
    }

    void onlyTheExactManagerTextIsPaired_data()
    {
        QTest::addColumn<QString>("managerText");
        QTest::newRow("other letter case") << QStringLiteral("glintwave");
        QTest::newRow("trailing blank") << QStringLiteral("Glintwave ");
    }
    void onlyTheExactManagerTextIsPaired()
    {
        QFETCH(QString, managerText);
        PeerProcess peer;
        QVERIFY(peer.start(m_port, {QStringLiteral("--manager-text"), managerText}));
        SetSend1->FindNetBtnClick(nullptr);
        // Send being enabled again marks the end of the discovery round even though nothing was
        // listed.
        QVERIFY(testsupport::waitUntil([] { return SetSend1->SendPictBtn->isEnabled(); }));
        // No pairing was even asked for.
        QCOMPARE(show().TethMangr1.requestsInFlight(), 0);
        QCOMPARE(show().TethMangr1.pairedManagers().count(), 0);
        QCOMPARE(SetSend1->CMBUSERS->count(), 0);
        QVERIFY(SetSend1->SendPictBtn->isEnabled());
    }

    void sendDeliversTheCentrePicture_data()
    {
        QTest::addColumn<bool>("textInCentre");
        QTest::addColumn<QString>("currentPath");
        QTest::addColumn<QRgb>("expectedColour");
        // Material i+1 gets red 0x10*(i+1): LightMaterialSource1 is 0xFF100000 and
        // LightMaterialSource7 is 0xFF700000. The cube row therefore expects the centre to be
        // Source1, and the text row expects the front of the 3D text to be Source7.
        QTest::newRow("cube, empty path") << false << QString() << QRgb(0xFF100000);
        QTest::newRow("3D text sends its front, path with a bar")
            << true << QStringLiteral("a|b.jpg") << QRgb(0xFF700000);
    }
    void sendDeliversTheCentrePicture()
    {
        QFETCH(bool, textInCentre);
        QFETCH(QString, currentPath);
        QFETCH(QRgb, expectedColour);
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        Material *materials[] = {&show().LightMaterialSource1, &show().LightMaterialSource2,
                                 &show().LightMaterialSource3, &show().LightMaterialSource4,
                                 &show().LightMaterialSource5, &show().LightMaterialSource6,
                                 &show().LightMaterialSource7};
        for (int i = 0; i < 7; ++i)
            materials[i]->setTexture(filled(qRgb(0x10 * (i + 1), 0, 0), 9, 5));
        if (textInCentre)
            show().Text3D1DblClick(nullptr);
        show().CURRENT_PATH = currentPath;

        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        SetSend1->SendPictBtnClick(nullptr);
        QVERIFY(!SetSend1->isVisible());
        const QString description = QStringLiteral("PictureGlintwaveApp1:77|") + currentPath;
        // The peer reports "RESOURCE <percent-encoded description> <field> <width>x<height>
        // <colour in hex>". The third field is not checked here.
        const QStringList received = peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' '));
        QCOMPARE(received.size(), 5);
        QCOMPARE(QUrl::fromPercentEncoding(received.at(1).toLatin1()), description);
        QCOMPARE(received.at(3), QStringLiteral("9x5"));
        // QString::number(…, 16) writes lower-case hex without a prefix; for example, 0xFF100000
        // becomes "ff100000", which is the form the peer prints.
        QCOMPARE(received.at(4), QString::number(expectedColour, 16));
    }

    void sendSendsTheCentrePictureOfTheMomentSendIsPressed_data()
    {
        QTest::addColumn<bool>("putOnByTheShow");
        // One row changes the centre the way the show does (LoadPicture); the other replaces the
        // texture behind the show's back. In both, the send must carry the newer 7x3 picture.
        QTest::addRow("a picture put on while the dialog is open") << true;
        QTest::addRow("a texture changed without the show") << false;
    }
    void sendSendsTheCentrePictureOfTheMomentSendIsPressed()
    {
        QFETCH(bool, putOnByTheShow);
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        show().LightMaterialSource1.setTexture(filled(0xFF110000, 9, 5));

        // The dialog starts encoding the picture on the centre as it opens.
        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        // Waiting lets the encode started when the dialog opened finish with the old 9x5 picture,
        // so a send that reused that finished result would deliver 9x5 and fail the checks below.
        platform::core::WorkerPool::pictures().waitForDone();
        if (putOnByTheShow) {
            testsupport::Sandbox sandbox;
            const QString path = sandbox.filePath(QStringLiteral("new.png"));
            QVERIFY(filled(0xFF220000, 7, 3).save(path));
            show().LoadPicture(path);
        } else {
            show().LightMaterialSource1.setTexture(filled(0xFF220000, 7, 3));
        }
        SetSend1->SendPictBtnClick(nullptr);
        const QStringList received = peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' '));
        QCOMPARE(received.size(), 5);
        QCOMPARE(received.at(3), QStringLiteral("7x3"));
        QCOMPARE(received.at(4), QString::number(0xFF220000u, 16));
    }

    void aTickWhileSendWaitsForItsEncodeLeavesThatEncodeToRun()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        show().LightMaterialSource1.setTexture(filled(0xFF110000, 9, 5));
        testsupport::Sandbox sandbox;
        // Both slots name the same 0xFF220000 file, and with CURPATH_CTN at 0, prepareNextPicture
        // loads the picture that the next Timer1 tick puts on the centre. The pool wait makes sure
        // that load has finished before the workers are blocked.
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("tick.png")), 0xFF220000);
        show().PICTURE_ARR[1] = show().PICTURE_ARR[0];
        show().PICTURE_CTN = 2;
        show().CURPATH_CTN = 0;
        show().prepareNextPicture();
        platform::core::WorkerPool &pool = platform::core::WorkerPool::pictures();
        pool.waitForDone();

        QSemaphore open;
        QString sendError;
        bool ran = false;
        {
            // Send waits for the encode that the dialog queued behind other work; the tick puts a
            // new picture on the centre meanwhile, and the dialog encodes that one ahead too.
            testsupport::HeldWorkers held([&] {
                show().Timer1.fire();
                // Releasing one permit per worker frees every blocking task queued below, so the
                // send's encode can run.
                open.release(pool.threads());
            });
            for (int i = 0; i < pool.threads(); ++i)
                pool.start([&open] { open.acquire(); }, nullptr);
            OpenDialog dialog;
            platform::core::ModalShow::install(&dialog);
            Control1->SendBtnClick(nullptr);
            sendError = raisedMessage([] { SetSend1->SendPictBtnClick(nullptr); });
            ran = held.ran();
            // If the callback never ran, nothing would have released the blocked workers;
            // releasing them here keeps the pool from staying blocked once this scope ends.
            if (!ran)
                open.release(pool.threads());
        }
        QVERIFY(ran);
        QCOMPARE(sendError, QString());
        // The tick did change the centre to 0xFF220000, yet the peer must still receive the 9x5
        // 0xFF110000 picture that was on the centre when Send was pressed.
        QCOMPARE(colourOf(show().LightMaterialSource1), QRgb(0xFF220000));
        const QStringList received = peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' '));
        QCOMPARE(received.size(), 5);
        QCOMPARE(received.at(3), QStringLiteral("9x5"));
        QCOMPARE(received.at(4), QString::number(0xFF110000u, 16));
    }

    void sendIsRefused_data()
    {
        QTest::addColumn<bool>("emptyPicture");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        // With no peer found, nothing is selected: the click raises "Argument out of range", shows
        // no message box and leaves the dialog open.
        QTest::newRow("no peer selected") << false << QStringLiteral("Argument out of range") << QString();
        QTest::newRow("no picture on the centre")
            << true << QString() << QStringLiteral("Please, Select a Photo before Sending");
    }
    void sendIsRefused()
    {
        QFETCH(bool, emptyPicture);
        QFETCH(QString, error);
        QFETCH(QString, message);
        if (emptyPicture)
            show().LightMaterialSource1.setTexture(QImage());
        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        QCOMPARE(raisedMessage([] { SetSend1->SendPictBtnClick(nullptr); }), error);
        QCOMPARE(m_messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // The dialog stays open exactly when an error was raised.
        QCOMPARE(SetSend1->isVisible(), !error.isEmpty());
    }

    void receivingPutsThePictureOnTheCentre_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("taken");
        // A hint from another copy's send is taken like any other. Hints beginning with "File" or
        // "Media" are skipped case-sensitively, so "file" and "Fil" are still taken.
        QTest::newRow("a copy's send description") << QStringLiteral("PictureGlintwaveApp1:5|x.jpg") << true << true;
        QTest::newRow("File prefix ignored") << QStringLiteral("Filename") << true << false;
        QTest::newRow("Media prefix ignored") << QStringLiteral("MediaPlayer") << true << false;
        QTest::newRow("lower-case file taken") << QStringLiteral("file") << true << true;
        QTest::newRow("three characters taken") << QStringLiteral("Fil") << true << true;
        // Text that does not decode is neither taken nor acknowledged.
        QTest::newRow("no picture: not acknowledged") << QStringLiteral("Picture") << false << false;
    }
    void receivingPutsThePictureOnTheCentre()
    {
        QFETCH(QString, hint);
        QFETCH(bool, picture);
        QFETCH(bool, taken);
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        testsupport::Sandbox sandbox;
        const QString file = sandbox.filePath(QStringLiteral("sent.png"));
        if (picture) {
            QVERIFY(filled(0xFF00CC00, 12, 8).save(file));
        } else {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("this is no picture");
        }
        show().LightMaterialSource1.setTexture(filled(0xFF0000CC));
        const QString pathBefore = show().CURRENT_PATH;

        // The hint is percent-encoded so that it stays a single space-separated word in the peer's
        // command.
        peer.command(QStringLiteral("send %1 %2").arg(QString::fromLatin1(QUrl::toPercentEncoding(hint)), file));
        // The receiver acknowledges only what it could use.
        QCOMPARE(peer.waitForLine(QStringLiteral("SENT ")).left(6),
                 picture ? QStringLiteral("SENT 1") : QStringLiteral("SENT 0"));
        QCOMPARE(colourOf(show().LightMaterialSource1), taken ? QRgb(0xFF00CC00) : QRgb(0xFF0000CC));
        if (taken)
            QCOMPARE(show().LightMaterialSource1.texture().size(), QSize(12, 8));
        // Receiving never changes the current path, and it leaves SHAPE_FLG at 0.
        QCOMPARE(show().CURRENT_PATH, pathBefore);
        QCOMPARE(show().SHAPE_FLG, 0);
    }

    void aReceivedPictureCoversAllOfTheTextsMaterials()
    {
        // With the 3D text on the centre, a received picture goes onto the three materials that
        // the text uses, Source2, Source3 and Source7, and Source1 keeps its 0xFF000001.
        show().Text3D1DblClick(nullptr);
        for (Material *material : {&show().LightMaterialSource2, &show().LightMaterialSource3,
                                   &show().LightMaterialSource7, &show().LightMaterialSource1})
            material->setTexture(filled(0xFF000001));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        filled(0xFFABCDEF).save(&buffer, "PNG");
        // The handler is called directly with an empty description, so no peer process is needed.
        show().TetheringAppProfile1ResourceReceived(nullptr, {QString(), png});
        QCOMPARE(colourOf(show().LightMaterialSource7), QRgb(0xFFABCDEF));
        QCOMPARE(colourOf(show().LightMaterialSource2), QRgb(0xFFABCDEF));
        QCOMPARE(colourOf(show().LightMaterialSource3), QRgb(0xFFABCDEF));
        QCOMPARE(colourOf(show().LightMaterialSource1), QRgb(0xFF000001));
    }

    void aPictureReceivedWhileAnotherDecodesStaysOn()
    {
        const auto pngOf = [](QRgb colour) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            filled(colour).save(&buffer, "PNG");
            return png;
        };
        show().LightMaterialSource1.setTexture(filled(0xFF000003));
        {
            // The second picture arrives while the first decodes: it came later and stays on.
            testsupport::HeldWorkers held([&] {
                // This second delivery runs while the first one's decode is held, so it arrives
                // later but could finish first.
                show().TetheringAppProfile1ResourceReceived(nullptr, {QStringLiteral("Picture"), pngOf(0xFF222222)});
            });
            // Neither delivery may raise. The final colour 0xFF222222 shows that the picture that
            // came later stays on, even though the earlier decode finished after it.
            QVERIFY(raisedMessage([&] {
                        show().TetheringAppProfile1ResourceReceived(nullptr,
                                                                    {QStringLiteral("Picture"), pngOf(0xFF111111)});
                    }).isEmpty());
            QVERIFY(held.ran());
        }
        QCOMPARE(colourOf(show().LightMaterialSource1), QRgb(0xFF222222));
    }

    void anUndecodableStreamChangesNothing()
    {
        show().LightMaterialSource1.setTexture(filled(0xFF000002));
        // Bytes that are no PNG raise a message, and the centre keeps 0xFF000002.
        QVERIFY(!raisedMessage([] {
                     show().TetheringAppProfile1ResourceReceived(nullptr, {QStringLiteral("Picture"), "no png"});
                 }).isEmpty());
        QCOMPARE(colourOf(show().LightMaterialSource1), QRgb(0xFF000002));
    }

    void connectWhileTheShowIsHiddenReportsTheDisabledManager()
    {
        // With the show closed, the tethering manager is disabled, so FindNet raises the manager's
        // identifier in its message instead of searching.
        show().close();
        QVERIFY(!show().isVisible());
        QCOMPARE(raisedMessage([] { SetSend1->FindNetBtnClick(nullptr); }),
                 QStringLiteral("Manager %1 is disabled").arg(show().TethMangr1.identifier()));
        QCOMPARE(SetSend1->CMBUSERS->count(), 0);
        QVERIFY(!SetSend1->SendPictBtn->isEnabled());
    }

    void anotherCopyClosingRebuildsTheList()
    {
        PeerProcess first;
        PeerProcess second;
        QVERIFY(first.start(m_port, {QStringLiteral("--profile"), QStringLiteral("GlintwaveApp1:1")}));
        QVERIFY(second.start(m_port, {QStringLiteral("--profile"), QStringLiteral("GlintwaveApp1:2")}));
        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 2; }));
        // Selecting the second entry means the rebuilt list cannot simply keep index 0 from
        // before.
        SetSend1->CMBUSERS->setCurrentIndex(1);
        first.command(QStringLiteral("disable"));
        // The first copy's "disable" removes it. The list is made again from the single remaining
        // peer, which ends up selected and keeps Send enabled.
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        QCOMPARE(SetSend1->CMBUSERS->itemText(0), QStringLiteral("GlintwaveApp1:2"));
        QCOMPARE(SetSend1->CMBUSERS->currentIndex(), 0);
        QVERIFY(SetSend1->SendPictBtn->isEnabled());
    }

    void aPeerThatStallsOrCutsOffLeavesTheWindowsAnswering_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QString>("sendError");
        // The stalls are at least 1.5 times the bar below: a wait that froze the windows fails.
        QTest::newRow("Connect never answered") << QStringLiteral("stall-connect") << false << QString();
        QTest::newRow("every answer 1.5 s late")
            << QStringLiteral("slow:%1").arg(testsupport::scaledTimeout(1500)) << true << QString();
        QTest::newRow("picture cut off part-way")
            << QStringLiteral("cut-resource") << true << QStringLiteral("The picture was not sent: ");
    }
    void aPeerThatStallsOrCutsOffLeavesTheWindowsAnswering()
    {
        QFETCH(QString, mode);
        QFETCH(bool, connects);
        QFETCH(QString, sendError);
        // Bar, stalls and the answer time-out grow together where everything runs slower (the
        // sanitizer builds), so that a loaded machine's longer gaps keep within the bar while a
        // frozen wait still shows the whole stall.
        const int bar = testsupport::scaledTimeout(1000);
        show().TethMangr1.setTimeouts(testsupport::scaledTimeout(3000), testsupport::scaledTimeout(10000));
        PeerProcess rogue;
        QVERIFY(rogue.start(m_port, {QStringLiteral("--rogue"), mode}));
        QVERIFY(show().isVisible());
        // A 300x300 noise picture gives a PNG large enough for the rogue peer to cut off in the
        // middle.
        show().LightMaterialSource1.setTexture(noise(300, 300));

        {
            // Discovery, pairing and the peer list's connects, which wait for the peer.
            testsupport::LoopLatencyProbe probe;
            SetSend1->FindNetBtnClick(nullptr);
            QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
            // Waiting until no busy-wait is active keeps the probe running until the last connect
            // has ended, not only until the entry appears.
            QVERIFY(testsupport::waitUntil([] { return !platform::core::BusyWait::active(); }));
            qInfo("%s: longest loop gap while listing the peer: %d ms", qPrintable(mode), probe.longestGapMs());
            // The probe records the longest gap between turns of the event loop; a gap longer than
            // the bar means the windows could not repaint.
            QVERIFY2(probe.longestGapMs() < bar, "the windows could not paint while the peer was waited for");
        }
        QCOMPARE(SetSend1->SendPictBtn->isEnabled(), connects);
        if (!connects)
            return;

        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        testsupport::LoopLatencyProbe probe;
        // Only the first sendError.size() characters are compared. With an empty expected text,
        // both sides are empty, so success is judged instead by the dialog closing.
        QCOMPARE(raisedMessage([] { SetSend1->SendPictBtnClick(nullptr); }).left(sendError.size()), sendError);
        qInfo("%s: longest loop gap while sending: %d ms", qPrintable(mode), probe.longestGapMs());
        QVERIFY2(probe.longestGapMs() < bar, "the windows could not paint while the picture was sent");
        // A failed send leaves the dialog open; a sent picture closes it.
        QCOMPARE(SetSend1->isVisible(), !sendError.isEmpty());
    }

    void twoCopiesSendingToEachOtherAtOnceBothSucceed()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        QVERIFY(testsupport::waitUntil([] { return SetSend1->SendPictBtn->isEnabled(); }));
        testsupport::Sandbox sandbox;
        const QString file = sandbox.filePath(QStringLiteral("theirs.png"));
        QVERIFY(noise(400, 300).save(file));
        show().LightMaterialSource1.setTexture(noise(500, 400));

        // The peer starts sending its 400x300 picture before we start ours.
        peer.command(QStringLiteral("send Picture ") + file);
        // Their picture reaches us while our loop does not run, so that it is taken while we wait
        // for them to take ours, and they wait for us.
        QVERIFY(!peer.waitForLineWithoutEvents(QStringLiteral("SENDING")).isEmpty());
        QThread::msleep(300);
        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        SetSend1->SendPictBtnClick(nullptr);
        QVERIFY(!SetSend1->isVisible());
        // Both directions must complete: they acknowledge ours as 500x400, and our centre ends up
        // with their 400x300 picture.
        QCOMPARE(peer.waitForLine(QStringLiteral("SENT ")).left(6), QStringLiteral("SENT 1"));
        QCOMPARE(peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' ')).value(3),
                 QStringLiteral("500x400"));
        QCOMPARE(show().LightMaterialSource1.texture().size(), QSize(400, 300));
    }

    void aPictureCutOffOnItsWayChangesNothing()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        testsupport::Sandbox sandbox;
        const QString file = sandbox.filePath(QStringLiteral("big.png"));
        QVERIFY(noise(300, 300).save(file));
        show().LightMaterialSource1.setTexture(filled(0xFF0000CC));
        // "sendcut" starts sending the picture and drops the connection part-way; "CUT" confirms
        // the cut happened.
        peer.command(QStringLiteral("sendcut Picture ") + file);
        QVERIFY(!peer.waitForLine(QStringLiteral("CUT ")).isEmpty());
        // The next whole picture still comes through: the cut one left nothing behind.
        peer.command(QStringLiteral("send Picture ") + file);
        QCOMPARE(peer.waitForLine(QStringLiteral("SENT ")).left(6), QStringLiteral("SENT 1"));
        // The whole picture that follows must replace the blue texture, so the cut transfer left
        // no partial state that blocks or corrupts it.
        QCOMPARE(show().LightMaterialSource1.texture().size(), QSize(300, 300));
    }

    void aHostileHostLocksNoPairedCopyOut()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        QVERIFY(show().TetheringAppProfile1.isConnected(SetSend1->peerProfile(0)));

        // Another host on the peer's network, with addresses of its own: it pairs with the peer
        // under 40 made-up identities, then holds connections to it from four of its addresses,
        // each having sent a header and then nothing, and opens them again as they are dropped.
        HostileHost hostile(peer.tcpPort());
        QList<QHostAddress> addresses;
        // Addresses 2 to 11 give ten distinct loopback addresses for the HostileHost to use.
        for (int n = 2; n < 12; ++n)
            addresses.append(HostileHost::loopback(n));
        // Every one of the 40 made-up identities must be paired by the peer; that is what fills
        // the peer's pairing state before the connections are held.
        QCOMPARE(hostile.pairStrangers(40, addresses).count(QStringLiteral("ok")), 40);
        hostile.holdConnections(addresses.mid(0, 4), 4);
        // Sending starts only after the HostileHost has tried all of its held connections, so our
        // send competes with them.
        QVERIFY(testsupport::waitUntil([&] { return hostile.allTried(); }));

        // Our Send, without a new Connect, still arrives.
        show().LightMaterialSource1.setTexture(filled(0xFF345678, 8, 6));
        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        // Send goes over the connection made at discovery, with no new FindNet, and must raise
        // nothing despite the held connections.
        QCOMPARE(raisedMessage([] { SetSend1->SendPictBtnClick(nullptr); }), QString());
        QVERIFY(!SetSend1->isVisible());
        QCOMPARE(peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' ')).value(3), QStringLiteral("8x6"));
    }

    void aClickBetweenTwoReceivedPicturesIsTaken()
    {
        // A window open while the pictures come, whose clicks each picture's decode holds off.
        QPushButton button(QStringLiteral("Click"));
        button.resize(80, 30);
        button.show();
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
        const auto click = [&button] {
            const QPointF centre = QRectF(button.rect()).center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(&button, new QMouseEvent(type, centre, button.mapToGlobal(centre),
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        };
        // The first picture's handler starts once all three are here; as it returns, the user clicks.
        int handled = 0;
        // Replaces the receive callback with a wrapper. The first call waits until the other two
        // pictures are queued, then every call passes the resource on to the show's own handler
        // and counts it.
        show().TetheringAppProfile1.setOnResourceReceived([&](const platform::tethering::Resource &resource) {
            if (handled == 0)
                testsupport::waitUntil([] { return show().TethMangr1.resourcesWaiting() == 2; });
            show().TetheringAppProfile1ResourceReceived(nullptr, resource);
            // The click is posted right after the first picture is handled; counting one click
            // below shows the loop ran between the decodes instead of holding the click back.
            if (++handled == 1)
                click();
        });

        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        testsupport::Sandbox sandbox;
        const QString file = sandbox.filePath(QStringLiteral("small.png"));
        QVERIFY(filled(0xFF00AA00, 3, 2).save(file));
        peer.command(QStringLiteral("sendmany 3 Picture ") + file);
        // MANY <acknowledged> ...
        QCOMPARE(peer.waitForLine(QStringLiteral("MANY ")).split(QLatin1Char(' ')).value(1), QStringLiteral("3"));
        QCOMPARE(handled, 3);
        QCOMPARE(clicks, 1);
        QCOMPARE(colourOf(show().LightMaterialSource1), QRgb(0xFF00AA00));
    }

    void aHostUnderAnotherCopysIdentifierTakesNoPeerFromUs_data()
    {
        QTest::addColumn<bool>("underOurs");
        QTest::newRow("it paired with the peer under our identifier first") << true;
        QTest::newRow("it paired with us under the peer's identifier and shut that down") << false;
    }
    void aHostUnderAnotherCopysIdentifierTakesNoPeerFromUs()
    {
        QFETCH(bool, underOurs);
        using platform::tethering::MessageKind;
        using platform::tethering::WireMessage;
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        // Another host, at an address of its own, speaks under an identifier that it was told.
        const QHostAddress host = HostileHost::loopback(2);
        // A missing answer is read as a negative acknowledgement, so a dropped connection counts
        // as a refusal instead of dereferencing an empty optional.
        const auto fromHost = [&](quint16 port, const WireMessage &request) {
            const std::optional<WireMessage> answer = HostileHost::request(port, request, host);
            return answer ? *answer : platform::tethering::ackMessage(false);
        };
        // The takeover counts as done only when pairing under the identifier answers "ok" and a
        // profiles request under it then gets a profiles reply.
        const auto takeOver = [&](quint16 port, const QString &identifier) {
            WireMessage use(MessageKind::ProfilesRequest);
            use.setText("manager", identifier);
            return fromHost(port, HostileHost::pairRequest(identifier)).text("status") == QLatin1String("ok") &&
                   fromHost(port, use).kind() == MessageKind::ProfilesReply;
        };
        if (underOurs)
            QVERIFY(takeOver(peer.tcpPort(), show().TethMangr1.identifier()));

        SetSend1->FindNetBtnClick(nullptr);
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 1; }));
        if (!underOurs) {
            const quint16 ourPort = show().TethMangr1.tcpPort();
            QVERIFY(takeOver(ourPort, peer.managerIdentifier()));
            // Clearing the selection first means that a selected entry after the shutdown can only
            // come from the list being rebuilt.
            SetSend1->CMBUSERS->setCurrentIndex(-1);
            WireMessage shutdown(MessageKind::Shutdown);
            shutdown.setText("manager", peer.managerIdentifier());
            // The host shuts down the peer's manager on our side using the identifier it paired
            // under; we accept this, but the rebuilt list must still hold the real peer.
            QVERIFY(fromHost(ourPort, shutdown).flag("ok"));
            // The list is made again from what is left: the peer, selected again.
            QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->currentIndex() == 0; }));
            QCOMPARE(SetSend1->CMBUSERS->count(), 1);
        }

        show().LightMaterialSource1.setTexture(filled(0xFF456789, 5, 3));
        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        QCOMPARE(raisedMessage([] { SetSend1->SendPictBtnClick(nullptr); }), QString());
        const QStringList received = peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' '));
        QCOMPARE(received.value(3), QStringLiteral("5x3"));
        // Both rows end with the 5x3 0xFF456789 picture reaching the real peer, so neither
        // takeover cost us that peer.
        QCOMPARE(received.value(4), QString::number(0xFF456789u, 16));
    }

    void aCopyUnderAnotherCopysIdentifierIsListedBesideIt()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        // Another host answers our discovery under the peer's identifier, from 127.0.0.2.
        PeerProcess impostor;
        QVERIFY(impostor.start(m_port, {QStringLiteral("--rogue"), QStringLiteral("as:") + peer.managerIdentifier()}));
        SetSend1->FindNetBtnClick(nullptr);
        // The impostor is not merged into the real peer's entry: both answers are listed, giving
        // two entries.
        QVERIFY(testsupport::waitUntil([] { return SetSend1->CMBUSERS->count() == 2; }));
        const int entry = SetSend1->CMBUSERS->findText(QStringLiteral("GlintwaveApp1:77"));
        QVERIFY(entry >= 0);
        QCOMPARE(SetSend1->peerProfile(entry).address, QHostAddress(QHostAddress::LocalHost));
        SetSend1->CMBUSERS->setCurrentIndex(entry);

        show().LightMaterialSource1.setTexture(filled(0xFF13579B, 4, 7));
        OpenDialog dialog;
        platform::core::ModalShow::install(&dialog);
        Control1->SendBtnClick(nullptr);
        QCOMPARE(raisedMessage([] { SetSend1->SendPictBtnClick(nullptr); }), QString());
        // The 4x7 picture reaching the real peer shows that the send used the selected entry's
        // address, not the impostor's.
        QCOMPARE(peer.waitForLine(QStringLiteral("RESOURCE ")).split(QLatin1Char(' ')).value(3), QStringLiteral("4x7"));
    }

private:
    // Chosen once per run in initTestCase and passed to every peer process.
    quint16 m_port = 0;
    // Installed in init() and removed in cleanup(); it collects the text of every message box that
    // a test would have shown.
    RecordingMessageBox m_messages;
};

GLINT_APP_TEST_MAIN(ExchangeTest)
#include "exchange_test.moc"
