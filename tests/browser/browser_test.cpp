// The Internet picture browser in the whole program: the URL list and its file, leaving with
// Select or Close, the download preview against a local server, adding typed URLs, the preview
// cube's size, and the Tools window's Internet button taking the picture into the show.
#include "browser/geturl1.h"
#include "browser/urllistfile.h"
#include "platform/core/application.h"
#include "platform/core/busywait.h"
#include "platform/core/errorreport.h"
#include "platform/core/modalshow.h"
#include "platform/scene/animationclock.h"
#include "platform/view3d/sceneview.h"
#include "show/glintwave1.h"
#include "tests/platform/http/testhttpserver.h"
#include "tests/support/apptestmain.h"
#include "tests/support/recordingseams.h"
#include "tests/support/testsupport.h"
#include "tools/control1.h"
#include "tools/helpwin1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/mount.h>

namespace {

// The browser window through the global GetUrl1. Every test reaches the browser this way, between
// startProgram and endProgram.
TGetUrl1 &browser()
{
    return *GetUrl1;
}

// A 16 by 8 picture of one colour, so its middle pixel names it. The server routes serve these
// pictures.
QImage onePicture(QRgb colour)
{
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Reads the pixel at half width and half height, (8, 4) for a 16 by 8 picture. A null picture
// gives 0.
QRgb middleOf(const QImage &picture)
{
    return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2);
}

// The list's texts in row order, as the browser shows them and saves them.
QStringList entries()
{
    QStringList items;
    for (int row = 0; row < browser().ListBox1->count(); ++row)
        items.append(browser().ListBox1->item(row)->text());
    return items;
}

// Replaces the list's rows directly, without reading or writing any list file.
void setEntries(const QStringList &items)
{
    browser().ListBox1->clear();
    browser().ListBox1->addItems(items);
}

// Encodes text in the given UTF-16 byte order. The rows that need a byte-order mark put it in
// front themselves.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// A failed open is recorded as a test failure, but QVERIFY returns only from this helper.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened reads as "<missing>", so a comparison with the expected bytes fails
// instead of matching an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The UTF-8 byte-order mark that starts every list the rows below expect saved as UTF-8.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// A small tmpfs on a new folder, to run the disk full; unmounted when it goes. Mounting needs
// root; elsewhere the tests that use it are skipped.
class TmpfsMount
{
public:
    // Creates the folder, then tries to mount a tmpfs of the given size on it. m_mounted records
    // whether the mount worked, and callers skip when it did not.
    TmpfsMount(const QString &path, int bytes) : m_path(path)
    {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    // MNT_DETACH detaches the mount at once, even if a file on it is still open.
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }

    // Takes all the room but `bytes` with a filler file.
    void fillLeaving(qint64 bytes)
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        // Unbuffered, so each write reaches the filesystem and the loop sees the first short
        // write.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Writes 4096-byte blocks until one falls short, which on the small tmpfs means it is
        // full.
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        // Gives back `bytes` by shortening the filler. For example, 8192 leaves room for two
        // blocks.
        if (bytes > 0)
            QVERIFY(filler.resize(filler.size() - bytes));
    }

private:
    QString m_path;
    bool m_mounted = false;
};

// A click with the mouse on an entry, as the user gives it.
void clickEntry(int row)
{
    // Scrolled into view first, so the item's rectangle lies inside the viewport that receives the
    // click.
    QListWidgetItem *item = browser().ListBox1->item(row);
    browser().ListBox1->scrollToItem(item);
    QTest::mouseClick(browser().ListBox1->viewport(), Qt::LeftButton, {},
                      browser().ListBox1->visualItemRect(item).center());
}

// Sets the combo's edit text directly, then presses Return on the combo. The Return tests treat
// this as entering a URL.
void typeAndReturn(const QString &text)
{
    browser().CMBURL->setEditText(text);
    QTest::keyClick(browser().CMBURL, Qt::Key_Return);
}

} // namespace

