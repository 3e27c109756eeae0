// The Tools window's actions on the show: Open, the arrows and size bars, the animation settings.
#pragma once

#include "tests/support/recordingseams.h"

#include <QObject>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the data rows for
// the slot of the same name without that suffix.
class ToolsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests: installs the two recorders as the platform's file dialog and
    // message box, and stops the animation clock from advancing by itself.
    void initTestCase();
    // Runs before each test: resets both recorders by assignment, starts the program, and turns
    // off both show timers so a test fires each tick itself.
    void init();
    // Ends the program after each test, so the next init starts from a fresh one.
    void cleanup();
    // Uninstalls both recorders after the last test.
    void cleanupTestCase();

    // Opening pictures and music.
    void dialogShowsTheTitleAndTheJoinedFilter();
    void extensionRuleSortsEachPath_data();
    void extensionRuleSortsEachPath();
    void openFillsTheListsOfTheKindsChosen_data();
    void openFillsTheListsOfTheKindsChosen();
    void singlePictureGoesOntoTheCentreAndShowsTheHiddenShowWindow();
    void everyOpenStartsTheNextListedMusicFile_data();
    void everyOpenStartsTheNextListedMusicFile();
    void selectionOverTheListLimitsKeepsTheFirstOnes_data();
    void selectionOverTheListLimitsKeepsTheFirstOnes();

    // The window as designed.
    void controlsSitAsDesigned_data();
    void controlsSitAsDesigned();
    void windowsAndEffectsAsDesigned_data();
    void windowsAndEffectsAsDesigned();
    void narrowestWindowKeepsEveryControlWholeAndApart();
    void heldArrowClicksAgainAndAgain();
    void groupFrameCrossesNoRadioButton();

    // Moving, turning and sizing the centre.
    void arrowsStepTheCentreLayer_data();
    void arrowsStepTheCentreLayer();
    void sizeBarsSizeTheCentreShapeAndHoldTheSizes_data();
    void sizeBarsSizeTheCentreShapeAndHoldTheSizes();
    void sizeBarsChangeNothing_data();
    void sizeBarsChangeNothing();

    // Centre animation and slideshow settings.
    void itemClickSetsTheCurveOfItsPosition_data();
    void itemClickSetsTheCurveOfItsPosition();
    void doubleClickRestartsOnTheSelectedProperty();
    void leavingAScalePropertySetsThatScaleBackToOne_data();
    void leavingAScalePropertySetsThatScaleBackToOne();
    void doubleClickWithoutSelectionLeavesTheAnimationOff();
    void durationChangeKeepsTheRunGoing();
    void slideshowIntervalRestartsOnlyWhenChanged_data();
    void slideshowIntervalRestartsOnlyWhenChanged();

private:
    // Installed by address in initTestCase, so init resets it by assignment instead of replacing
    // the object, and the installed address stays valid for every test.
    RecordingFileDialog m_dialog;
    RecordingMessageBox m_messages;
};
