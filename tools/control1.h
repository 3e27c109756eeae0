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
#include "platform/controls/stylebook.h"
#include "platform/core/form.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

class TControl1 : public platform::core::Form
{
    Q_OBJECT
public:
    TControl1();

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
    platform::controls::ListBox *ListBox1 = nullptr;
    platform::controls::ListBox *ListBox2 = nullptr;
    platform::controls::HuePicker *ColorPicker1 = nullptr;
    platform::controls::ColorQuad *ColorQuad1 = nullptr;
    platform::controls::ColorBox *ColorBox1 = nullptr;
    QGroupBox *GRPCOLOR = nullptr;
    QRadioButton *RDBACK = nullptr;
    QRadioButton *RDLIGHT = nullptr;
    platform::controls::FloatTrackBar *TrackBar1 = nullptr;
    platform::controls::FloatTrackBar *TrackBar2 = nullptr;
    platform::controls::FloatTrackBar *TrackBar3 = nullptr;
    QSpinBox *SpinBox1 = nullptr;
    QSpinBox *SpinBox2 = nullptr;
    platform::controls::CornerButton *OpenBtn = nullptr;
    platform::controls::CornerButton *InternetBtn = nullptr;
    platform::controls::CornerButton *SendBtn = nullptr;
    platform::controls::CornerButton *HelpBtn = nullptr;
    platform::controls::StyleBook StyleBook1;

    bool MAC_FLG = false;
    QString ROOTPATH;
    QString FILE_DELIM;
    QString MACAPP_PATH;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormResize(QObject *Sender);
    void ColorPicker1Click(QObject *Sender);
    void ColorQuad1Click(QObject *Sender);

private:
    void buildArrows();
    void buildLists();
    void buildColours();
    void buildSizesAndButtons();
};

extern TControl1 *Control1;
