// The Tools window, the application's main window: every control that drives the show.
#pragma once

#include "platform/controls/colorbox.h"
#include "platform/controls/colorquad.h"
#include "platform/controls/cornerbutton.h"
#include "platform/controls/floattrackbar.h"
#include "platform/controls/gloweffect.h"
#include "platform/controls/huepicker.h"
#include "platform/controls/listbox.h"
#include "platform/controls/speedbutton.h"
#include "platform/controls/spinbox.h"
#include "platform/controls/stylebook.h"
#include "platform/core/form.h"
#include "platform/core/opendialog.h"

#include <QGroupBox>
#include <QRadioButton>

// The Tools form. Every control is a public pointer, null until the constructor's build steps
// create it with the form or a pad as its Qt parent. The handlers are public members that the
// bound lambdas call with a null sender.
class TControl1 : public platform::core::Form
{
    Q_OBJECT
public:
    TControl1();

    // Holds the four move arrows, while Layout1 holds the four rotate arrows; holdChildrenWhole
    // grows each pad to fit its arrows.
    QWidget *LayoutNavigator = nullptr;
    platform::controls::SpeedButton *SBUp = nullptr;
    platform::controls::SpeedButton *SBDown = nullptr;
    platform::controls::SpeedButton *SBLeft = nullptr;
    platform::controls::SpeedButton *SBRight = nullptr;
    QWidget *Layout1 = nullptr;
    platform::controls::SpeedButton *ROTATEUP = nullptr;
    platform::controls::SpeedButton *ROTATEDOWN = nullptr;
    platform::controls::SpeedButton *ROTATELEFT = nullptr;
    platform::controls::SpeedButton *ROTATERIGHT = nullptr;
    platform::controls::GlowEffect *GlowEffect1 = nullptr;
    platform::controls::GlowEffect *GlowEffect2 = nullptr;
    // ListBox1 lists names of the centre layer's properties to animate, and ListBox2 lists the
    // curves in the order of kCurveOfItem.
    platform::controls::ListBox *ListBox1 = nullptr;
    platform::controls::ListBox *ListBox2 = nullptr;
    platform::controls::HuePicker *ColorPicker1 = nullptr;
    platform::controls::ColorQuad *ColorQuad1 = nullptr;
    platform::controls::ColorBox *ColorBox1 = nullptr;
    QGroupBox *GRPCOLOR = nullptr;
    QRadioButton *RDBACK = nullptr;
    QRadioButton *RDLIGHT = nullptr;
    // Each bar runs from 0.01 to 25 with a start of 1, and a change on any of the three calls
    // TrackBar1Change.
    platform::controls::FloatTrackBar *TrackBar1 = nullptr;
    platform::controls::FloatTrackBar *TrackBar2 = nullptr;
    platform::controls::FloatTrackBar *TrackBar3 = nullptr;
    // SpinBox1 sets the animation duration, and SpinBox2 sets the slideshow interval in seconds,
    // which its handler turns into milliseconds.
    platform::controls::SpinBox *SpinBox1 = nullptr;
    platform::controls::SpinBox *SpinBox2 = nullptr;
    platform::controls::CornerButton *OpenBtn = nullptr;
    platform::controls::CornerButton *InternetBtn = nullptr;
    platform::controls::CornerButton *SendBtn = nullptr;
    platform::controls::CornerButton *HelpBtn = nullptr;
    // Set to multi-select in the constructor, so Open can return several paths at once.
    platform::core::OpenDialog OpenDialog1;
    platform::controls::StyleBook StyleBook1;

    // FormCreate fills these, and until the create callback runs they hold false and empty
    // strings.
    bool MAC_FLG = false;
    QString ROOTPATH;
    QString FILE_DELIM;
    QString MACAPP_PATH;

    // Every binding in control1.cpp passes a null Sender, so a handler must not rely on it.
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormResize(QObject *Sender);
    void ColorPicker1Click(QObject *Sender);
    void ColorQuad1Click(QObject *Sender);

    void OpenBtnClick(QObject *Sender);

    void SBUpClick(QObject *Sender);
    void SBDownClick(QObject *Sender);
    void SBLeftClick(QObject *Sender);
    void SBRightClick(QObject *Sender);
    void ROTATEUPClick(QObject *Sender);
    void ROTATEDOWNClick(QObject *Sender);
    void ROTATELEFTClick(QObject *Sender);
    void ROTATERIGHTClick(QObject *Sender);
    // Serves all three size bars.
    void TrackBar1Change(QObject *Sender);

    void ListBox1DblClick(QObject *Sender);
    // Serves the item clicks of both lists: only the clicked item's position counts.
    void ListBox2ItemClick(QObject *Sender, int itemIndex);
    void SpinBox1Change(QObject *Sender);
    void SpinBox2Change(QObject *Sender);

    void HelpBtnClick(QObject *Sender);
    void InternetBtnClick(QObject *Sender);
    void SendBtnClick(QObject *Sender);

private:
    void buildArrows();
    void buildLists();
    void buildColours();
    void buildSizesAndButtons();
    void bindHandlers();

    static bool isMusicFile(const QString &path);
    void startNextMusic();
};

// Global pointer to the Tools form; its definition in control1.cpp starts it at null.
extern TControl1 *Control1;
