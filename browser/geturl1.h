// The Internet picture browser: a list of picture URLs, a download preview on a spinning cube, and
// Select, which hands the previewed picture to the show.
// Blocks: a click in the list and Return in the URL field wait for their download and its decode,
// which run on worker threads while the windows keep painting, for at most HTTP1's time limits and
// then the decode's bound; Close ends either.
#pragma once

#include "browser/urllistfile.h"
#include "platform/controls/colorpanel.h"
#include "platform/controls/cornerbutton.h"
#include "platform/controls/listbox.h"
#include "platform/core/form.h"
#include "platform/http/httpclient.h"
#include "platform/scene/floatanimation.h"
#include "platform/scene/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>

namespace platform::view3d {
class SceneView;
}

class TGetUrl1 : public platform::core::Form
{
    Q_OBJECT
public:
    TGetUrl1();
    ~TGetUrl1() override;

    QWidget *ToolBar1 = nullptr;
    platform::controls::CornerButton *SelectBtn = nullptr;
    QComboBox *CMBURL = nullptr;
    platform::controls::ColorPanel *ColorPanel1 = nullptr;
    platform::controls::CornerButton *CloseBtn = nullptr;
    platform::controls::CornerButton *HelpBtn = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Label2 = nullptr;
    platform::controls::ListBox *ListBox1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    platform::view3d::SceneView *Viewport3D1 = nullptr;

    // The viewport's own scene: the preview cube and its background colour.
    platform::scene::Scene Viewport3D1Scene{QStringLiteral("Viewport3D1")};
    platform::scene::Material TextureMaterialSource1{QStringLiteral("TextureMaterialSource1")};
    platform::scene::Shape Cube1{platform::scene::ShapeKind::Cube, QStringLiteral("Cube1")};
    platform::scene::FloatAnimation FloatAnimation1{QStringLiteral("FloatAnimation1")};
    // The last picture that decoded; never shown itself.
    QImage Image1;
    platform::http::HttpClient HTTP1;

    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);
    void SelectBtnClick(QObject *Sender);
    void CloseBtnClick(QObject *Sender);
    void HelpBtnClick(QObject *Sender);
    void ListBox1KeyDown(QObject *Sender, quint16 &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    void ListBox1Click(QObject *Sender);
    void CMBURLKeyDown(QObject *Sender, quint16 &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    void Viewport3D1Resize(QObject *Sender);
    void ColorPanel1Change(QObject *Sender);

    // Downloads `url` onto the preview; false when the GET failed. A body that is no picture
    // raises the decoder's error after the preview has been set again from Image1.
    bool GetListUrl(const QString &url);
    // True when `url` must not be added: an entry equal to it (ASCII case aside) exists, or it
    // does not download.
    bool CheckList(const QString &url);

    // The window's background, which the show handler takes from the show window.
    QRgb fillColor() const { return m_fill; }

private:
    void buildToolBar();
    void buildBody();
    void buildPreview();
    void setFillColor(QRgb colour);
    QString listFileReadPath() const;
    QString listFileWritePath() const;

    // Remembers the encoding read last, which every later write uses.
    UrlListFile m_listFile;
    // The saved list is read back at the first show of a run only.
    bool m_shownBefore = false;
    // The saved list that the first show found but could not read: it holds a list the user has
    // not seen, and every close of the run leaves it alone.
    bool m_keepSavedList = false;
    QRgb m_fill = 0xFFFFFFFF;
};

extern TGetUrl1 *GetUrl1;
