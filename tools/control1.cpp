/*
 * Builds the Tools window. The constructor sets its size and place, then creates the two arrow
 * pads, the two lists, the colour controls, and the bars, spin boxes and corner buttons in that
 * order. Only after every control exists does it wire their events to the handlers, because that
 * step dereferences every control pointer. The form's create, show and resize callbacks do three
 * things: they fill the path fields, they apply the style book and show the show window, and they
 * stretch the lists, the colour group and the bars with the window width.
 */
#include "tools/control1.h"

#include "platform/core/errorreport.h"
#include "show/glintwave1.h"

#include <QDir>
#include <QGraphicsOpacityEffect>

// Starts null, and nothing in this file sets it.
TControl1 *Control1 = nullptr;

namespace {

using platform::controls::ArrowGlyph;
using platform::controls::SpeedButton;

// The effect is parented to the widget, and a widget holds one graphics effect, so a second call
// on the same widget replaces the first effect.
void setOpacity(QWidget *widget, qreal opacity)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

// Places one arrow in its pad's coordinates, which may be negative until holdChildrenWhole shifts
// it. Up and down glyphs are 24 wide and 20 tall, left and right 20 by 24, inside a 32 by 33
// button. Repeat click makes a held button click again and again.
SpeedButton *arrowButton(QWidget *layout, const char *name, ArrowGlyph glyph, int x, int y)
{
    auto *button = new SpeedButton(layout);
    button->setObjectName(QLatin1String(name));
    const bool vertical = glyph == ArrowGlyph::Up || glyph == ArrowGlyph::Down;
    button->setGlyph(glyph, vertical ? QSize(24, 20) : QSize(20, 24));
    button->setRepeatClick(true);
    button->setGeometry(x, y, 32, 33);
    return button;
}

// The arrows reach past their layout's designed edges, and Qt clips a child to its parent: the
// layout grows to hold them whole, and they move so that they keep their places in the window.
void holdChildrenWhole(QWidget *layout, const QRect &design)
{
    // Starting from the designed size keeps the pad at least that large even where no child
    // reaches an edge.
    QRect whole(QPoint(0, 0), design.size());
    const QList<QWidget *> children = layout->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children)
        whole |= child->geometry();
    // For the move pad, the design 0,0 76x81 joined with the arrows spans x -5 to 80 and y -5 to
    // 86. The top left is therefore (-5,-5), and each arrow moves 5 right and 5 down, e.g. SBUp
    // goes from (22,-5) to (27,0).
    for (QWidget *child : children)
        child->move(child->pos() - whole.topLeft());
    // The move pad then sits at (7,8)+(-5,-5)=(2,3), 86 by 92, so SBUp stays at window point
    // (29,3) just as designed.
    layout->setGeometry(whole.translated(design.topLeft()));
}

} // namespace

TControl1::TControl1()
{
    setWindowTitle(QStringLiteral("Tools"));
    // 207 by 678 is the designed size, and the minimum height equals it.
    setClientSize(207, 678);
    // The colour quad follows the right edge: at 198 it touches the hue picker, and the two read
    // as one control; narrower, it slides over the picker, and the other controls anchored there
    // over their neighbours soon after. Nothing follows the bottom edge, so a shorter window would
    // only cut off the buttons there.
    setMinimumSize(201, 678);
    move(1200, 200);
    // All controls and their starting values come before bindHandlers, so setting those values
    // runs no handler, and every pointer that bindHandlers dereferences already exists.
    buildArrows();
    buildLists();
    buildColours();
    buildSizesAndButtons();
    OpenDialog1.setMultiSelect(true);
    bindHandlers();

    // The form callbacks are set last, and each calls its handler with a null sender.
    setOnCreate([this] { FormCreate(nullptr); });
    setOnShow([this] { FormShow(nullptr); });
    setOnResize([this] { FormResize(nullptr); });
}

