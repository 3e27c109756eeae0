/*
 * The show window's setup and window handlers. The constructor builds the scene members, lays a 3D
 * view over the whole client area with a native edit box above it, and routes the timers and
 * window events to the handlers with a null Sender. buildScene gives the layers, the seven table
 * shapes with their materials and default pictures, the text and the four lights their settings.
 * The create handler resets the show's counters, sizes and file filters; the show handler starts
 * the LAN exchange and then runs the cube's double-click handler; the close query stops playback
 * and the exchange. The edit box is kept over Layer3D4's projected rectangle on each resize and
 * show.
 */
#include "show/glintwave1.h"

#include "platform/controls/stylebook.h"
#include "platform/core/errorreport.h"
#include "platform/view3d/sceneview.h"
#include "tools/control1.h"

#include <QRandomGenerator>
#include <QResizeEvent>
#include <QShowEvent>

// Nothing in this file sets it.
TGlintwave1 *Glintwave1 = nullptr;

namespace {

// Pairs of "name | patterns" separated by '|', with the patterns of one entry separated by ';';
// Form3DCreate puts it in WKFILTER.
const QString kPictureFilter =
    QStringLiteral("Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | *.tif;"
                   "|Wmp | *.wmp;|All Picture Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmp");
// Its last entry takes both the picture and the audio extensions; Form3DCreate puts it in
// WKFILTER2.
const QString kMusicFilter = QStringLiteral(
    "MP3 | *.mp3;|WMA | *.wma;|MID | *.mid;|RMI | *.rmi;|WAV | *.wav;"
    "|All Audio Files | *.wma;*.mid;*.rmi;*.wav;*.mp3;*.mp4"
    "|Both File Types | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmp;*.wma;*.mid;*.rmi;*.wav;*.mp3;*.mp4");

} // namespace

TGlintwave1::TGlintwave1()
{
    setWindowTitle(QStringLiteral("Glint Wave 4"));
    setClientSize(945, 663);
    buildScene();

    m_view = new platform::view3d::SceneView(&Form3D, this);
    // resizeEvent keeps it the size of the client area.
    m_view->setGeometry(rect());

    // Keyboard focus sits in the 3D view, which passes keys on to this window; the edit box is
    // a native child so that it stays above the view's native surface.
    Edit1 = new platform::controls::EditBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAttribute(Qt::WA_NativeWindow);
    QFont font = Edit1->font();
    font.setPixelSize(16);
    Edit1->setFont(font);
    platform::controls::StyleBook::setTranslucentBackground(Edit1, 0xCCFFFFFF);
    Edit1->setOnChange([this] { Edit1Change(nullptr); });
    Timer1.setOnTimer([this] { Timer1Timer(nullptr); });
    Timer2.setOnTimer([this] { Timer2Timer(nullptr); });

    setOnCreate([this] { Form3DCreate(nullptr); });
    // The show handler is an event handler of its own: an error there (the LAN exchange cannot
    // start) is reported and ends that handler only, not whoever showed the window.
    setOnShow([this] { platform::core::dispatchEvent([this] { Form3DShow(nullptr); }); });
    setOnCloseQuery([this](bool &canClose) { Form3DCloseQuery(nullptr, canClose); });
    setOnKeyDown([this](quint16 &key, QChar &keyChar, Qt::KeyboardModifiers shift) {
        Form3DKeyDown(nullptr, key, keyChar, shift);
    });
    setOnResize([this] { Form3DResize(nullptr); });
    bindExchange();
}

TGlintwave1::~TGlintwave1()
{
    // The view watches the scene members, which go before the QWidget base deletes its children.
    delete m_view;
    m_view = nullptr;
}

