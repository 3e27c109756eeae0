#include "tests/tools/toolstest.h"

#include "platform/scene/animationclock.h"
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"

void ToolsTest::initTestCase()
{
    platform::core::FileDialog::install(&m_dialog);
    platform::core::MessageBox::install(&m_messages);
    // Animations move only when a test advances the clock.
    platform::scene::AnimationClock::instance().setAutoRun(false);
}

void ToolsTest::init()
{
    m_dialog = RecordingFileDialog();
    m_messages = RecordingMessageBox();
    testsupport::startProgram();
    // The slideshow and music ticks run only when a test fires them.
    Glintwave1->Timer1.setEnabled(false);
    Glintwave1->Timer2.setEnabled(false);
}

void ToolsTest::cleanup()
{
    testsupport::endProgram();
}

void ToolsTest::cleanupTestCase()
{
    platform::core::FileDialog::install(nullptr);
    platform::core::MessageBox::install(nullptr);
}

GLINT_APP_TEST_MAIN(ToolsTest)