void TControl1::buildArrows()
{
    LayoutNavigator = new QWidget(this);
    LayoutNavigator->setObjectName(QStringLiteral("LayoutNavigator"));
    SBUp = arrowButton(LayoutNavigator, "SBUp", ArrowGlyph::Up, 22, -5);
    SBDown = arrowButton(LayoutNavigator, "SBDown", ArrowGlyph::Down, 22, 54);
    SBLeft = arrowButton(LayoutNavigator, "SBLeft", ArrowGlyph::Left, -5, 24);
    SBRight = arrowButton(LayoutNavigator, "SBRight", ArrowGlyph::Right, 49, 24);
    holdChildrenWhole(LayoutNavigator, {7, 8, 76, 81});
    GlowEffect1 = new platform::controls::GlowEffect(LayoutNavigator, QColor(0xFF, 0x7F, 0x50), 0.9f, 1.0f);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    ROTATEUP = arrowButton(Layout1, "ROTATEUP", ArrowGlyph::Up, 20, -5);
    ROTATEDOWN = arrowButton(Layout1, "ROTATEDOWN", ArrowGlyph::Down, 22, 54);
    ROTATELEFT = arrowButton(Layout1, "ROTATELEFT", ArrowGlyph::Left, -5, 24);
    ROTATERIGHT = arrowButton(Layout1, "ROTATERIGHT", ArrowGlyph::Right, 49, 24);
    holdChildrenWhole(Layout1, {124, 8, 76, 81});
    GlowEffect2 = new platform::controls::GlowEffect(Layout1, QColor(0xFF, 0x7F, 0x50), 0.9f, 1.0f);
    // Only the rotate pad is anchored to the right edge here; the move pad gets no anchor.
    anchor(Layout1, Qt::TopEdge | Qt::RightEdge);
}

void TControl1::buildLists()
{
    ListBox1 = new platform::controls::ListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 101, 191, 113);
    // ListBox1DblClick uses the selected text as the animated property's name, so these texts must
    // be property names of the centre layer.
    ListBox1->addItems({QStringLiteral("Height"), QStringLiteral("Position.X"), QStringLiteral("Position.Y"),
                        QStringLiteral("Position.Z"), QStringLiteral("RotationAngle.X"),
                        QStringLiteral("RotationAngle.Y"), QStringLiteral("RotationAngle.Z"), QStringLiteral("Scale.X"),
                        QStringLiteral("Scale.Y"), QStringLiteral("Scale.Z"), QStringLiteral("Width")});
    // Index 5 is RotationAngle.Y, so a double-click before any other choice animates that
    // property.
    ListBox1->setItemIndex(5);
    ListBox1->setToolTip(QStringLiteral("Select Object Movement"));
    setOpacity(ListBox1, 0.8);

    ListBox2 = new platform::controls::ListBox(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setGeometry(10, 218, 191, 103);
    // The order must match kCurveOfItem, because the click handler maps the row number, not the
    // text, to a curve: row 3, Bounce, picks the fourth entry, Bounce.
    ListBox2->addItems({QStringLiteral("Linear"), QStringLiteral("Cubic"), QStringLiteral("Back"),
                        QStringLiteral("Bounce"), QStringLiteral("Circular"), QStringLiteral("Elastic"),
                        QStringLiteral("Exponential"), QStringLiteral("Quadratic"), QStringLiteral("Quartic"),
                        QStringLiteral("Quintic"), QStringLiteral("Sinusoidal")});
    ListBox2->setItemIndex(0);
    ListBox2->setToolTip(QStringLiteral("Select Object Movement"));
    setOpacity(ListBox2, 0.8);
}

