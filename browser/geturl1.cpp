#include "browser/geturl1.h"

#include "platform/controls/stylebook.h"
#include "platform/core/errorreport.h"
#include "platform/core/widgetevents.h"
#include "platform/view3d/sceneview.h"
#include "show/glintwave1.h"
#include "tools/control1.h"
#include "tools/helpwin1.h"

#include <QCloseEvent>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

TGetUrl1 *GetUrl1 = nullptr;

namespace {

using platform::controls::CornerButton;

const QString kListFileName = QStringLiteral("PictList.ini");
constexpr QRgb kDimGrey = 0xFF696969;

QStringList defaultUrls()
{
    QFile list(QStringLiteral(":/browser/urllist.txt"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CornerButton *toolButton(QWidget *bar, const char *name, const char *text, int x, int width)
{
    auto *button = new CornerButton(QLatin1String(text), bar);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 8, width, 22);
    return button;
}

} // namespace

TGetUrl1::TGetUrl1()
{
    setWindowTitle(QStringLiteral("Get Photos on the Internet"));
    setClientSize(584, 441);
    buildToolBar();
    buildBody();
    buildPreview();
    setFillColor(m_fill);

    setOnShow([this] { FormShow(nullptr); });
    setOnClose([this] { FormClose(nullptr); });
}

TGetUrl1::~TGetUrl1()
{
    // The view watches the scene members, which go before the QWidget base deletes its children.
    delete Viewport3D1;
    Viewport3D1 = nullptr;
}

void TGetUrl1::buildToolBar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(45);
    ToolBar1->setGeometry(0, 0, width(), 45);

    SelectBtn = toolButton(ToolBar1, "SelectBtn", "Select", 8, 70);
    CMBURL = new QComboBox(ToolBar1);
    CMBURL->setObjectName(QStringLiteral("CMBURL"));
    CMBURL->setEditable(true);
    // Return only runs the key handler; the field never adds to its own items.
    CMBURL->setInsertPolicy(QComboBox::NoInsert);
    CMBURL->setGeometry(84, 8, 161, 25);
    ColorPanel1 = new platform::controls::ColorPanel(ToolBar1);
    ColorPanel1->setObjectName(QStringLiteral("ColorPanel1"));
    ColorPanel1->setGeometry(248, 0, 150, 45);
    ColorPanel1->setColor(0xFFFFFFFF);
    CloseBtn = toolButton(ToolBar1, "CloseBtn", "Close", 424, 70);
    HelpBtn = toolButton(ToolBar1, "HelpBtn", "Help", 504, 65);
    anchor(CloseBtn, Qt::TopEdge | Qt::RightEdge);
    anchor(HelpBtn, Qt::TopEdge | Qt::RightEdge);

    SelectBtn->setOnClick([this] { SelectBtnClick(nullptr); });
    CloseBtn->setOnClick([this] { CloseBtnClick(nullptr); });
    HelpBtn->setOnClick([this] { HelpBtnClick(nullptr); });
    auto *urlKeys = new platform::core::WidgetEvents(CMBURL);
    urlKeys->setOnKeyDown([this](quint16 &key, QChar &keyChar, Qt::KeyboardModifiers shift) {
        CMBURLKeyDown(nullptr, key, keyChar, shift);
    });
    ColorPanel1->setOnChange([this] { ColorPanel1Change(nullptr); });
}

void TGetUrl1::buildBody()
{
    ListBox1 = new platform::controls::ListBox;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(defaultUrls());
    ListBox1->setMinimumWidth(20);

    Viewport3D1 = new platform::view3d::SceneView(&Viewport3D1Scene);
    Viewport3D1->setObjectName(QStringLiteral("Viewport3D1"));

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(ListBox1);
    Splitter1->addWidget(Viewport3D1);
    // The URL list keeps its width; the viewport takes what the window gains or loses.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({265, 311});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(30);
    StatusBar1->setSizeGripEnabled(true);
    Label2 = new QLabel(QStringLiteral("."));
    Label2->setObjectName(QStringLiteral("Label2"));
    StatusBar1->addWidget(Label2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(StatusBar1);

    ListBox1->setOnItemClick([this](int) { ListBox1Click(nullptr); });
    auto *listKeys = new platform::core::WidgetEvents(ListBox1);
    listKeys->setOnKeyDown([this](quint16 &key, QChar &keyChar, Qt::KeyboardModifiers shift) {
        ListBox1KeyDown(nullptr, key, keyChar, shift);
    });
    auto *viewportEvents = new platform::core::WidgetEvents(Viewport3D1);
    viewportEvents->setOnResize([this] { Viewport3D1Resize(nullptr); });
}

void TGetUrl1::buildPreview()
{
    Viewport3D1Scene.setBackgroundColor(0xFFFFFFFF);
    // A texture material shows its picture nearly as it is: the preview has no lights of its own,
    // so a strong ambient part carries the picture and there is no highlight.
    TextureMaterialSource1.setColours(0xFFFFFFFF, 0xFFD8D8D8, 0x00000000, 0xFF000000, 30);
    TextureMaterialSource1.setTexture(QImage(QStringLiteral(":/browser/preview.png")));

    Cube1.setParent(&Viewport3D1Scene);
    Cube1.setWidth(8);
    Cube1.setHeight(8);
    Cube1.setDepth(8);
    Cube1.setTwoSided(true);
    Cube1.setMaterial(&TextureMaterialSource1);

    FloatAnimation1.setParent(&Cube1);
    FloatAnimation1.setPropertyName(QStringLiteral("RotationAngle.Y"));
    FloatAnimation1.setStartValue(0);
    FloatAnimation1.setStopValue(359);
    FloatAnimation1.setDuration(8);
    FloatAnimation1.setInterpolation(platform::scene::TInterpolationType::Exponential);
    FloatAnimation1.setAnimationType(platform::scene::TAnimationType::Out);
    FloatAnimation1.setInverse(true);
    FloatAnimation1.setLoop(true);
    FloatAnimation1.setEnabled(true);
}

void TGetUrl1::setFillColor(QRgb colour)
{
    m_fill = colour;
    platform::controls::StyleBook::applyWithFill(this, colour);
}

QString TGetUrl1::listFileReadPath() const
{
    // The sibling application's list replaces the list at every show. The list that the close
    // saves is read back at the first show of a run, so that the user's edits come back on the
    // next start; after that the list in memory is the newer one, also when a close could not
    // save it.
    const QString saved = listFileWritePath();
    const QFileInfo sibling(Control1->MACAPP_PATH + kListFileName);
    if (sibling.isFile() && sibling.canonicalFilePath() != QFileInfo(saved).canonicalFilePath())
        return sibling.filePath();
    return m_shownBefore ? QString() : saved;
}

QString TGetUrl1::listFileWritePath() const
{
    return Control1->ROOTPATH + Control1->FILE_DELIM + kListFileName;
}

void TGetUrl1::FormShow(QObject *)
{
    const QString readPath = listFileReadPath();
    m_shownBefore = true;
    if (QFileInfo(readPath).isFile()) {
        // A file that cannot be read changes nothing: the list in memory stays, and the user
        // learns why it was not replaced.
        try {
            const QStringList entries = m_listFile.read(readPath);
            ListBox1->clear();
            ListBox1->addItems(entries);
            Viewport3D1Scene.setBackgroundColor(kDimGrey);
        } catch (...) {
            if (readPath == listFileWritePath())
                m_keepSavedList = true;
            platform::core::reportException(std::current_exception());
        }
    }
    Glintwave1->CANCEL_FLG = true;
    setFillColor(Glintwave1->Form3D.backgroundColor());
}

void TGetUrl1::FormClose(QObject *)
{
    // The user was told at the show that the file stays as it is.
    if (m_keepSavedList)
        return;
    QStringList entries;
    for (int row = 0; row < ListBox1->count(); ++row)
        entries.append(ListBox1->item(row)->text());
    m_listFile.write(listFileWritePath(), entries);
}

void TGetUrl1::SelectBtnClick(QObject *)
{
    Glintwave1->CANCEL_FLG = false;
    close();
}

void TGetUrl1::CloseBtnClick(QObject *)
{
    Glintwave1->CANCEL_FLG = true;
    close();
}

void TGetUrl1::HelpBtnClick(QObject *)
{
    HelpWin1->showFrom(this);
}

void TGetUrl1::ListBox1KeyDown(QObject *, quint16 &Key, QChar &, Qt::KeyboardModifiers)
{
    const int selected = ListBox1->itemIndex();
    if (ListBox1->count() == 0 || selected < 0 || Key != platform::core::vkDelete)
        return;
    delete ListBox1->takeItem(selected);
}