void TGlintwave1::buildScene()
{
    Layer3D3.setParent(&Form3D);
    Layer3D3.setWidth(0.02f);
    Layer3D3.setHeight(0.02f);
    Layer3D3.setResolution(50);
    Layer3D3.setStyleLookup(QStringLiteral("backgroundstyle"));
    FloatAnimation1.setParent(&Layer3D3);
    FloatAnimation1.setPropertyName(QStringLiteral("RotationAngle.Y"));
    FloatAnimation1.setStartValue(0);
    FloatAnimation1.setStopValue(360);
    FloatAnimation1.setDuration(5);
    FloatAnimation1.setAnimationType(platform::scene::TAnimationType::Out);
    FloatAnimation1.setInterpolation(platform::scene::TInterpolationType::Circular);
    FloatAnimation1.setInverse(true);
    FloatAnimation1.setLoop(true);

    Layer3D4.setParent(&Form3D);
    Layer3D4.setPosition(QVector3D(8.2082f, 9.6946f, 0));
    Layer3D4.setWidth(4.3994f);
    Layer3D4.setHeight(1.3228f);
    Layer3D4.setResolution(50);
    Layer3D4.setStyleLookup(QStringLiteral("backgroundstyle"));

    // Every shape gets the same colours and its own default picture; e.g. Plane1 takes
    // picture5.png and stands at (3, kRowY = 8.33, 0). The lambda holds its entry's member
    // function pointer, so each shape calls its own handler.
    for (const ShapeEntry &entry : m_shapes) {
        entry.material->setColours(0xFFFFFFFF, 0xFF000000, 0x00000000, 0xFF606060, 30);
        entry.material->setTexture(QImage(QStringLiteral(":/pictures/picture%1.png").arg(entry.defaultPicture)));
        entry.shape->setParent(&Form3D);
        entry.shape->setMaterial(entry.material);
        entry.shape->setTwoSided(true);
        entry.shape->setPosition(QVector3D(entry.rowX, kRowY, 0));
        entry.shape->setOnDblClick([this, handler = entry.dblClick] { (this->*handler)(nullptr); });
    }
    // Form3DCreate later sets its depth, height and width all to 1.
    Text3D1.setText(QStringLiteral("ABC"));
    Text3D1.setDepth(0.3f);
    Text3D1.setRotationAngle(QVector3D(0, 352.6909f, 4.4126f));
    Text3D1.setBackMaterial(&LightMaterialSource3);
    Text3D1.setShaftMaterial(&LightMaterialSource2);

    // The reference makes the loop set up the window's own Light members, not copies.
    struct DesignLight
    {
        platform::scene::Light &light;
        QVector3D position;
        QVector3D turn;
    };
    const DesignLight lights[] = {
        {Light1, {-12.9738f, 9.2817f, 0}, {89.851f, 355.362f, 0}},
        {Light2, {12.2523f, 9.0593f, 0}, {243.5903f, 359.3778f, 0}},
        {Light3, {9.1741f, -6.8779f, 0}, {279.0916f, 350, 0}},
        {Light4, {-9.9175f, -7.1537f, 0}, {181.549f, 0, 0}},
    };
    for (const DesignLight &l : lights) {
        l.light.setParent(&Form3D);
        l.light.setColor(0xFFFFFFFF);
        l.light.setSpotCutOff(180);
        l.light.setPosition(l.position);
        l.light.setRotationAngle(l.turn);
    }

    TethMangr1.setText(QStringLiteral("Glintwave"));
    TetheringAppProfile1.setText(QStringLiteral("GlintwaveApp1"));
}

void TGlintwave1::Form3DCreate(QObject *)
{
    // The held sizes start at 10 on each of the three axes.
    SKIP_FLG = false;
    CURPATH_CTN = 0;
    HLDDEPTH = 10.0f;
    HLDHEIGHT = 10.0f;
    HLDWIDTH = 10.0f;
    MUSIC_CTN = 0;
    MPLAY_CTN = 0;
    PICTURE_CTN = 0;
    Text3D1.setDepth(1);
    Text3D1.setHeight(1);
    Text3D1.setWidth(1);
    WKFILTER2 = kMusicFilter;
    WKFILTER = kPictureFilter;
    // The scene background is taken from the colour box, so both start white.
    Control1->ColorBox1->setColor(0xFFFFFFFF);
    Form3D.setBackgroundColor(Control1->ColorBox1->color());
    CANCEL_FLG = false;
}

void TGlintwave1::Form3DShow(QObject *)
{
    // The suffix is a number from 0 to 149, e.g. "GlintwaveApp1:42", appended to the text
    // buildScene set.
    TetheringAppProfile1.setText(QStringLiteral("GlintwaveApp1:%1").arg(QRandomGenerator::global()->bounded(150)));
    SwitchTetheringOn();
    // Runs only after the exchange has been switched on; an error there ends the handler before
    // this.
    Cube1DblClick(nullptr);
}

void TGlintwave1::Form3DCloseQuery(QObject *, bool &)
{
    // Closing is never refused: whatever fails here is dropped, and the steps after it skipped.
    try {
        // Stops only while playing; any other state is left as it is.
        if (MediaPlayer1.state() == platform::media::TMediaState::Playing)
            MediaPlayer1.stop();
        SwitchTetheringOff();
    } catch (...) {
    }
}

void TGlintwave1::Form3DKeyDown(QObject *, quint16 &Key, QChar &, Qt::KeyboardModifiers)
{
    // Only Escape closes; other keys change nothing here.
    if (Key == platform::core::vkEscape)
        close();
}

void TGlintwave1::Form3DResize(QObject *) {}

void TGlintwave1::resizeEvent(QResizeEvent *event)
{
    // m_view is null before the constructor creates it and after the destructor deletes it, so
    // resizes at those times skip the view.
    if (m_view)
        m_view->setGeometry(rect());
    placeEdit1();
    Form::resizeEvent(event);
}

void TGlintwave1::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    placeEdit1();
}

void TGlintwave1::placeEdit1()
{
    // Does nothing until both the view and the edit box exist.
    if (!m_view || !Edit1)
        return;
    // Two opposite corners of Layer3D4's unit box in its z = 0 plane, projected to window
    // coordinates.
    const QPointF topLeft = m_view->projectBoxPoint(Layer3D4, QVector3D(-0.5f, 0.5f, 0));
    const QPointF bottomRight = m_view->projectBoxPoint(Layer3D4, QVector3D(0.5f, -0.5f, 0));
    // normalized() orders the corners whichever way the projection turns them, so the rectangle
    // never has a negative width or height.
    Edit1->setGeometry(QRectF(topLeft, bottomRight).normalized().toRect());
    // Raising it keeps it above the view among the window's children.
    Edit1->raise();
}