void TControl1::buildColours()
{
    ColorBox1 = new platform::controls::ColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setGeometry(10, 400, 87, 23);
    ColorBox1->setColor(0xFFE5E5E5);
    // Anchored to both edges, the swatch stretches and shrinks with the window width.
    anchor(ColorBox1, Qt::LeftEdge | Qt::RightEdge);

    ColorQuad1 = new platform::controls::ColorQuad(this);
    ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
    // The picker covers x 10 to 94, so at width 207 the quad's left edge at 104 leaves a 9 pixel
    // gap. Anchored right, the quad moves left one pixel for each pixel of narrowing, and at width
    // 198 its edge reaches 95.
    ColorQuad1->setGeometry(104, 329, 97, 96);
    ColorQuad1->setAlpha(1.0f);
    ColorQuad1->setLuminance(0.9f);
    anchor(ColorQuad1, Qt::TopEdge | Qt::RightEdge);

    ColorPicker1 = new platform::controls::HuePicker(this);
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorPicker1->setGeometry(10, 329, 85, 62);
    // The picker drives the quad and the quad drives the swatch, and a click on either asks the
    // show window to set its lights.
    ColorPicker1->setColorQuad(ColorQuad1);
    ColorPicker1->setOnClick([this] { ColorPicker1Click(nullptr); });
    ColorQuad1->setOnClick([this] { ColorQuad1Click(nullptr); });
    // The swatch keeps its designed grey until the quad first changes it.
    ColorQuad1->setColorBox(ColorBox1);
    ColorBox1->setColor(0xFFE5E5E5);

    GRPCOLOR = new QGroupBox(QStringLiteral(" Set Color"), this);
    GRPCOLOR->setObjectName(QStringLiteral("GRPCOLOR"));
    // Spans x 8 to 200 and y 428 to 489, just below the swatch, which ends at y 422. The radio
    // buttons are placed in the group's own coordinates.
    GRPCOLOR->setGeometry(8, 428, 193, 62);
    GRPCOLOR->setToolTip(QStringLiteral("Apply Color to Background or Object"));
    GRPCOLOR->setFont(QFont(QStringLiteral("Arial")));
    RDBACK = new QRadioButton(QStringLiteral("Background"), GRPCOLOR);
    RDBACK->setObjectName(QStringLiteral("RDBACK"));
    RDBACK->setGeometry(10, 12, 143, 22);
    // Background starts chosen; as siblings in one group, the two radio buttons exclude each
    // other.
    RDBACK->setChecked(true);
    RDLIGHT = new QRadioButton(QStringLiteral("Lights"), GRPCOLOR);
    RDLIGHT->setObjectName(QStringLiteral("RDLIGHT"));
    RDLIGHT->setGeometry(10, 35, 119, 22);
}

void TControl1::buildSizesAndButtons()
{
    // Pointers to the members let the loop store each new bar in TrackBar1 to TrackBar3.
    platform::controls::FloatTrackBar **bars[] = {&TrackBar1, &TrackBar2, &TrackBar3};
    for (int i = 0; i < 3; ++i) {
        auto *bar = new platform::controls::FloatTrackBar(this);
        bar->setObjectName(QStringLiteral("TrackBar%1").arg(i + 1));
        // Each bar starts at size 1 within 0.01 to 25.
        bar->setRange(0.01f, 25);
        bar->setValue(1);
        bar->setGeometry(8, i == 0 ? 493 : i == 1 ? 520 : 548, 185, 24);
        setOpacity(bar, 0.8);
        *bars[i] = bar;
    }

    const auto spinBox = [this](const char *name, int maximum, QRect place, const char *hint) {
        auto *spin = new platform::controls::SpinBox(this);
        spin->setObjectName(QLatin1String(name));
        // Both start at 5. SpinBox1 (1 to 60) is passed unchanged as the animation duration, and
        // SpinBox2 (1 to 360) becomes Timer1's interval times 1000, so 5 gives 5000.
        spin->setRange(1, maximum);
        spin->setValue(5);
        spin->setGeometry(place);
        spin->setToolTip(QLatin1String(hint));
        setOpacity(spin, 0.8);
        return spin;
    };
    SpinBox1 = spinBox("SpinBox1", 60, QRect(4, 577, 93, 22), "Select Animation Duration");
    SpinBox2 = spinBox("SpinBox2", 360, QRect(120, 576, 80, 22), "Select Photo Display Duration Time");
    anchor(SpinBox2, Qt::TopEdge | Qt::RightEdge);

    struct ButtonDesign
    {
        // A reference to the member pointer, so assigning design.button fills OpenBtn and the
        // others even though the array is const.
        platform::controls::CornerButton *&button;
        const char *name;
        const char *text;
        int x, y;
        const char *hint;
        bool rightAnchored;
    };
    const ButtonDesign buttons[] = {
        {OpenBtn, "OpenBtn", "Open", 6, 608, "Select Multiple Photos or mp3 Files to Play", false},
        {InternetBtn, "InternetBtn", "Internet", 118, 608, "Select Photos on the Internet", true},
        {SendBtn, "SendBtn", "Send", 5, 640,
         "Send Photo to another Device or Desktop on the LAN or WiFi running Glint Wave", false},
        {HelpBtn, "HelpBtn", "Help", 118, 640, "Help with Glint Wave", true},
    };
    for (const ButtonDesign &design : buttons) {
        design.button = new platform::controls::CornerButton(QLatin1String(design.text), this);
        design.button->setObjectName(QLatin1String(design.name));
        design.button->setGeometry(design.x, design.y, 80, 24);
        design.button->setToolTip(QLatin1String(design.hint));
        // Internet and Help sit in the right column, so they follow the right edge, while Open and
        // Send keep their left places.
        if (design.rightAnchored)
            anchor(design.button, Qt::TopEdge | Qt::RightEdge);
    }
    setOpacity(HelpBtn, 0.8);
}