// Each test starts the program afresh with both show timers off, and makes a sandbox with an app
// and a work folder. MACAPP_PATH points at app, where a sibling application's list is read first.
// ROOTPATH points at work, where the list is read otherwise and where the browser saves it on
// close.
class BrowserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The animation clock no longer runs on its own, so tests advance it. Reported errors and
    // modal shows go to recorders that the tests inspect.
    void initTestCase()
    {
        platform::scene::AnimationClock::instance().setAutoRun(false);
        platform::core::ErrorReport::install(&m_errors);
        platform::core::ModalShow::install(&m_modal);
        m_server.setRoute("/Pictures/Red01.JPG", TestHttpServer::picture(onePicture(0xFFFF0000)));
        m_server.setRoute("/blue.png", TestHttpServer::picture(onePicture(0xFF0000FF)));
        // A PNG under a photo's name: the data, not the extension, says what it is.
        m_server.setRoute("/Pictures/Green01.JPG", TestHttpServer::picture(onePicture(0xFF00FF00)));
        m_server.setRoute("/jpeg", TestHttpServer::picture(onePicture(0xFFFFFFFF), "JPEG"));
        m_server.setRoute("/moved", TestHttpServer::redirectTo(m_server.url(QStringLiteral("/blue.png"))));
        m_server.setRoute("/private", TestHttpServer::askForCredentials());
        m_server.setRoute("/text.html", TestHttpServer::status(200, "<html>no picture</html>"));
        m_server.setRoute("/empty", TestHttpServer::Response{});
        m_server.setRoute("/folder/", TestHttpServer::picture(onePicture(0xFFFF0000)));
        // The late route answers after a delay of 1500, and the stalled one stops after its first
        // 20. They drive the tests of painting during a download and of closing during one.
        TestHttpServer::Response late = TestHttpServer::picture(onePicture(0xFF00FFFF));
        late.delayMs = 1500;
        m_server.setRoute("/late.png", late);
        TestHttpServer::Response stalled = TestHttpServer::picture(onePicture(0xFF00FFFF));
        stalled.stallAfter = 20;
        m_server.setRoute("/stalled.png", stalled);
    }
    // The recorders are emptied and no modal script is left, so no earlier test's messages or
    // script reach this one.
    void init()
    {
        m_errors.messages.clear();
        m_modal.script = nullptr;
        m_modal.visits = 0;
        testsupport::startProgram();
        // Both timers are off, so slideshow and music ticks do not act while a test runs.
        Glintwave1->Timer1.setEnabled(false);
        Glintwave1->Timer2.setEnabled(false);
        m_sandbox = std::make_unique<testsupport::Sandbox>();
        QDir(m_sandbox->path()).mkpath(QStringLiteral("app"));
        QDir(m_sandbox->path()).mkpath(QStringLiteral("work"));
        // MACAPP_PATH ends with a slash and ROOTPATH does not. The tests build file paths as
        // folder + "/PictList.ini".
        Control1->MACAPP_PATH = m_sandbox->filePath(QStringLiteral("app/"));
        Control1->ROOTPATH = m_sandbox->filePath(QStringLiteral("work"));
    }
    // The program ends before the sandbox it writes into is removed.
    void cleanup()
    {
        testsupport::endProgram();
        m_sandbox.reset();
    }
    void cleanupTestCase()
    {
        platform::core::ModalShow::install(nullptr);
        platform::core::ErrorReport::install(nullptr);
    }

    // With no list file in either folder, the 85 built-in URLs show, sorted and without
    // duplicates, and the label shows ".". Closing saves them to work as UTF-8 with the mark and a
    // newline after each entry.
    void firstShowWithoutListFileKeepsTheDefaultList()
    {
        browser().showForm();
        const QStringList urls = entries();
        QCOMPARE(urls.size(), 85);
        QStringList names;
        for (const QString &url : urls) {
            QVERIFY2(url.startsWith(QLatin1String("http://www.glintwave.com/Pictures/")), qPrintable(url));
            const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][A-Za-z]+[0-9]{2}\\.JPG$")).match(name).hasMatch(),
                     qPrintable(name));
            names.append(name);
        }
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 85);
        // A show that read no list file keeps the preview white. Reading one sets 0xFF696969, as
        // the next tests check.
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), QRgb(0xFFFFFFFF));
        QCOMPARE(browser().Label2->text(), QStringLiteral("."));

        browser().close();
        QCOMPARE(readFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))),
                 kUtf8Mark + urls.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    void listFileIsReadAndWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QByteArray>("written");

        // Every row is read from app, then saved to work on close. The third column holds the
        // exact bytes written.
        QTest::addRow("no mark: read as UTF-8, written with the UTF-8 mark")
            << QByteArray("http://a/1.JPG\nhttp://a/2.JPG\n") << QStringList{"http://a/1.JPG", "http://a/2.JPG"}
            << kUtf8Mark + "http://a/1.JPG\nhttp://a/2.JPG\n";
        QTest::addRow("CR LF and lone CR end lines, written as LF")
            << QByteArray("a\r\nb\rc\r\n") << QStringList{"a", "b", "c"} << kUtf8Mark + "a\nb\nc\n";
        QTest::addRow("last line without a line end counts")
            << QByteArray("a\nb") << QStringList{"a", "b"} << kUtf8Mark + "a\nb\n";
        QTest::addRow("empty line is an empty entry")
            << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"} << kUtf8Mark + "a\n\nb\n";
        QTest::addRow("nothing is trimmed, duplicates stay")
            << QByteArray(" a \na\na\n") << QStringList{" a ", "a", "a"} << kUtf8Mark + " a \na\na\n";
        // The explicit length 8 keeps the zero byte. Reading stops at it, so "c" and "d" are
        // neither listed nor written back.
        QTest::addRow("U+0000 ends the text")
            << QByteArray("a\nb\0c\nd\n", 8) << QStringList{"a", "b"} << kUtf8Mark + "a\nb\n";
        QTest::addRow("UTF-8 mark with other letters")
            << kUtf8Mark + QStringLiteral("http://a/Zürich01.JPG\n").toUtf8()
            << QStringList{QStringLiteral("http://a/Zürich01.JPG")}
            << kUtf8Mark + QStringLiteral("http://a/Zürich01.JPG\n").toUtf8();
        // The file's own mark is kept on save, so a UTF-16 file stays UTF-16 in its byte order.
        // Only the line ends become LF.
        QTest::addRow("UTF-16 LE round trip")
            << QByteArray("\xFF\xFE") + utf16(QStringLiteral("a\r\nZürich\n"), QStringConverter::Utf16LE)
            << QStringList{"a", QStringLiteral("Zürich")}
            << QByteArray("\xFF\xFE") + utf16(QStringLiteral("a\nZürich\n"), QStringConverter::Utf16LE);
        QTest::addRow("UTF-16 BE round trip")
            << QByteArray("\xFE\xFF") + utf16(QStringLiteral("a\rb"), QStringConverter::Utf16BE)
            << QStringList{"a", "b"}
            << QByteArray("\xFE\xFF") + utf16(QStringLiteral("a\nb\n"), QStringConverter::Utf16BE);
        // UTF-16 keeps a lone surrogate as it is, so it saves back byte for byte.
        const QByteArray loneSurrogate("\xFF\xFE\x61\0\x00\xD8\n\0", 8);
        QTest::addRow("UTF-16 LE lone surrogate round trip")
            << loneSurrogate << QStringList{QStringLiteral("a") + QChar(0xD800)} << loneSurrogate;
        // An empty file gives an empty list, yet the save still writes the UTF-8 mark.
        QTest::addRow("empty file: empty list, written as the mark only") << QByteArray() << QStringList{} << kUtf8Mark;
        QTest::addRow("UTF-16 mark only: empty list, written as that mark only")
            << QByteArray("\xFE\xFF") << QStringList{} << QByteArray("\xFE\xFF");
    }
    // A selection set before showing is gone afterwards: reading the file leaves index -1.
    void listFileIsReadAndWrittenBack()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QByteArray, written);
        writeFile(m_sandbox->filePath(QStringLiteral("app/PictList.ini")), file);
        browser().ListBox1->setItemIndex(3);

        browser().showForm();
        QCOMPARE(entries(), expected);
        QCOMPARE(browser().ListBox1->itemIndex(), -1);
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), QRgb(0xFF696969));
        browser().close();
        QVERIFY(!browser().isVisible());
        QCOMPARE(readFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))), written);
        // No row, however odd, is reported as an error.
        QVERIFY(m_errors.messages.isEmpty());
    }

    // The edits saved on close go to work. The next show reads app/PictList.ini again and replaces
    // the edited list, so the file there never changes. The background goes back to 0xFF696969,
    // while the panel keeps the colour picked earlier.
    void listFileReplacesTheListOnEveryShow()
    {
        const QString readPath = m_sandbox->filePath(QStringLiteral("app/PictList.ini"));
        writeFile(readPath, "a\nb\n");
        browser().showForm();
        browser().ListBox1->setItemIndex(0);
        QTest::keyClick(browser().ListBox1, Qt::Key_Delete);
        browser().ListBox1->addItem(QStringLiteral("z"));
        browser().ColorPanel1->setColor(0xFF3366CC);
        browser().ColorPanel1Change(nullptr);
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), QRgb(0xFF3366CC));
        browser().close();
        QCOMPARE(readFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))), kUtf8Mark + "b\nz\n");

        browser().showForm();
        QCOMPARE(entries(), (QStringList{"a", "b"}));
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), QRgb(0xFF696969));
        QCOMPARE(browser().ColorPanel1->color(), QRgb(0xFF3366CC));
        QCOMPARE(readFile(readPath), QByteArray("a\nb\n"));
    }

    // Without a list file, the next show keeps the edited list from memory. After a restart the
    // built-in list is back until the show reads the work file saved on close.
    void editsStayForTheNextShowAndComeBackAtTheNextStart_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QRgb>("background");
        // Only a show that reads a list file dims the preview.
        QTest::addRow("next show: the list in memory") << false << QRgb(0xFFFFFFFF);
        QTest::addRow("next start of the program: the saved list") << true << QRgb(0xFF696969);
    }
    void editsStayForTheNextShowAndComeBackAtTheNextStart()
    {
        QFETCH(bool, restart);
        QFETCH(QRgb, background);
        browser().showForm();
        const QStringList before = entries();
        browser().ListBox1->setItemIndex(0);
        QTest::keyClick(browser().ListBox1, Qt::Key_Delete);
        browser().ListBox1->addItem(QStringLiteral("http://a/added.JPG"));
        browser().close();
        const QStringList edited = before.mid(1) + QStringList{QStringLiteral("http://a/added.JPG")};

        if (restart) {
            testsupport::endProgram();
            testsupport::startProgram();
            Control1->MACAPP_PATH = m_sandbox->filePath(QStringLiteral("app/"));
            Control1->ROOTPATH = m_sandbox->filePath(QStringLiteral("work"));
            QCOMPARE(entries(), before);
        }
        browser().showForm();
        QCOMPARE(entries(), edited);
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), background);
        QVERIFY(m_errors.messages.isEmpty());
    }

    void aColourPickedInThePanelSurvivesTheNextShow_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::addRow("no list saved before") << false;
        QTest::addRow("a list saved by an earlier run") << true;
    }
    // Clicking a third of the way across and half way down the colour square picks a colour that
    // is neither white nor the dim grey. It survives a close and the next show, even when the
    // first show read a list file.
    void aColourPickedInThePanelSurvivesTheNextShow()
    {
        QFETCH(bool, savedBefore);
        if (savedBefore)
            writeFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini")), "http://a/1.JPG\n");
        browser().showForm();
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), QRgb(savedBefore ? 0xFF696969 : 0xFFFFFFFF));
        QWidget *square = browser().ColorPanel1->quad();
        QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(square->width() / 3, square->height() / 2));
        const QRgb picked = browser().ColorPanel1->color();
        QVERIFY(picked != 0xFFFFFFFF && picked != 0xFF696969);
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), picked);
        browser().close();

        browser().showForm();
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), picked);
        QCOMPARE(browser().ColorPanel1->color(), picked);
    }

    void editsOutliveAFailedSaveAndTheNextShow_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("inSiblingsFolder");
        QTest::addRow("full disk") << true << false;
        QTest::addRow("read-only folder") << false << false;
        QTest::addRow("full disk, started in the sibling application's folder") << true << true;
        QTest::addRow("read-only folder, started in the sibling application's folder") << false << true;
    }
    // The saved list sits in the folder where the browser saves. A full tmpfs or a folder without
    // write permission makes the save fail. The close reports once that the file was left as it
    // was, and the edited list stays for the next show.
    void editsOutliveAFailedSaveAndTheNextShow()
    {
        QFETCH(bool, fullDisk);
        QFETCH(bool, inSiblingsFolder);
        std::unique_ptr<TmpfsMount> disk;
        QString folder = m_sandbox->filePath(QStringLiteral("work"));
        if (fullDisk) {
            disk = std::make_unique<TmpfsMount>(m_sandbox->filePath(QStringLiteral("disk")), 64 * 1024);
            if (!disk->mounted())
                QSKIP("cannot mount a small tmpfs here");
            folder = disk->path();
        }
        Control1->ROOTPATH = folder;
        if (inSiblingsFolder)
            Control1->MACAPP_PATH = folder + QLatin1Char('/');
        const QString path = folder + QStringLiteral("/PictList.ini");
        const QByteArray saved = kUtf8Mark + "http://a/old.JPG\n";
        writeFile(path, saved);
        const auto writable = QFile::permissions(folder);
        // The guard restores the folder's permissions when the test returns, QSKIP included, so
        // the sandbox can be removed.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, writable); });
        if (fullDisk) {
            disk->fillLeaving(0);
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            QFile probe(folder + QStringLiteral("/probe"));
            // If this user can still write into the folder, the read-only case cannot be made, so
            // it is skipped.
            if (probe.open(QIODevice::WriteOnly))
                QSKIP("this user writes into read-only folders");
        }

        browser().showForm();
        QCOMPARE(entries(), QStringList{QStringLiteral("http://a/old.JPG")});
        const QStringList edited{QStringLiteral("http://a/old.JPG"), QStringLiteral("http://a/new.JPG")};
        setEntries(edited);
        browser().close();
        QCOMPARE(m_errors.messages.size(), 1);
        QVERIFY2(m_errors.messages.first().contains(QLatin1String("left as it was")),
                 qPrintable(m_errors.messages.first()));

        // The second show neither reads the old file back nor reports again. The edits stay in the
        // list and the file keeps its first bytes.
        browser().showForm();
        QCOMPARE(entries(), edited);
        QCOMPARE(readFile(path), saved);
        QCOMPARE(m_errors.messages.size(), 1);
    }

    void siblingApplicationsListWinsOverTheSavedOne()
    {
        writeFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini")), "saved\n");
        writeFile(m_sandbox->filePath(QStringLiteral("app/PictList.ini")), "sibling\n");
        browser().showForm();
        QCOMPARE(entries(), QStringList{QStringLiteral("sibling")});
    }

    void listFileThatIsNotReadIsReportedOnceAndKept_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        QByteArray big;
        // Adds one line at a time until the content is just over UrlListFile::kMaxBytes.
        while (big.size() <= UrlListFile::kMaxBytes)
            big += "http://a/LakeTahoe01.JPG\n";
        const QByteArray latin1("http://a/Caf\xE9.JPG\n");
        const QString noMark = QStringLiteral("not valid UTF-8, which a list without a byte-order mark must be");

        QTest::addRow("saved list over the size limit") << "work" << big << "more than the 4 MB";
        QTest::addRow("sibling application's list over the size limit") << "app" << big << "more than the 4 MB";
        QTest::addRow("saved list in Latin-1") << "work" << latin1 << noMark;
        QTest::addRow("sibling application's list in Latin-1") << "app" << latin1 << noMark;
        QTest::addRow("no text at all") << "work" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << noMark;
        QTest::addRow("UTF-8 cut inside a letter") << "work" << QByteArray("http://a/Z\xC3") << noMark;
        QTest::addRow("bad bytes after U+0000") << "work" << QByteArray("a\n\0\xE9", 4) << noMark;
        // A valid UTF-8 mark does not excuse the Latin-1 byte after it, and the message names the
        // mark's encoding.
        QTest::addRow("UTF-8 mark before a Latin-1 byte")
            << "work" << kUtf8Mark + latin1 << "not valid UTF-8, which its byte-order mark says it is";
        QTest::addRow("UTF-16 with a lone last byte")
            << "work" << QByteArray("\xFF\xFE\x61\0\n\0b", 7) << "not valid UTF-16 LE, which its byte-order mark";
    }
    // A refused file leaves the built-in 85 entries and a white preview, and one error names its
    // path and the reason. The file's bytes never change. A refused app file does not stop the
    // close from saving to work.
    void listFileThatIsNotReadIsReportedOnceAndKept()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        const QString path = m_sandbox->filePath(folder + QStringLiteral("/PictList.ini"));
        writeFile(path, file);
        browser().showForm();
        const QStringList before = entries();
        QCOMPARE(before.size(), 85);

        QCOMPARE(m_errors.messages.size(), 1);
        const QString &message = m_errors.messages.first();
        QVERIFY2(message.contains(path) && message.contains(told) &&
                     message.contains(QLatin1String("It was not read and is left as it is")),
                 qPrintable(message));
        QCOMPARE(browser().Viewport3D1Scene.backgroundColor(), QRgb(0xFFFFFFFF));
        browser().ListBox1->setItemIndex(0);
        QTest::keyClick(browser().ListBox1, Qt::Key_Delete);
        browser().close();
        QCOMPARE(readFile(path), file);
        QCOMPARE(m_errors.messages.size(), 1);
        // Where the refused file is not the one saved on close, the close saves as ever.
        if (folder == QLatin1String("app")) {
            QCOMPARE(readFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))),
                     kUtf8Mark + before.mid(1).join(QLatin1Char('\n')).toUtf8() + '\n');
            return;
        }

        // Later visits neither read the saved file again nor replace it.
        browser().showForm();
        QCOMPARE(entries(), before.mid(1));
        browser().close();
        QCOMPARE(readFile(path), file);
        QCOMPARE(m_errors.messages.size(), 1);
    }

    void listFileThatCannotBeWrittenIsReportedAndLosesNothing_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addRow("working folder gone") << false;
        QTest::addRow("a folder where the file goes") << true;
    }
    // The save fails either because ROOTPATH names a missing folder or because a folder takes the
    // file's name. The window still closes, one error names PictList.ini, the list keeps its
    // entry, and the folder's contents stay.
    void listFileThatCannotBeWrittenIsReportedAndLosesNothing()
    {
        QFETCH(bool, folderInItsPlace);
        if (folderInItsPlace)
            QDir(m_sandbox->path()).mkpath(QStringLiteral("work/PictList.ini/kept"));
        else
            Control1->ROOTPATH = m_sandbox->filePath(QStringLiteral("missing"));
        browser().showForm();
        setEntries({QStringLiteral("http://a/1.JPG")});
        browser().close();

        QVERIFY(!browser().isVisible());
        QCOMPARE(m_errors.messages.size(), 1);
        QVERIFY2(m_errors.messages.first().contains(QLatin1String("PictList.ini")),
                 qPrintable(m_errors.messages.first()));
        QCOMPARE(entries(), QStringList{QStringLiteral("http://a/1.JPG")});
        if (folderInItsPlace)
            QVERIFY(QFileInfo::exists(m_sandbox->filePath(QStringLiteral("work/PictList.ini/kept"))));
    }

    void writeThatDoesNotReachTheDiskFails_data()
    {
        QTest::addColumn<int>("bytes");
        // Under the file's buffer only the flush fails; over it the write falls short.
        QTest::addRow("small list") << 4375;
        QTest::addRow("list over the file's buffer") << 200000;
    }
    // Every write to /dev/full fails for lack of space, so writeAll must return false for both
    // sizes.
    void writeThatDoesNotReachTheDiskFails()
    {
        QFETCH(int, bytes);
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full here");
        QVERIFY(!UrlListFile::writeAll(full, QByteArray(bytes, 'x')));
    }

    void fullDiskKeepsTheSavedListByteForByte_data()
    {
        QTest::addColumn<int>("entryCount");
        QTest::addColumn<int>("roomLeft");
        QTest::addRow("small list, disk full") << 3 << 0;
        QTest::addRow("large list, disk full") << 3000 << 0;
        QTest::addRow("large list, room for part of it") << 3000 << 8192;
    }
    // A saved list of at least 4375 bytes sits on a 512 KiB tmpfs that is then filled, leaving
    // either nothing or room for part of the new list. The close must fail, leave the old bytes,
    // and report the system's "No space left on device" reason together with the path.
    void fullDiskKeepsTheSavedListByteForByte()
    {
        QFETCH(int, entryCount);
        QFETCH(int, roomLeft);
        TmpfsMount disk(m_sandbox->filePath(QStringLiteral("disk")), 512 * 1024);
        if (!disk.mounted())
            QSKIP("cannot mount a small tmpfs here");
        Control1->ROOTPATH = disk.path();
        const QString path = disk.path() + QStringLiteral("/PictList.ini");
        QByteArray saved = kUtf8Mark;
        // Lines are added until the saved list reaches 4375 bytes.
        for (int i = 0; saved.size() < 4375; ++i)
            saved += QByteArray("http://www.glintwave.com/Pictures/Saved") + QByteArray::number(i) + ".JPG\n";
        writeFile(path, saved);
        disk.fillLeaving(roomLeft);

        QStringList list;
        for (int i = 0; i < entryCount; ++i)
            list.append(QStringLiteral("http://www.glintwave.com/Pictures/New%1.JPG").arg(i));
        browser().showForm();
        setEntries(list);
        browser().close();

        QVERIFY(!browser().isVisible());
        QCOMPARE(readFile(path), saved);
        // Only the saved list and the filler remain, so the failed save left no file of its own
        // behind.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(m_errors.messages.size(), 1);
        const QString &message = m_errors.messages.first();
        QVERIFY2(message.contains(path) && message.contains(QLatin1String("No space left on device")) &&
                     message.contains(QLatin1String("left as it was")),
                 qPrintable(message));
    }

    void keysInTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("left");
        // Row 1 is selected, so Delete removes "b".
        QTest::addRow("Delete removes the selected entry") << int(Qt::Key_Delete) << 0 << 1 << QStringList{"a", "c"};
        // Shift and Control together still delete, here the selected first entry.
        QTest::addRow("modifiers do not matter")
            << int(Qt::Key_Delete) << int(Qt::ShiftModifier | Qt::ControlModifier) << 0 << QStringList{"b", "c"};
        QTest::addRow("Backspace removes nothing") << int(Qt::Key_Backspace) << 0 << 1 << QStringList{"a", "b", "c"};
        QTest::addRow("Delete without selection removes nothing")
            << int(Qt::Key_Delete) << 0 << -1 << QStringList{"a", "b", "c"};
        // Their character codes are those of Delete (46) and of the arrow keys (37 to 40).
        QTest::addRow("full stop removes nothing") << int(Qt::Key_Period) << 0 << 1 << QStringList{"a", "b", "c"};
        QTest::addRow("keypad full stop removes nothing")
            << int(Qt::Key_Period) << int(Qt::KeypadModifier) << 1 << QStringList{"a", "b", "c"};
        QTest::addRow("percent sign removes nothing") << int(Qt::Key_Percent) << 0 << 1 << QStringList{"a", "b", "c"};
    }

    // Typing a URL full of full stops into the list removes nothing. The unchanged list is what
    // the close saves.
    void typingAUrlIntoTheListRemovesNothing()
    {
        browser().showForm();
        setEntries({"a", "b", "c"});
        browser().ListBox1->setItemIndex(1);
        QTest::keyClicks(browser().ListBox1, QStringLiteral("http://www.example.com/a.b.c.JPG"));
        QCOMPARE(entries(), (QStringList{"a", "b", "c"}));
        browser().close();
        QCOMPARE(readFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))), kUtf8Mark + "a\nb\nc\n");
    }
    void keysInTheList()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, selected);
        QFETCH(QStringList, left);
        browser().showForm();
        setEntries({"a", "b", "c"});
        browser().ListBox1->setItemIndex(selected);
        // Whatever the key, the label keeps "." and no preview is started.
        QTest::keyClick(browser().ListBox1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(entries(), left);
        QCOMPARE(browser().Label2->text(), QStringLiteral("."));
    }

    void leavingSetsTheOutcome_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("cancelled");
        QTest::addRow("Select") << "select" << false;
        QTest::addRow("Close button") << "close" << true;
        QTest::addRow("close box") << "box" << true;
    }
    // Showing the browser sets CANCEL_FLG and takes the show's background as its fill colour. Only
    // Select clears the flag, and every way out saves the list to work.
    void leavingSetsTheOutcome()
    {
        QFETCH(QString, way);
        QFETCH(bool, cancelled);
        Glintwave1->Form3D.setBackgroundColor(0xFF224466);
        Glintwave1->CANCEL_FLG = false;
        browser().showForm();
        QCOMPARE(Glintwave1->CANCEL_FLG, true);
        QCOMPARE(browser().fillColor(), QRgb(0xFF224466));
        if (way == QLatin1String("select"))
            QTest::mouseClick(browser().SelectBtn, Qt::LeftButton);
        else if (way == QLatin1String("close"))
            QTest::mouseClick(browser().CloseBtn, Qt::LeftButton);
        else
            browser().close();
        QCOMPARE(Glintwave1->CANCEL_FLG, cancelled);
        QVERIFY(!browser().isVisible());
        QVERIFY(QFileInfo::exists(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))));
    }

    void helpShowsTheHelpWindowAndTheBrowserStays()
    {
        browser().showForm();
        QTest::mouseClick(browser().HelpBtn, Qt::LeftButton);
        QVERIFY(HelpWin1->isVisible());
        QVERIFY(browser().isVisible());
    }

    // With the modal recorder removed, InternetBtnClick shows the browser modally and returns only
    // after the single-shot closes it. Each click on the help text shows in Memo1's horizontal
    // scale: 1.1 while the browser is open and 1.2 after it has gone.
    void helpWindowTakesClicksWhileTheModalBrowserIsOpen()
    {
        platform::core::ModalShow::install(nullptr);
        float scaleSeen = 0;
        int listClicksSeen = -1;
        // Clicks through the help window's own native window, as the desktop delivers them: a
        // window that a modal one blocks does not get them.
        const auto clickHelpText = [] {
            QTest::mouseClick(HelpWin1->windowHandle(), Qt::LeftButton, {},
                              HelpWin1->Memo1->viewport()->mapTo(HelpWin1, QPoint(40, 40)));
        };
        // The single-shot runs once the modal browser's event loop is going.
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(browser().HelpBtn, Qt::LeftButton);
            clickHelpText();
            scaleSeen = HelpWin1->Memo1->scaleX();
            // The browser still takes clicks beside it.
            setEntries({QStringLiteral("http://127.0.0.1:9/none.JPG")});
            clickEntry(0);
            // The label showing the URL proves that the click reached the list, whatever the
            // download does.
            listClicksSeen = browser().Label2->text() == QLatin1String("http://127.0.0.1:9/none.JPG") ? 1 : 0;
            browser().CloseBtn->click();
        });
        Control1->InternetBtnClick(nullptr);
        // The recorder goes back before the checks, so a failing check leaves later tests with the
        // scripted modal show.
        platform::core::ModalShow::install(&m_modal);
        QVERIFY(HelpWin1->isVisible());
        QCOMPARE(scaleSeen, 1.1f);
        QCOMPARE(listClicksSeen, 1);
        // Once the browser has gone the help window still works.
        clickHelpText();
        QCOMPARE(HelpWin1->Memo1->scaleX(), 1.2f);
    }

    void clickPreviewsTheEntryAndNamesIt_data()
    {
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<QRgb>("previewed");
        QTest::addRow("another picture") << "/blue.png" << QRgb(0xFF0000FF);
        QTest::addRow("photo name with PNG data") << "/Pictures/Green01.JPG" << QRgb(0xFF00FF00);
        QTest::addRow("error status keeps the preview") << "/Pictures/Gone01.JPG" << QRgb(0xFFFF0000);
        QTest::addRow("redirect to a picture keeps the preview") << "/moved" << QRgb(0xFFFF0000);
        QTest::addRow("request for credentials keeps the preview") << "/private" << QRgb(0xFFFF0000);
    }
    // The first click previews red and names its URL. The second click's row decides the rest. A
    // picture replaces the preview, judged by its data and not its name. An error status, a
    // redirect or a request for credentials keeps red. Every row names the second URL and reports
    // no error.
    void clickPreviewsTheEntryAndNamesIt()
    {
        QFETCH(QString, secondPath);
        QFETCH(QRgb, previewed);
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/Pictures/Red01.JPG")), m_server.url(secondPath)});
        clickEntry(0);
        QCOMPARE(middleOf(browser().TextureMaterialSource1.texture()), QRgb(0xFFFF0000));
        QCOMPARE(browser().Label2->text(), m_server.url(QStringLiteral("/Pictures/Red01.JPG")));

        const int redirectTargets = m_server.requests("/blue.png");
        clickEntry(1);
        QCOMPARE(browser().ListBox1->itemIndex(), 1);
        QCOMPARE(middleOf(browser().TextureMaterialSource1.texture()), previewed);
        QCOMPARE(browser().TextureMaterialSource1.texture().size(), QSize(16, 8));
        // Image1 holds the same picture as the preview texture.
        QCOMPARE(browser().Image1, browser().TextureMaterialSource1.texture());
        QCOMPARE(browser().Label2->text(), m_server.url(secondPath));
        // The redirect is not followed: blue.png gets no extra request.
        if (secondPath == QLatin1String("/moved"))
            QCOMPARE(m_server.requests("/blue.png"), redirectTargets);
        QVERIFY(m_errors.messages.isEmpty());
    }

    // ListBox1Click with no selection selects and previews row 0. On an empty list it changes
    // nothing, so the label keeps the earlier URL.
    void clickWithoutSelectionPreviewsTheFirstEntry()
    {
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/jpeg")), m_server.url(QStringLiteral("/blue.png"))});
        browser().ListBox1Click(nullptr);
        QCOMPARE(browser().ListBox1->itemIndex(), 0);
        QCOMPARE(browser().Label2->text(), m_server.url(QStringLiteral("/jpeg")));
        // JPEG loses some detail, so a white picture comes back near white, with a grey level
        // above 240.
        QVERIFY(qGray(middleOf(browser().TextureMaterialSource1.texture())) > 240);

        setEntries({});
        browser().ListBox1Click(nullptr);
        QCOMPARE(browser().Label2->text(), m_server.url(QStringLiteral("/jpeg")));
    }

    // Nothing is cached: each click on the same entry is one more request to the server.
    void everyClickDownloadsAgain()
    {
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/blue.png"))});
        const int before = m_server.requests("/blue.png");
        clickEntry(0);
        clickEntry(0);
        QCOMPARE(m_server.requests("/blue.png"), before + 2);
    }

    void bodyThatIsNoPictureIsReported_data()
    {
        QTest::addColumn<bool>("pictureFirst");
        QTest::addRow("after a picture: the picture comes back") << true;
        QTest::addRow("before any picture: the preview is emptied") << false;
    }
    // An HTML body under status 200 is reported once, naming the URL, and the label keeps its
    // text. The preview returns to the earlier picture, or is left null if there was none.
    void bodyThatIsNoPictureIsReported()
    {
        QFETCH(bool, pictureFirst);
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/Pictures/Red01.JPG")), m_server.url(QStringLiteral("/text.html"))});
        if (pictureFirst)
            clickEntry(0);
        const QString label = browser().Label2->text();
        clickEntry(1);

        QCOMPARE(m_errors.messages.size(), 1);
        QVERIFY2(m_errors.messages.first().contains(QLatin1String("/text.html")),
                 qPrintable(m_errors.messages.first()));
        QCOMPARE(browser().Label2->text(), label);
        QCOMPARE(browser().TextureMaterialSource1.texture().isNull(), !pictureFirst);
        if (pictureFirst)
            QCOMPARE(middleOf(browser().TextureMaterialSource1.texture()), QRgb(0xFFFF0000));
    }

    void anEmptyAnswerIsAFailedDownload_data()
    {
        QTest::addColumn<bool>("pictureFirst");
        QTest::addRow("after a picture: the picture stays") << true;
        QTest::addRow("before any picture: the default preview stays") << false;
    }
    // An empty answer fails without a report. The preview texture and Image1 stay, but the label
    // names the URL.
    void anEmptyAnswerIsAFailedDownload()
    {
        QFETCH(bool, pictureFirst);
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/Pictures/Red01.JPG")), m_server.url(QStringLiteral("/empty"))});
        if (pictureFirst)
            clickEntry(0);
        const QImage before = browser().TextureMaterialSource1.texture();
        const QImage hidden = browser().Image1;
        QVERIFY(!before.isNull());
        clickEntry(1);
        QVERIFY(m_errors.messages.isEmpty());
        // As for any failed download, the click still names the URL.
        QCOMPARE(browser().Label2->text(), m_server.url(QStringLiteral("/empty")));
        QCOMPARE(browser().TextureMaterialSource1.texture(), before);
        QCOMPARE(browser().Image1, hidden);
    }

    void returnAddsANewUrlThatDownloads_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<QRgb>("previewed");
        // Data rows built from the live server's address, so each row's URLs point at this test's
        // routes.
        const QString red = m_server.url(QStringLiteral("/Pictures/Red01.JPG"));
        const QString zurich = m_server.url(QStringLiteral("/Pictures/Zürich01.JPG"));
        // The typed URL matches an entry when ASCII case is ignored, so it counts as present: no
        // request and nothing added.
        QTest::addRow("entry equal but for ASCII case: nothing added or downloaded")
            << QStringList{"x", red} << red.toUpper() << false << 0 << QRgb(0);
        QTest::addRow("new URL that downloads: appended and previewed")
            << QStringList{"x", red} << m_server.url(QStringLiteral("/blue.png")) << true << 1 << QRgb(0xFF0000FF);
        QTest::addRow("new URL that fails: nothing added")
            << QStringList{"x", red} << m_server.url(QStringLiteral("/missing")) << false << 1 << QRgb(0);
        QTest::addRow("new URL with an empty answer: nothing added")
            << QStringList{"x", red} << m_server.url(QStringLiteral("/empty")) << false << 1 << QRgb(0);
        QTest::addRow("empty list: downloaded once and added")
            << QStringList{} << m_server.url(QStringLiteral("/blue.png")) << true << 1 << QRgb(0xFF0000FF);
        // Ü is not folded to ü, so the URL counts as new and is requested. No route serves it, so
        // nothing is added.
        QTest::addRow("other letters are not folded: downloaded")
            << QStringList{zurich} << m_server.url(QStringLiteral("/Pictures/ZÜrich01.JPG")) << false << 1 << QRgb(0);
    }
    // Return sends at most one request and appends the URL only when its download gives a picture.
    // The typed text stays in the combo with no drop-down items, and the selection and the "."
    // label stay. A previewed value of 0 means the preview is unchanged.
    void returnAddsANewUrlThatDownloads()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, typed);
        QFETCH(bool, added);
        QFETCH(int, downloads);
        QFETCH(QRgb, previewed);
        browser().showForm();
        setEntries(list);
        browser().ListBox1->setItemIndex(list.isEmpty() ? -1 : 0);
        const QRgb before = middleOf(browser().TextureMaterialSource1.texture());
        const int requestsBefore = m_server.requests();

        typeAndReturn(typed);
        QCOMPARE(m_server.requests() - requestsBefore, downloads);
        QCOMPARE(entries(), added ? list + QStringList{typed} : list);
        QCOMPARE(middleOf(browser().TextureMaterialSource1.texture()), previewed ? previewed : before);
        QCOMPARE(browser().CMBURL->currentText(), typed);
        QCOMPARE(browser().CMBURL->count(), 0);
        QCOMPARE(browser().ListBox1->itemIndex(), list.isEmpty() ? -1 : 0);
        QCOMPARE(browser().Label2->text(), QStringLiteral("."));
        QVERIFY(m_errors.messages.isEmpty());
    }

    // The late route answers after 1500 ms, so the click takes at least 1000 ms. The probe's
    // longest gap in the event loop must stay under 1000 ms, and the picture then arrives.
    void aSlowServerLeavesTheWindowsPainting()
    {
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/late.png"))});
        testsupport::LoopLatencyProbe probe;
        QElapsedTimer clock;
        clock.start();
        clickEntry(0);
        QVERIFY(clock.elapsed() >= 1000);
        qInfo("longest loop gap during a 1.5 s download: %d ms", probe.longestGapMs());
        QVERIFY2(probe.longestGapMs() < 1000, "the windows could not paint while the download ran");
        QCOMPARE(middleOf(browser().TextureMaterialSource1.texture()), QRgb(0xFF00FFFF));
    }

    void theDownloadedPictureDecodesWhileTheBrowserWaits_data()
    {
        QTest::addColumn<bool>("closeDuringDecode");
        QTest::addRow("the preview takes it") << false;
        QTest::addRow("Close during the decode changes nothing") << true;
    }
    // HeldWorkers runs its callback while the decode is held on a worker. At that moment a busy
    // wait is active and the preview still shows the old picture. With a Close click in the
    // callback the old picture stays, and otherwise the red one arrives. No error is reported
    // either way.
    void theDownloadedPictureDecodesWhileTheBrowserWaits()
    {
        QFETCH(bool, closeDuringDecode);
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/Pictures/Red01.JPG"))});
        const QImage before = browser().TextureMaterialSource1.texture();
        bool waiting = false;
        QImage previewDuringDecode;
        {
            testsupport::HeldWorkers held([&] {
                waiting = platform::core::BusyWait::active();
                previewDuringDecode = browser().TextureMaterialSource1.texture();
                if (closeDuringDecode)
                    QTest::mouseClick(browser().CloseBtn, Qt::LeftButton);
            });
            clickEntry(0);
            QVERIFY(held.ran());
        }
        QVERIFY(waiting);
        QCOMPARE(previewDuringDecode, before);
        QVERIFY(m_errors.messages.isEmpty());
        if (closeDuringDecode) {
            QVERIFY(testsupport::waitUntil([] { return !browser().isVisible(); }));
            QCOMPARE(browser().TextureMaterialSource1.texture(), before);
        } else {
            QCOMPARE(middleOf(browser().TextureMaterialSource1.texture()), QRgb(0xFFFF0000));
        }
    }

    // The stalled download keeps clickEntry busy. A Select click at 300 ms is held off, and a
    // Close click at 600 ms ends the download well within 5 s. CANCEL_FLG is left set, the old
    // preview stays, the label names the URL, and the list is saved.
    void closeDuringADownloadEndsItAndCloses()
    {
        browser().showForm();
        const QString url = m_server.url(QStringLiteral("/stalled.png"));
        setEntries({url});
        const QImage before = browser().TextureMaterialSource1.texture();
        // Held off while the download runs: only Close gets through.
        QTimer::singleShot(300, [] { QTest::mouseClick(browser().SelectBtn, Qt::LeftButton); });
        QTimer::singleShot(600, [] { QTest::mouseClick(browser().CloseBtn, Qt::LeftButton); });
        QElapsedTimer clock;
        clock.start();
        clickEntry(0);
        QVERIFY2(clock.elapsed() < 5000, "the download went on after Close");
        QVERIFY(testsupport::waitUntil([] { return !browser().isVisible(); }));
        QVERIFY(Glintwave1->CANCEL_FLG);
        QCOMPARE(browser().TextureMaterialSource1.texture(), before);
        QCOMPARE(browser().Label2->text(), url);
        QVERIFY(m_errors.messages.isEmpty());
        QCOMPARE(readFile(m_sandbox->filePath(QStringLiteral("work/PictList.ini"))), kUtf8Mark + url.toUtf8() + '\n');
    }

    // The close box at 300 ms ends the stalled download just as Close does.
    void theCloseBoxDuringADownloadEndsItAndCloses()
    {
        browser().showForm();
        setEntries({m_server.url(QStringLiteral("/stalled.png"))});
        QTimer::singleShot(300, [] { browser().close(); });
        QElapsedTimer clock;
        clock.start();
        clickEntry(0);
        QVERIFY2(clock.elapsed() < 5000, "the download went on after the close box");
        QVERIFY(!browser().isVisible());
    }

    // A body that is no picture, reached with Return, is reported once and adds nothing to an
    // empty list.
    void returnWithABodyThatIsNoPictureAddsNothing()
    {
        browser().showForm();
        setEntries({});
        typeAndReturn(m_server.url(QStringLiteral("/text.html")));
        QCOMPARE(m_errors.messages.size(), 1);
        QVERIFY(entries().isEmpty());
    }

    // Only Return starts a download: Tab and a letter send no request and add nothing.
    void otherKeysInTheUrlFieldDoNothing()
    {
        browser().showForm();
        setEntries({});
        const int before = m_server.requests();
        browser().CMBURL->setEditText(m_server.url(QStringLiteral("/blue.png")));
        QTest::keyClick(browser().CMBURL, Qt::Key_Tab);
        QTest::keyClick(browser().CMBURL, Qt::Key_A);
        QCOMPARE(m_server.requests(), before);
        QVERIFY(entries().isEmpty());
    }

    void cubeIsSizedFromTheViewport_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<QSize>("viewport");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        // The rows fit (viewport side - 150) / 18 for both width and height: (311 - 150) / 18 =
        // 8.944445, (366 - 150) / 18 = 12, and (141 - 150) / 18 = -0.5.
        QTest::addRow("design size") << 584 << 441 << QSize(311, 366) << 8.944445f << 12.0f;
        QTest::addRow("viewport 150 wide gives width 0") << 423 << 441 << QSize(150, 366) << 0.0f << 12.0f;
        QTest::addRow("narrower gives a negative width") << 414 << 441 << QSize(141, 366) << -0.5f << 12.0f;
        QTest::addRow("taller") << 584 << 555 << QSize(311, 480) << 8.944445f << 18.333334f;
    }
    // The viewport's size is waited for because a window manager may apply the resize later. The
    // cube's depth always equals its height.
    void cubeIsSizedFromTheViewport()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        QFETCH(QSize, viewport);
        QFETCH(float, width);
        QFETCH(float, height);
        browser().showForm();
        browser().resize(windowWidth, windowHeight);
        QVERIFY(testsupport::waitUntil([&] { return browser().Viewport3D1->size() == viewport; }));
        QCOMPARE(browser().Viewport3D1->size(), viewport);
        QCOMPARE(browser().Cube1.width(), width);
        QCOMPARE(browser().Cube1.height(), height);
        QCOMPARE(browser().Cube1.depth(), height);
    }

    // The spin runs from creation on RotationAngle.Y up to 359 over a duration of 8, reversing and
    // looping. After the stopped clock advances by 2.0, the cube's angle equals the animation's
    // own value at 2.0. The default preview is 640 by 480 with alpha.
    void previewCubeSpinsFromCreation()
    {
        const auto &spin = browser().FloatAnimation1;
        QVERIFY(spin.enabled() && spin.running());
        QCOMPARE(spin.propertyName(), QStringLiteral("RotationAngle.Y"));
        QCOMPARE(spin.stopValue(), 359.0f);
        QCOMPARE(spin.duration(), 8.0f);
        QVERIFY(spin.inverse() && spin.loop());
        platform::scene::AnimationClock::instance().advance(2.0);
        QCOMPARE(browser().Cube1.rotationAngle().y(), spin.valueAt(2.0));
        QCOMPARE(browser().TextureMaterialSource1.texture().size(), QSize(640, 480));
        QVERIFY(browser().TextureMaterialSource1.texture().hasAlphaChannel());
    }

    void internetButtonHandsThePreviewOver_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QRgb>("picture");
        QTest::addColumn<QString>("path");
        QTest::addRow("Select after a picture")
            << QStringList{"/Pictures/Red01.JPG"} << "select" << QRgb(0xFFFF0000) << "Red01.JPG";
        // QRgb(1) stands for the default preview picture, compared whole against the resource
        // image.
        QTest::addRow("Select before any download: the default picture and \".\"")
            << QStringList{} << "select" << QRgb(1) << ".";
        QTest::addRow("Select after a failed click: earlier picture, failed name")
            << QStringList{"/Pictures/Red01.JPG", "/Pictures/Gone01.JPG"} << "select" << QRgb(0xFFFF0000)
            << "Gone01.JPG";
        // The path is the text after the URL's last slash, so a trailing slash leaves it empty.
        QTest::addRow("URL ending in a slash gives an empty path")
            << QStringList{"/folder/"} << "select" << QRgb(0xFFFF0000) << "";
        // QRgb(0) means the show must be left exactly as it was.
        QTest::addRow("Close button changes nothing") << QStringList{"/Pictures/Red01.JPG"} << "close" << QRgb(0) << "";
        QTest::addRow("close box changes nothing") << QStringList{"/Pictures/Red01.JPG"} << "box" << QRgb(0) << "";
    }
    // The scripted modal show runs the script while the browser is showing: it fills the list,
    // clicks each row and leaves by the row's way. Select hands the last preview to the show's
    // material and sets CURRENT_PATH. It also puts the cube back in the centre and runs the
    // animation named by the Tools list's item at index 2. Close leaves the show untouched.
    void internetButtonHandsThePreviewOver()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, way);
        QFETCH(QRgb, picture);
        QFETCH(QString, path);
        TGlintwave1 &show = *Glintwave1;
        show.Sphere1DblClick(nullptr);
        const QImage showPicture = show.LightMaterialSource1.texture();
        Control1->ListBox1->setItemIndex(2);

        m_modal.script = [&] {
            QVERIFY(browser().isVisible());
            QCOMPARE(show.CANCEL_FLG, true);
            QStringList urls;
            for (const QString &clickPath : clicks)
                urls.append(m_server.url(clickPath));
            setEntries(urls);
            for (int row = 0; row < urls.size(); ++row)
                clickEntry(row);
            if (way == QLatin1String("select"))
                QTest::mouseClick(browser().SelectBtn, Qt::LeftButton);
            else if (way == QLatin1String("close"))
                QTest::mouseClick(browser().CloseBtn, Qt::LeftButton);
        };
        QTest::mouseClick(Control1->InternetBtn, Qt::LeftButton);
        QCOMPARE(m_modal.visits, 1);
        QVERIFY(!browser().isVisible());
        QCOMPARE(show.CANCEL_FLG, false);

        if (picture == 0) {
            QCOMPARE(show.LightMaterialSource1.texture(), showPicture);
            QCOMPARE(show.SHAPE_FLG, 1);
            QCOMPARE(show.Sphere1.parent(), &show.Layer3D3);
            QVERIFY(show.CURRENT_PATH.isEmpty());
            return;
        }
        if (picture == 1)
            QCOMPARE(show.LightMaterialSource1.texture(), QImage(QStringLiteral(":/browser/preview.png")));
        else
            QCOMPARE(middleOf(show.LightMaterialSource1.texture()), picture);
        QCOMPARE(show.CURRENT_PATH, path);
        QCOMPARE(show.SHAPE_FLG, 0);
        QCOMPARE(show.Cube1.parent(), &show.Layer3D3);
        QCOMPARE(show.Sphere1.parent(), &show.Form3D);
        QCOMPARE(show.FloatAnimation1.propertyName(), Control1->ListBox1->item(2)->text());
        QVERIFY(show.FloatAnimation1.running());

        // A later preview stays in the browser.
        const QImage handedOver = show.LightMaterialSource1.texture();
        // A download after the handover changes only the browser's preview, not the show's
        // material.
        QVERIFY(browser().GetListUrl(m_server.url(QStringLiteral("/blue.png"))));
        QCOMPARE(show.LightMaterialSource1.texture(), handedOver);
    }

    // With the recorder removed, the real modal show runs. The single-shot sees the browser as the
    // active modal widget, and Select closes it with "." as the path, since nothing was
    // downloaded.
    void desktopModalShowWaitsUntilTheBrowserCloses()
    {
        platform::core::ModalShow::install(nullptr);
        bool wasModal = false;
        QTimer::singleShot(0, this, [&] {
            wasModal = QApplication::activeModalWidget() == &browser();
            browser().SelectBtn->click();
        });
        Control1->InternetBtnClick(nullptr);
        platform::core::ModalShow::install(&m_modal);
        QVERIFY(wasModal);
        QVERIFY(!browser().isVisible());
        QCOMPARE(Glintwave1->CANCEL_FLG, false);
        QCOMPARE(Glintwave1->CURRENT_PATH, QStringLiteral("."));
    }

private:
    // A local HTTP server whose routes are set once in initTestCase and whose requests are counted
    // per path.
    TestHttpServer m_server;
    // Collects the messages the program reports. Tests count them and read their text.
    RecordingErrorReport m_errors;
    // Runs the test's script when the program shows a window modally, and counts the visits.
    ScriptedModalShow m_modal;
    // Made afresh in init and removed in cleanup, after the program has ended.
    std::unique_ptr<testsupport::Sandbox> m_sandbox;
};

// Builds the test's main around the whole program.
GLINT_APP_TEST_MAIN(BrowserTest)

#include "browser_test.moc"
