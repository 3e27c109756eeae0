// The help window's text and growth, and the Help button's window and web pages.
#include "platform/core/application.h"
#include "tests/support/apptestmain.h"
#include "tests/support/recordingseams.h"
#include "tests/support/testsupport.h"
#include "tools/control1.h"
#include "tools/helppages.h"
#include "tools/helpwin1.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QUrlQuery>

namespace {

QStringList helpLines()
{
    // Splitting on newlines keeps empty lines, which the checks below count as lines of their own.
    return HelpWin1->Memo1->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// Its own test class with its own main, since each test starts the program and ends it again, and
// all page openings go to a recording opener.
class HelpTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Installed once for the whole class, so the Help button's pages are recorded instead of
    // reaching a browser; cleanupTestCase removes it again.
    void initTestCase() { platform::core::UrlOpener::install(&m_browser); }
    void init()
    {
        // Reset before each program start, so every test counts its openings from zero.
        m_browser = RecordingUrlOpener();
        testsupport::startProgram();
    }
    void cleanup() { testsupport::endProgram(); }
    void cleanupTestCase() { platform::core::UrlOpener::install(nullptr); }

    void helpTextHasItsFourBlocks()
    {
        const QStringList lines = helpLines();
        QCOMPARE(lines.size(), 37);
        QCOMPARE(lines.at(0), QStringLiteral("        Glint Wave for Windows and Macintosh"));
        const QList<int> emptyLines = {2, 3, 22, 31, 32};
        // Numbers count from 1: every line listed in emptyLines must be blank, and every other
        // line must have text.
        for (int number = 1; number <= 37; ++number)
            QVERIFY2(lines.at(number - 1).trimmed().isEmpty() == emptyLines.contains(number),
                     qPrintable(QStringLiteral("line %1: \"%2\"").arg(number).arg(lines.at(number - 1))));
        QVERIFY(lines.at(28).endsWith(QLatin1String("Download for iOS:")));
        QCOMPARE(lines.at(29), helppages::appStorePage().toString());
        QVERIFY(lines.at(33).contains(QLatin1String("Qt")));

        for (QTextBlock block = HelpWin1->Memo1->document()->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(!HelpWin1->Memo1->isReadOnly());
    }

    void clicksOnTheTextGrowItAndTheWindow_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<float>("scale");

        // Each click adds 0.1 to the scale: 1 click gives 1.1, 3 give 1.3 and 10 give 2.0.
        QTest::addRow("one click") << 1 << 1.1f;
        QTest::addRow("three clicks") << 3 << 1.3f;
        QTest::addRow("ten clicks") << 10 << 2.0f;
    }
    void clicksOnTheTextGrowItAndTheWindow()
    {
        QFETCH(int, clicks);
        QFETCH(float, scale);
        THelpWin1 &help = *HelpWin1;
        help.showForm();
        const QSize before = help.size();
        const qreal pointSize = help.Memo1->font().pointSizeF();

        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(help.Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));

        // A tolerance, since repeated float additions of 0.1 need not land exactly on the expected
        // value.
        QVERIFY(qAbs(help.Memo1->scaleX() - scale) < 1e-5f);
        QVERIFY(qAbs(help.Memo1->scaleY() - scale) < 1e-5f);
        QVERIFY(help.Memo1->font().pointSizeF() > pointSize);
        // The window grows 25 pixels each way per click: 10 clicks add 250 by 250.
        const QSize grown = before + QSize(25, 25) * clicks;
        // Waited for, because the window manager applies the new size later.
        QVERIFY2(testsupport::waitUntil([&] { return help.size() == grown; }),
                 qPrintable(QStringLiteral("%1 x %2").arg(help.width()).arg(help.height())));

        // Closing only hides the window; it comes back as large as it was.
        help.close();
        QVERIFY(!help.isVisible());
        help.showForm();
        QCOMPARE(help.size(), grown);
        QVERIFY(qAbs(help.Memo1->scaleX() - scale) < 1e-5f);
    }

    void helpButtonShowsTheWindowAndOpensTheThreePages_data()
    {
        QTest::addColumn<bool>("alreadyOpen");
        QTest::addRow("help window hidden") << false;
        QTest::addRow("help window already open") << true;
    }
    // Whether the window was hidden or already shown, a click must leave it visible.
    void helpButtonShowsTheWindowAndOpensTheThreePages()
    {
        QFETCH(bool, alreadyOpen);
        if (alreadyOpen)
            HelpWin1->showForm();

        Control1->HelpBtn->click();

        QVERIFY(HelpWin1->isVisible());
        // One click opens exactly three pages.
        QCOMPARE(m_browser.opened.size(), 3);
        // What the browser receives, query strings included.
        const QRegularExpression forms[] = {
            QRegularExpression(
                QStringLiteral("^https://[a-z.]+/store/apps/details\\?id=[A-Za-z][A-Za-z0-9_.]*&hl=en$")),
            QRegularExpression(QStringLiteral("^https://[a-z.]+/us/app/[a-z0-9-]+/id[0-9]+\\?mt=8$")),
            QRegularExpression(QStringLiteral("^http://[a-z.]+/GlintwavePro\\.htm$")),
        };
        for (int i = 0; i < 3; ++i) {
            const QString sent = m_browser.opened.at(i).toString(QUrl::FullyEncoded);
            QVERIFY2(forms[i].match(sent).hasMatch(), qPrintable(sent));
            // The order matters: each page must equal the entry at the same place in
            // helppages::all().
            QCOMPARE(m_browser.opened.at(i), helppages::all().at(i));
        }
        QCOMPARE(QUrlQuery(m_browser.opened.at(0)).queryItemValue(QStringLiteral("hl")), QStringLiteral("en"));

        // Every click opens all three again.
        Control1->HelpBtn->click();
        QCOMPARE(m_browser.opened.size(), 6);
        // The second click sends the same three pages in the same order.
        QCOMPARE(m_browser.opened.mid(3), m_browser.opened.mid(0, 3));
    }

private:
    // Installed by address in initTestCase, so it lives as long as the test object; init assigns a
    // fresh value to it rather than replacing it.
    RecordingUrlOpener m_browser;
};

GLINT_APP_TEST_MAIN(HelpTest)

#include "help_test.moc"