void TControl1::bindHandlers()
{
    const std::pair<SpeedButton *, void (TControl1::*)(QObject *)> arrows[] = {
        {SBUp, &TControl1::SBUpClick},
        {SBDown, &TControl1::SBDownClick},
        {SBLeft, &TControl1::SBLeftClick},
        {SBRight, &TControl1::SBRightClick},
        {ROTATEUP, &TControl1::ROTATEUPClick},
        {ROTATEDOWN, &TControl1::ROTATEDOWNClick},
        {ROTATELEFT, &TControl1::ROTATELEFTClick},
        {ROTATERIGHT, &TControl1::ROTATERIGHTClick},
    };
    for (const auto &[button, handler] : arrows)
        button->setOnClick([this, handler = handler] { (this->*handler)(nullptr); });
    for (auto *bar : {TrackBar1, TrackBar2, TrackBar3})
        bar->setOnChange([this] { TrackBar1Change(nullptr); });

    ListBox1->setOnDblClick([this] { ListBox1DblClick(nullptr); });
    // Both lists feed the curve handler with their row, so clicking ListBox1's row 5
    // (RotationAngle.Y) also sets the sixth curve, Elastic.
    ListBox1->setOnItemClick([this](int row) { ListBox2ItemClick(nullptr, row); });
    ListBox2->setOnItemClick([this](int row) { ListBox2ItemClick(nullptr, row); });
    SpinBox1->setOnChange([this] { SpinBox1Change(nullptr); });
    SpinBox2->setOnChange([this] { SpinBox2Change(nullptr); });

    OpenBtn->setOnClick([this] { OpenBtnClick(nullptr); });
    InternetBtn->setOnClick([this] { InternetBtnClick(nullptr); });
    HelpBtn->setOnClick([this] { HelpBtnClick(nullptr); });
    SendBtn->setOnClick([this] { SendBtnClick(nullptr); });
}

void TControl1::FormCreate(QObject *)
{
    // These are set the same way whatever the platform: the flag is always true and the delimiter
    // always a slash.
    MAC_FLG = true;
    ROOTPATH = QDir::currentPath();
    FILE_DELIM = QStringLiteral("/");
    MACAPP_PATH = QStringLiteral("/Applications/Brightcap.app/Contents/MacOS/");
}

void TControl1::FormShow(QObject *)
{
    // The style is applied before the show window appears.
    StyleBook1.apply(this);
    Glintwave1->showForm();
}

void TControl1::ColorPicker1Click(QObject *)
{
    Glintwave1->SetLights();
}

void TControl1::ColorQuad1Click(QObject *)
{
    Glintwave1->SetLights();
}

void TControl1::FormResize(QObject *)
{
    // At width 207 each listed control becomes 172 wide, and at 300 it becomes 265; heights stay
    // as they are, and the anchored controls are moved by their anchors instead.
    const float w = float(width() - 35);
    for (QWidget *control :
         {static_cast<QWidget *>(ListBox1), static_cast<QWidget *>(ListBox2), static_cast<QWidget *>(GRPCOLOR),
          static_cast<QWidget *>(TrackBar1), static_cast<QWidget *>(TrackBar2), static_cast<QWidget *>(TrackBar3)})
        control->resize(int(w), control->height());
}
